// The crash report: its preview from the embedded template, and its post against the local
// stand-in of the service (real HTTPS over loopback).
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/logging/Logger.hpp"
#include "platform/fs/File.hpp"
#include "platform/sys/ApplicationInfo.hpp"
#include "platform/sys/SystemInfo.hpp"
#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/crashreport/CrashReport.hpp"
#include "shared/qorxScripts/ui/errorConsole/ErrorConsole.hpp"
#include "sim/testing/SimProcess.hpp"
#include "support/LogLines.hpp"
#include "support/Observed.hpp"
#include "support/TempDir.hpp"
#include "support/VirtualTime.hpp"
#include "support/net/PumpUntil.hpp"
#include "support/net/TestPki.hpp"

namespace shared::qorxScripts::crashreport {
namespace {

using platform::sys::ApplicationInfo;
using ui::errorConsole::ErrorConsole;

// The clock is virtual, but the posts are real network exchanges. Advancing time would not
// complete them, so post() pumps until the report says it has ended.
class CrashReportTest : public korvel::testing::VirtualTimeTest {
protected:
    void SetUp() override {
        VirtualTimeTest::SetUp();
        core::logging::Logger::init(6);
        core::logging::Logger::addTarget(log);
    }
    void TearDown() override {
        core::logging::Logger::resetForTests();
        // The preview test changes the application's name and version, which are shared by the
        // whole process. Without the reset they would leak into later tests.
        ApplicationInfo::resetForTests();
        VirtualTimeTest::TearDown();
    }
    shared::qorxScripts::SharedContext part;
    std::string writeLog(const std::string& text) {
        // Binary mode writes the bytes as given, with no newline translation, so the text can be
        // compared exactly with what is previewed or posted.
        const auto path = (dir / "crash.txt").string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Posts and waits until the reply (or the failure) has been handled.
    void post(CrashReport& report) {
        // The listener is attached before submit(), so the end of the post cannot be missed. The
        // event has to come after a failed post as well, or the HTTP 500 row would wait here in
        // vain.
        bool done = false;
        auto token =
            report.addEventListener(CrashReport::EVENT_REPORT_POSTED, [&](platform::runtime::Event&) { done = true; });
        report.submit();
        ASSERT_TRUE(korvel::testing::pumpUntil([&] { return done; })) << "the post never ended";
        // The listener refers to a local variable and the same report is posted again for further
        // rows, so it must not stay attached.
        report.removeEventListener(token);
    }
    std::vector<std::string> logged(const std::string& text) const {
        std::vector<std::string> out;
        for (const auto& line : log->lines())
            if (line.find(text) != std::string::npos) out.push_back(line);
        return out;
    }

    korvel::testing::TempDir dir;
    std::shared_ptr<korvel::testing::LogLines> log = std::make_shared<korvel::testing::LogLines>();
    korvel::testing::Alerts alerts;
};

TEST_F(CrashReportTest, PreviewFillsTheTemplateInItsOrder) {
    // A name holding a later placeholder gets it filled in; the log, inserted last, never is.
    ApplicationInfo::setMetadata("name", "Korvel $OS");
    ApplicationInfo::setMetadata("version", "3.6.0");
    CrashReport report(writeLog("[2026-12-18] FATAL $userID stays\nsecond line"));
    const std::string os = platform::sys::SystemInfo::osText();
    // The name goes in first as "Korvel $OS"; filling in $OS afterwards replaces it there as well
    // as in the OS line, so the system text appears twice. The crash log goes in after the other
    // values, which is why its $userID stays. An absent user reads N/A.
    EXPECT_EQ(report.getReportInText(),
              "---------------------------------------\n"
              "Details of Report (To Be Submitted)\n"
              "---------------------------------------\n"
              "\n"
              "Application Name:       Korvel " +
                  os +
                  "\n"
                  "Application Version:    3.6.0\n"
                  "OS/Version:             " +
                  os +
                  "\n"
                  "User (If Any):          N/A\n"
                  "Crash Log:\n"
                  "\n"
                  "[2026-12-18] FATAL $userID stays\nsecond line");
    EXPECT_EQ(report.getReportToPost().fields().front().second, "Korvel $OS") << "the form sends the name as it is";
}

TEST_F(CrashReportTest, WithoutCrashLogThePreviewEndsAfterItsHeading) {
    CrashReport report((dir / "missing.txt").string());
    EXPECT_FALSE(report.log());
    const std::string text = report.getReportInText();
    // Compares just the last 12 characters, the heading and its two line feeds, so a missing log
    // must add neither text nor an error message after them.
    EXPECT_EQ(text.substr(text.size() - std::string("Crash Log:\n\n").size()), "Crash Log:\n\n");
}

TEST_F(CrashReportTest, PostCarriesTheExactFormFieldsAndTheWholeLog) {
    tools::sim::testing::SimProcess sim(nlohmann::json::object());
    // The client must trust the certificate authority that the simulator brings along, so the
    // simulator has to exist first and the variable has to be set before the post.
    korvel::testing::ScopedEnv trust("SSL_CERT_FILE", sim.caBundle().string());
    // Keeps a proxy configured in the environment from taking the loopback request.
    korvel::testing::ScopedEnv noProxy{"no_proxy", "127.0.0.1,localhost"};
    // Several megabytes, with the characters a form body must encode.
    std::string crashLog = "[2026-12-18 10:00:00] FATAL a&b=c%d +e\n";
    while (crashLog.size() < 3 * 1024 * 1024) crashLog += "\tat frame " + std::to_string(crashLog.size()) + "\n";
    // Each appended line holds the length reached so far, so no two are alike and a lost or
    // swapped piece would show. Filling stops once the text has at least 3,145,728 bytes.
    CrashReport report(writeLog(crashLog));
    report.crashReportSubmissionURL = sim.baseUrl() + "CrashReports.nsf/CrashReportCreate?OpenAgent";
    post(report);

    const auto calls = tools::sim::testing::SimProcess::ofKind(sim.records(), "http");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["method"], "POST");
    const auto& form = calls[0]["form"];
    // Stops the test before the loop indexes the fields, and also catches an extra field that the
    // loop would not notice.
    ASSERT_EQ(form.size(), 6u);
    const std::string os = platform::sys::SystemInfo::osText();
    // OS and OSVersion carry the same text. User is sent empty here, although the preview shows
    // N/A in its place.
    const std::vector<std::pair<std::string, std::string>> expected{{"App", ApplicationInfo::name()},
                                                                    {"AppVersion", ApplicationInfo::version()},
                                                                    {"OS", os},
                                                                    {"OSVersion", os},
                                                                    {"User", ""},
                                                                    {"Log", crashLog}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(form[i][0], expected[i].first) << "field " << i << ": names and order are the server's";
        // A plain comparison inside EXPECT_TRUE keeps a mismatch from printing megabytes of log,
        // which EXPECT_EQ would do.
        EXPECT_TRUE(form[i][1] == expected[i].second) << expected[i].first << " arrives unaltered";
    }
    EXPECT_TRUE(alerts.shown().empty()) << "an empty errorMessage is a success";
}

TEST_F(CrashReportTest, RepliesShowOnlyARealServerMessage) {
    struct Row {
        const char* story;
        const char* body;   // the server's reply; null: the agent fails with HTTP 500
        const char* alert;  // the alert expected, if any
        const char* why;
    };
    const std::vector<Row> rows{
        {"server error message", R"({"errorMessage":"Report store is full"})", "Warning (Server): Report store is full",
         "the server's message is the user's to read"},
        {"empty message", R"({"errorMessage":""})", nullptr, "empty means accepted"},
        {"null message", R"({"errorMessage":null})", nullptr, "null means accepted"},
        {"no message", R"({})", nullptr, "an empty object means accepted"},
        {"not JSON", "<html><body>Proxy error</body></html>", nullptr, "a page that is no JSON is ignored"},
        {"agent fails", nullptr, nullptr, "a failed post goes to the error console"},
    };
    nlohmann::json faults = nlohmann::json::array();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Each fault lets as many posts pass as there are rows before it and then answers one.
        // "null message", at index 2, skips two posts and answers the third. This ties the replies
        // to the row order, so every row must post exactly once.
        nlohmann::json f{{"path", "CrashReports.nsf/CrashReportCreate"}, {"skip", i}, {"count", 1}};
        if (rows[i].body) f.update({{"kind", "answer"}, {"body", rows[i].body}});
        else f.update({{"kind", "html"}, {"status", 500}});
        faults.push_back(f);
    }
    tools::sim::testing::SimProcess sim(nlohmann::json{{"faults", faults}});
    korvel::testing::ScopedEnv trust("SSL_CERT_FILE", sim.caBundle().string());
    korvel::testing::ScopedEnv noProxy{"no_proxy", "127.0.0.1,localhost"};
    CrashReport report(writeLog("FATAL once\n"));
    report.crashReportSubmissionURL = sim.baseUrl() + "CrashReports.nsf/CrashReportCreate?OpenAgent";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.story);
        // The console's entry count is shared and is not reset here, so only its growth during
        // this row counts.
        const auto errorsBefore = ErrorConsole::entryCount();
        post(report);
        // Taking the alerts also empties the collection; otherwise the warning from the first row
        // would still be there when the second expects none.
        const auto shown = alerts.take();
        if (row.alert) {
            ASSERT_EQ(shown.size(), 1u) << row.why;
            EXPECT_EQ(shown[0], row.alert) << row.why;
        } else {
            EXPECT_TRUE(shown.empty()) << row.why;
        }
        // Only the row without a body, the HTTP 500, adds a console entry. The page that is not
        // JSON arrives as an ordinary answer and goes to the log alone.
        EXPECT_EQ(ErrorConsole::entryCount() - errorsBefore, row.body ? 0u : 1u) << row.why;
    }
    EXPECT_EQ(logged("not JSON").size(), 1u) << "the page is logged once, as a WARNING";
    EXPECT_TRUE(logged("Fatal").empty()) << "no reply ever becomes a FATAL entry, so never a crash log";
    EXPECT_NE(ErrorConsole::log().find("Crash report could not be sent"), std::string::npos);
}

}  // namespace
}  // namespace shared::qorxScripts::crashreport
