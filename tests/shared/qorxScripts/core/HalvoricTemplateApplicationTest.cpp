// The template application base: the start-up decision (crash notice or update check), the race
// between "invoke" and the 1000 ms time-out, the window hooks and the clean exit.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/fs/AtomicFile.hpp"
#include "platform/fs/File.hpp"
#include "platform/sys/InvokeEvent.hpp"
#include "platform/sys/NativeApplication.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "platform/window/HeadlessWindow.hpp"
#include "shared/SharedUiTest.hpp"
#include "shared/qorxScripts/core/HalvoricTemplateApplication.hpp"
#include "shared/qorxScripts/crashreport/ExceptionListener.hpp"
#include "shared/qorxScripts/crashreport/RunMarkers.hpp"
#include "shared/qorxScripts/ui/errorConsole/views/ErrorConsoleIndicator.hpp"
#include "shared/qorxScripts/utils/WhatsNewChecker.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "support/TempDir.hpp"
#include "support/net/TestPki.hpp"

namespace shared::qorxScripts::core {
namespace {

namespace stdfs = std::filesystem;
using crashreport::AppTemplateConfiguration;
using crashreport::RunMarkers;
using platform::runtime::Event;
using valueObjects::ConstantsCoreVO;

// The real base with the test's log target kept after the base installs its own.
class TestApplication : public HalvoricTemplateApplication {
public:
    explicit TestApplication(std::shared_ptr<korvel::testing::LogLines> lines) : lines_(std::move(lines)) {}

protected:
    void initializeLogging() override {
        HalvoricTemplateApplication::initializeLogging();
        ::core::logging::Logger::addTarget(lines_);
    }

private:
    std::shared_ptr<korvel::testing::LogLines> lines_;
};

// Tests prepare the marker and the crash log in a temporary storage directory, call start(), move
// the clock forward and then read the outcome from the application, the pop-up manager and the log
// lines.
class HalvoricTemplateApplicationTest : public korvel::testing::SharedUiTest {
protected:
    void SetUp() override {
        SharedUiTest::SetUp();
        platform::fs::File::setApplicationStorageDirectoryForTests(storage.path().string());
        // A loopback address keeps the update checks on this machine. The tests count the logged
        // attempts and do not wait for an answer.
        AppTemplateConfiguration::getInstance()->updateCheckURL = "https://127.0.0.1:9/qorx/Korvel3/updater.xml";
    }
    void TearDown() override {
        // The application leaves the stage before it is released, and the base fixture is torn
        // down last because these steps still use its stage and pop-up manager. The pointer is
        // null if a test never called start().
        if (app) stage->removeChild(app);
        app.reset();
        // Takes its pop-up off while the pop-up manager is still the test's.
        ui::errorConsole::views::ErrorConsoleIndicator::resetForTests();
        // The accessor hands out a reference to shared state, so a value set by one test would
        // make the following tests run as duplicate instances.
        ConstantsCoreVO::IS_DUP_NATIVE_INSTANCE() = false;
        platform::sys::NativeApplication::resetForTests();
        platform::fs::File::setApplicationStorageDirectoryForTests(std::nullopt);
        SharedUiTest::TearDown();
    }
    // Puts the application on the stage and validates it, which arms the time-out.
    void start() {
        app = std::make_shared<TestApplication>(log);
        stage->addChild(app);
        frame();
    }
    // The path is relative to the storage directory. Parent directories are created first, because
    // opening an output stream does not create them and "logs/crash.txt" needs its folder.
    void write(const std::string& relative, const std::string& text) {
        stdfs::create_directories((storage / relative).parent_path());
        std::ofstream(storage / relative) << text;
    }
    // The count covers the log of the whole test, so a test that triggers several checks compares
    // the values before and after each step.
    std::size_t checks() const { return logged("Checking for updates at").size(); }
    // Each such line names what triggered the checks in parentheses, "(invoke)" or "(1000 ms after
    // start)", and also tells which way the decision went.
    std::vector<std::string> decisions() const { return logged("Start-up checks ("); }

