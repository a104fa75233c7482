#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/net/NetEvents.hpp"
#include "platform/net/URLLoader.hpp"
#include "platform/net/URLRequest.hpp"
#include "platform/runtime/EventDispatcher.hpp"

namespace platform::fs {
class File;
}

namespace shared::qorxScripts::crashreport {

// The report about a previous run that ended uncleanly: the application's name and version, the
// OS text, a user identity (nothing sets one) and the whole crash log as it was when the report
// was made. It renders its preview from the embedded template "REPORTFORMA" and posts itself as a
// URL-encoded form. An error message in the server's JSON reply is shown in an alert; a reply
// that is no JSON is logged and ignored; a post that fails reaches the error console.
class CrashReport : public platform::runtime::EventDispatcher {
public:
    static inline const std::string TEMPLATE_RESOURCE = "REPORTFORMA";
    static inline const std::string SERVER_ALERT_TITLE = "Warning (Server)";
    // Raised once a post has been answered, or has failed; tests wait for it.
    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_REPORT_POSTED{
        "event-crash-report-posted"};

    // Reads the crash log at the path now, when there is a file there.
    explicit CrashReport(const std::string& crashLogPath);

    const std::string& os() const { return _os; }
    const std::string& appName() const { return _appName; }
    const std::string& appVersion() const { return _appVersion; }
    const std::optional<std::string>& log() const { return _log; }
    const std::optional<std::string>& userIdentity() const { return _userIdentity; }
    const std::optional<std::string>& setUserIdentity(std::optional<std::string> v);

    std::optional<std::string> crashReportSubmissionURL;
    // The loader of the latest submit; null before the first.
    std::shared_ptr<platform::net::URLLoader> httpService;

    static std::string readFrom(const platform::fs::File& file);

    // The server's reply to a post as read: the error message to show, or a note for the log
    // when the reply is not what the server sends (no JSON, or an errorMessage that is no text).
    struct Reply {
        std::optional<std::string> errorMessage = std::nullopt;
        std::optional<std::string> logNote = std::nullopt;
    };
    static Reply readReply(const std::string& body);

    std::string getReportInText() const;
    platform::net::URLVariables getReportToPost() const;
    // Posts the report to crashReportSubmissionURL; each call posts again with a loader of its own.
    void submit();

    std::string className() const override { return "CrashReport"; }

private:
    void onReportPostSuccess(platform::runtime::Event& e);
    void onReportPostError(platform::net::ErrorEvent& e);
    void releaseLoader(platform::net::URLLoader& loader);

    std::string _os;
    std::string _appName;
    std::string _appVersion;
    std::optional<std::string> _userIdentity;
    std::optional<std::string> _log;
};

using CrashReportPtr = std::shared_ptr<CrashReport>;

}  // namespace shared::qorxScripts::crashreport
