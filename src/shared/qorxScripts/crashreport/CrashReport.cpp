/*
 * Captures the state of a crashed run once and delivers it in two forms. The constructor reads the
 * system text, the metadata and the log, and getReportInText and getReportToPost render these
 * fields as preview text and as form fields. submit returns as soon as the post has started; the
 * answer comes back as a loader event to one of two handlers, which detach from that loader and
 * raise EVENT_REPORT_POSTED. Without an address no post starts and no event follows.
 */
#include "shared/qorxScripts/crashreport/CrashReport.hpp"

#include <exception>

#include <nlohmann/json.hpp>

#include "core/logging/Logger.hpp"
#include "platform/fs/File.hpp"
#include "platform/fs/FileStream.hpp"
#include "platform/net/NetEvents.hpp"
#include "platform/runtime/Resources.hpp"
#include "platform/sys/AlertService.hpp"
#include "platform/sys/ApplicationInfo.hpp"
#include "platform/sys/SystemInfo.hpp"
#include "shared/qorxScripts/ui/errorConsole/ErrorConsole.hpp"

namespace shared::qorxScripts::crashreport {

using core::logging::Logger;
using platform::net::URLLoader;

namespace {

// The search goes on behind the inserted value, so a value that contains the placeholder is not
// expanded again and the loop ends: "$OS!" with the value "x$OS" becomes "x$OS!". The placeholder
// must not be empty.
void replaceAll(std::string& text, const std::string& placeholder, const std::string& value) {
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

std::string metadataText(const char* key) {
    const auto& value = platform::sys::ApplicationInfo::metadata().get(key);
    return value.isNull() ? std::string() : value.toString();
}

}  // namespace

CrashReport::CrashReport(const std::string& crashLogPath)
    : _os(platform::sys::SystemInfo::osText()), _appName(metadataText("name")), _appVersion(metadataText("version")) {
    platform::fs::File file(crashLogPath);
    // Without a file _log stays unset, which both renderings turn into an empty text.
    if (file.exists()) _log = readFrom(file);
}

const std::optional<std::string>& CrashReport::setUserIdentity(std::optional<std::string> v) {
    _userIdentity = std::move(v);
    return _userIdentity;
}

std::string CrashReport::readFrom(const platform::fs::File& file) {
    platform::fs::FileStream stream;
    stream.open(file, platform::fs::FileMode::READ);
    std::string text = stream.readUTFBytes(stream.bytesAvailable());
    stream.close();
    return text;
}

// When the template resource is not found, the result is an empty text, since there are no
// placeholders to fill.
std::string CrashReport::getReportInText() const {
    std::string text(platform::runtime::Resources::get(TEMPLATE_RESOURCE).value_or(""));
    // In this order, each on the text as the step before left it; the log goes in last, so its
    // own text is never taken for a placeholder.
    replaceAll(text, "$applicationName", _appName);
    replaceAll(text, "$applicationVersion", _appVersion);
    replaceAll(text, "$OS", _os);
    replaceAll(text, "$userID", "N/A");
    replaceAll(text, "$crashLog", _log.value_or(""));
    return text;
}

// An unset identity or log is sent as an empty text, so the form has the same six fields in every
// post.
platform::net::URLVariables CrashReport::getReportToPost() const {
    platform::net::URLVariables form;
    form.set("App", _appName);
    form.set("AppVersion", _appVersion);
    form.set("OS", _os);
    // The server keeps one text for both.
    form.set("OSVersion", _os);
    form.set("User", _userIdentity.value_or(""));
    form.set("Log", _log.value_or(""));
    return form;
}

void CrashReport::submit() {
    if (!crashReportSubmissionURL) {
        ui::errorConsole::ErrorConsole::error("Crash report not sent: no address is configured for crash reports.");
        return;
    }
    platform::net::URLRequest request(*crashReportSubmissionURL);
    request.method = "POST";
    request.data = getReportToPost();
    // Each post gets a new loader, and httpService only remembers the latest. The handlers
    // therefore take their loader from the event and not from this member.
    httpService = std::make_shared<URLLoader>();
    httpService->addEventListener(URLLoader::COMPLETE, this, &CrashReport::onReportPostSuccess);
    httpService->addEventListener(URLLoader::IO_ERROR, this, &CrashReport::onReportPostError);
    httpService->addEventListener(URLLoader::SECURITY_ERROR, this, &CrashReport::onReportPostError);
    // Started last, with the three listeners already in place, so that no outcome can be missed.
    httpService->load(request);
}

// Must mirror the three registrations in submit.
void CrashReport::releaseLoader(URLLoader& loader) {
    loader.removeEventListener(URLLoader::COMPLETE, this, &CrashReport::onReportPostSuccess);
    loader.removeEventListener(URLLoader::IO_ERROR, this, &CrashReport::onReportPostError);
    loader.removeEventListener(URLLoader::SECURITY_ERROR, this, &CrashReport::onReportPostError);
}

// {"errorMessage":"Full"} gives the message "Full", and {"errorMessage":5} gives a log note. Valid
// JSON without a message, such as {}, [] or an empty errorMessage, gives a Reply with neither
// field set.
CrashReport::Reply CrashReport::readReply(const std::string& body) {
    nlohmann::json reply = nlohmann::json::parse(body, nullptr, false);
    // Never thrown on: a proxy's HTML page must not turn into the next crash log.
    if (reply.is_discarded()) return {.logNote = "The crash-report reply is not JSON; it is ignored."};
    if (!reply.is_object()) return {};
    auto it = reply.find("errorMessage");
    if (it == reply.end() || it->is_null()) return {};
    if (!it->is_string()) return {.logNote = "The crash-report reply's errorMessage is not a text; it is ignored."};
    auto message = it->get<std::string>();
    if (message.empty()) return {};
    return {.errorMessage = std::move(message)};
}

// A completed post may still carry a refusal, so the body decides whether an alert is shown; the
// event is raised in both cases.
void CrashReport::onReportPostSuccess(platform::runtime::Event& e) {
    auto* loader = dynamic_cast<URLLoader*>(e.target());
    if (!loader) return;
    releaseLoader(*loader);
    const auto reply = readReply(loader->data());
    if (reply.logNote) Logger::warning(*reply.logNote);
    if (reply.errorMessage)
        platform::sys::AlertService::current()->show({SERVER_ALERT_TITLE, *reply.errorMessage, {"OK"}, {}});
    dispatchEvent(EVENT_REPORT_POSTED);
}

void CrashReport::onReportPostError(platform::net::ErrorEvent& e) {
    auto* loader = dynamic_cast<URLLoader*>(e.target());
    if (loader) releaseLoader(*loader);
    ui::errorConsole::ErrorConsole::error("Crash report could not be sent: " + e.text());
    dispatchEvent(EVENT_REPORT_POSTED);
}

}  // namespace shared::qorxScripts::crashreport