    korvel::testing::TempDir storage;
    korvel::testing::TempDir temp;
    // Must stay declared after temp: members are initialized in declaration order, and this one
    // reads the path of temp.
    korvel::testing::ScopedEnv tmpdir{"TMPDIR", temp.path().string()};
    std::shared_ptr<TestApplication> app;
};

TEST_F(HalvoricTemplateApplicationTest, StartUpDecisionFollowsWhatThePreviousRunLeft) {
    // The fields marker and crashLog describe what is on disk before the start; notice and
    // noticeHasLog are what the application must make of it.
    struct Row {
        const char* story;
        bool marker;
        bool crashLog;
        bool notice;
        bool noticeHasLog;
        const char* why;
    };
    const std::vector<Row> rows{
        {"clean storage", false, false, false, false, "a first start checks for updates"},
        {"killed run", true, false, true, false, "a marker alone means the run never ended"},
        {"FATAL then killed", true, true, true, true, "one notice, offering the report"},
        {"crash log only", false, true, true, true, "a crash log alone still offers the report"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.story);
        // Each row starts from bare storage, because the run of the row before has left its own
        // marker. Without this, "crash log only" would find a marker too and no longer test the
        // crash log by itself.
        stdfs::remove_all(storage.path() / "logs");
        stdfs::remove(storage / "start");
        if (row.marker) write("start", "start");
        if (row.crashLog) write("logs/crash.txt", "[2026-12-18] FATAL boom\n");
        // The application and pop-ups of the previous row have to go before start() replaces the
        // pointer, or the old instance would stay on the stage beside the new one.
        if (app) stage->removeChild(app);
        platform::ui::PopUpManager::removeAllPopUps();
        const auto checksBefore = checks();
        start();
        advance(1000);
        frame();
        ASSERT_TRUE(app->startupChecksDone());
        EXPECT_EQ(app->crashNotification != nullptr, row.notice) << row.why;
        // The difference is needed because the log goes on across rows. "clean storage" moves the
        // count from 0 to 1; "killed run" then begins at 1, stays there while the notice is open
        // (1 - 1 = 0) and reaches 2 once it is closed (2 - 1 = 1).
        EXPECT_EQ(checks() - checksBefore, row.notice ? 0u : 1u) << row.why;
        // This holds for the rows that began without a marker as well, so the start-up checks
        // write it themselves after testing for an old one.
        EXPECT_TRUE(RunMarkers::startFileExists()) << "the marker is there for the whole run";
        if (row.notice) {
            EXPECT_EQ(app->crashNotification->crashLogExists, row.noticeHasLog);
            EXPECT_TRUE(platform::ui::PopUpManager::isModal(app->crashNotification.get()));
            EXPECT_NE(decisions().back().find("showing the crash notice"), std::string::npos);
            // Closing the notice starts the check, and only then.
            app->crashNotification->dispatchEvent(crashreport::views::CrashNotification::EVENT_CLOSE);
            EXPECT_EQ(checks() - checksBefore, 1u) << "the update check follows the notice";
            EXPECT_FALSE(platform::ui::PopUpManager::isPopUp(app->crashNotification.get()));
            EXPECT_EQ(RunMarkers::crashLogExists(), row.crashLog) << "closing deletes nothing";
        } else {
            EXPECT_NE(decisions().back().find("checking for updates"), std::string::npos);
        }
    }
}

TEST_F(HalvoricTemplateApplicationTest, SubmitPostsToTheConfiguredAddressThenChecksForUpdates) {
    AppTemplateConfiguration::getInstance()->crashReportSubmissionURL =
        "https://127.0.0.1:9/CrashReports.nsf/CrashReportCreate?OpenAgent";
    write("start", "start");
    write("logs/crash.txt", "[2026-12-18] FATAL boom\n");
    start();
    advance(1000);
    auto notice = app->crashNotification;
    ASSERT_NE(notice, nullptr);
    // This is the general close event, not the notice's own EVENT_CLOSE, which does take the
    // notice down.
    notice->dispatchEvent(Event::CLOSE);
    EXPECT_TRUE(platform::ui::PopUpManager::isPopUp(notice.get())) << "Escape is not one of the notice's answers";
    // Submitting creates the report, starts the post and closes the notice within this dispatch.
    // Nothing below waits for a reply, so the single update check shows that start-up does not
    // depend on how the post ends.
    notice->btnSubmit->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    ASSERT_NE(notice->crashReport(), nullptr);
    EXPECT_EQ(notice->crashReport()->crashReportSubmissionURL,
              AppTemplateConfiguration::getInstance()->crashReportSubmissionURL);
    EXPECT_NE(notice->crashReport()->httpService, nullptr) << "posted";
    EXPECT_FALSE(platform::ui::PopUpManager::isPopUp(notice.get()));
    EXPECT_EQ(checks(), 1u);
}

TEST_F(HalvoricTemplateApplicationTest, WhatsNewFollowsItsSwitchAfterACleanStart) {
    AppTemplateConfiguration::getInstance()->showWhatsNew = true;
    start();
    // The first second only brings the start-up checks. The delay of the pop-up counts from there,
    // so it appears 2000 ms after the start.
    advance(1000);
    EXPECT_EQ(platform::ui::PopUpManager::popUpCount(), 0);
    advance(1000);
    EXPECT_EQ(platform::ui::PopUpManager::popUpCount(), 1) << "1000 ms after the checks";
}

TEST_F(HalvoricTemplateApplicationTest, ChecksRunOnceOnWhicheverComesFirst) {
    start();
    advance(200);
    platform::sys::InvokeEvent invoke({}, "/");
    app->onInvokeEvent(invoke);
    // The invoke came at 200 ms, so this runs to 5200 ms, well past the point where the time-out
    // would have fired.
    advance(5000);
    ASSERT_EQ(decisions().size(), 1u) << "the time-out never fires after the invoke";
    EXPECT_NE(decisions()[0].find("(invoke)"), std::string::npos);
    app->onInvokeEvent(invoke);
    EXPECT_EQ(decisions().size(), 1u) << "a second invoke does not run them again";
    EXPECT_EQ(checks(), 1u);
}

TEST_F(HalvoricTemplateApplicationTest, WithoutInvokeTheChecksRunAfter1000Ms) {
    start();
    // Stopping at 999 ms and then adding one pins the limit exactly: a shorter delay fails the
    // first expectation, a longer one the second.
    advance(999);
    EXPECT_TRUE(decisions().empty());
    advance(1);
    ASSERT_EQ(decisions().size(), 1u);
    EXPECT_NE(decisions()[0].find("(1000 ms after start)"), std::string::npos);
}

TEST_F(HalvoricTemplateApplicationTest, FailedMarkerWriteIsLoggedAndTheUpdateCheckStillRuns) {
    start();
    // Armed after start() and before the clock moves, so that the commit it breaks is the marker
    // write made by the start-up checks.
    platform::fs::AtomicFile::failNextCommitBeforeRenameForTests();
    advance(1000);
    EXPECT_FALSE(RunMarkers::startFileExists());
    EXPECT_EQ(logged("Cannot write the start marker").size(), 1u);
    EXPECT_EQ(checks(), 1u) << "start-up goes on with the update check";
}

TEST_F(HalvoricTemplateApplicationTest, DuplicateInstanceLeavesTheMarkerAloneAndSkipsTheCheck) {
    ConstantsCoreVO::IS_DUP_NATIVE_INSTANCE() = true;
    // With this marker an ordinary instance would show the crash notice, as the "killed run" row
    // proves. A duplicate must ignore it, since it may belong to the instance already running.
    write("start", "start");
    start();
    advance(1000);
    EXPECT_EQ(app->crashNotification, nullptr) << "the marker is not even tested";
    EXPECT_EQ(checks(), 0u);
    EXPECT_EQ(RunMarkers::appLogFile(), "logs/current-dupnatinst.txt");
    // Reports success although the file stays: for a duplicate, having nothing to delete counts as
    // done.
    EXPECT_TRUE(app->deleteStartFile());
    EXPECT_TRUE(RunMarkers::startFileExists()) << "nor deleted";
}

TEST_F(HalvoricTemplateApplicationTest, RestoreReChecksOnAnotherDayOnly) {
    using namespace std::chrono_literals;
    const auto now = std::chrono::system_clock::now();
    struct Row {
        const char* story;
        bool minimise;
        std::optional<std::chrono::system_clock::time_point> lastCheck;
        bool check;
    };
    // Going back 48 hours always lands on another calendar day, whatever the time of the run. The
    // last row has no earlier check, just like "never checked", so only the missing minimise can
    // hold its check back.
    const std::vector<Row> rows{
        {"same day", true, now, false},
        {"another day", true, now - 48h, true},
        {"same day a year later", true, now - 24h * 365, false},
        {"never checked", true, std::nullopt, true},
        {"restore without minimise", false, std::nullopt, false},
    };
    start();
    advance(1000);
    auto window = platform::window::HeadlessWindow::create();
    app->setApplicationWindow(window);
    for (const auto& row : rows) {
        // Set anew for each row, so that a check started by an earlier row cannot decide the next
        // one.
        app->applicationUpdateManager()->lastCheckDate = row.lastCheck;
        const auto before = checks();
        if (row.minimise) window->simulateMinimize();
        window->simulateShow();
        EXPECT_EQ(checks() - before, row.check ? 1u : 0u) << row.story;
        EXPECT_FALSE(app->isMinimized);
    }
}

TEST_F(HalvoricTemplateApplicationTest, CleanExitRemovesMarkerAndCrashLogAndAFatalFillsTheCrashLog) {
    start();
    advance(1000);
    app->onQorxException(std::make_exception_ptr(std::runtime_error("escaped the loop")));
    ::core::logging::Logger::flush();
    // The log was flushed just before, so that entries still waiting are in the file when it is
    // looked for and read.
    ASSERT_TRUE(RunMarkers::crashLogExists()) << "the FATAL entry reaches the crash log";
    std::ifstream in(RunMarkers::crashLogPath());
    const std::string crashLog((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(crashLog.find("Fatal exception : escaped the loop"), std::string::npos);
    // The start-up decision was logged during this same run, so its absence shows that the crash
    // log filters by level and is not simply a copy of the log.
    EXPECT_EQ(crashLog.find("Start-up checks"), std::string::npos) << "only FATAL entries";

    // A clean exit removes the crash log along with the marker, even after a FATAL entry, so the
    // next start finds neither and shows no notice. Closing the notice, by contrast, keeps the
    // log.
    platform::sys::NativeApplication::getInstance()->exit(0);
    EXPECT_FALSE(RunMarkers::startFileExists());
    EXPECT_FALSE(RunMarkers::crashLogExists());
}

}  // namespace
}  // namespace shared::qorxScripts::core
