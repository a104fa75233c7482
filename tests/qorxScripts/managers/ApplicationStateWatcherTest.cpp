// The start marker and the crash log across runs, a crash among them, and the window's
// minimise, show and close.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/sys/ApplicationInfo.hpp"
#include "platform/sys/NativeApplication.hpp"
#include "qorxScripts/managers/ApplicationStateWatcher.hpp"
#include "qorxScripts/managers/EngineFixture.hpp"
#include "shared/qorxScripts/crashreport/ExceptionListener.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"

namespace korvel::testing {
namespace {

namespace fs = std::filesystem;
using qorxScripts::managers::ApplicationStateWatcher;
using qorxScripts::managers::IWatchedWindow;

// Stands in for the real window: the setters only record what the watcher asked for, and raise no
// event of their own. The tests play the user by dispatching show, minimise and close events on
// it.
class FakeWindow : public IWatchedWindow {
public:
    void minimize() override { ++minimized; }
    void setMinimumSize(int w, int h) override { minimum = {w, h}; }
    void setWidth(int w) override { width = w; }
    void setHeight(int h) override { height = h; }
    // Raises a close request; true when nothing kept the window open.
    bool close() { return dispatchEvent(std::make_shared<platform::runtime::Event>(EVENT_CLOSE, false, true)); }
    // A running count, not a flag, so a test that goes through several cases has to expect the
    // total so far.
    int minimized = 0;
    std::pair<int, int> minimum{0, 0};
    // Zero means that the setter has not been called, which is how a test tells "left alone" from
    // "set back to the minimum".
    int width = 0, height = 0;
};

// Plays several program runs within one test. The window and the storage folder last for the whole
// test, while the watcher is built and destroyed once per run, so what one run leaves on disk is
// what the next one finds.
class StateWatcher : public EngineTest {
protected:
    void TearDown() override {
        // The watcher goes first, so that its destructor still meets the listener and the
        // application it worked with. The base fixture is taken down last.
        watcher.reset();
        shared::qorxScripts::crashreport::ExceptionListener::resetForTests();
        platform::sys::NativeApplication::resetForTests();
        EngineTest::TearDown();
    }
    // The hook takes the place of the watcher's own update manager and merely counts. It captures
    // the fixture, which is sound because TearDown destroys the watcher before the fixture goes.
    void startRun() {
        watcher = std::make_unique<ApplicationStateWatcher>(
            ApplicationStateWatcher::Config{.window = window, .initializeUpdateCheck = [this] { ++updateChecks; }});
    }
    // The run ends as a crash does: no exit event, nothing cleaned up.
    void crash() { watcher.reset(); }
    void exitCleanly() {
        // The exit has to happen while the watcher is alive, since it is the watcher's reaction to
        // it that removes the marker. The application is reset afterwards so that the next run
        // does not start with one that is already exiting.
        platform::sys::NativeApplication::getInstance()->exit(0);
        watcher.reset();
        platform::sys::NativeApplication::resetForTests();
    }
    fs::path startFile() const { return storage.path() / "start"; }
    fs::path crashLog() const { return storage.path() / "logs" / "crash.txt"; }
    void writeCrashLog() {
        fs::create_directories(crashLog().parent_path());
        // The stream is a temporary, closed at the end of the statement, so the text is in the
        // file before the caller goes on.
        std::ofstream(crashLog()) << "FATAL: something";
    }

    std::shared_ptr<FakeWindow> window = std::make_shared<FakeWindow>();
    std::unique_ptr<ApplicationStateWatcher> watcher;
    int updateChecks = 0;
};

TEST_F(StateWatcher, TheStartMarkerAndCrashLogTellTheNextRunHowTheLastOneEnded) {
    startRun();
    EXPECT_FALSE(watcher->applicationQuitUnexpectedly) << "a first run ever";
    EXPECT_EQ(readText(startFile()), "start");
    EXPECT_EQ(window->minimum, std::make_pair(1128, 768));
    // Written after the first run has started and left behind by the crash, so the second run
    // finds both the marker and the log.
    writeCrashLog();
    crash();
    EXPECT_TRUE(fs::exists(startFile())) << "a crash leaves the marker";

    startRun();
    EXPECT_TRUE(watcher->applicationQuitUnexpectedly);
    EXPECT_TRUE(watcher->isCrashLogExistsFromPreviousSession);
    // This run found the log at its start, so its clean exit removes the log along with the
    // marker.
    exitCleanly();
    EXPECT_FALSE(fs::exists(startFile()));
    EXPECT_FALSE(fs::exists(crashLog())) << "the log the last run left was seen and goes";

    startRun();
    EXPECT_FALSE(watcher->applicationQuitUnexpectedly);
    // The same clean exit as before, but this log appeared after the start. The watcher goes by
    // what it saw at the start, not by whether the file exists at the exit.
    writeCrashLog();
    exitCleanly();
    EXPECT_TRUE(fs::exists(crashLog())) << "a log written during this run is kept for the next start";
}

TEST_F(StateWatcher, ShowingTheWindowAfterAMinimiseChecksForUpdatesOnce) {
    startRun();
    window->dispatchEvent(IWatchedWindow::EVENT_SHOW);
    EXPECT_EQ(updateChecks, 0) << "a show without a minimise before it";
    // The minimise arms one check, the first show uses it up and the second finds nothing armed:
    // the count goes from 0 to 1 and stays there.
    window->dispatchEvent(IWatchedWindow::EVENT_MINIMIZE);
    window->dispatchEvent(IWatchedWindow::EVENT_SHOW);
    window->dispatchEvent(IWatchedWindow::EVENT_SHOW);
    EXPECT_EQ(updateChecks, 1);
}

TEST_F(StateWatcher, WithoutAnUpdateHookItsOwnUpdateManagerChecksTheRunningVersion) {
    struct Case {
        const char* story;
        std::optional<std::string> address;
        std::optional<std::string> expected;
    };
    // The first row reads its address from a default Config, so it pins the default itself and not
    // a value passed in by the test.
    const std::vector<Case> cases = {
        {"no address given: the development server's descriptor", ApplicationStateWatcher::Config{}.updateCheckURL,
         "https://dev1.korvel.example/KorvelQorxMaster/updater.xml"},
        {"an address given", "https://127.0.0.1:9/KorvelQorxMaster/updater.xml",
         "https://127.0.0.1:9/KorvelQorxMaster/updater.xml"},
    };
    for (const auto& c : cases) {
        // With an empty hook the watcher falls back to a manager of its own, which is what this
        // test looks at.
        watcher = std::make_unique<ApplicationStateWatcher>(ApplicationStateWatcher::Config{
            .window = window, .initializeUpdateCheck = {}, .updateCheckURL = c.address});
        const auto manager = watcher->applicationUpdateManager();
        ASSERT_TRUE(manager) << c.story;
        EXPECT_EQ(manager->currentVersion, platform::sys::ApplicationInfo::metadata().get("version").toString())
            << c.story;
        EXPECT_EQ(manager->updateCheckURL, c.expected) << c.story;
        EXPECT_EQ(manager->applicationUpdater, nullptr) << c.story << ": no check before the window comes back";
        watcher.reset();
    }

    watcher = std::make_unique<ApplicationStateWatcher>(
        ApplicationStateWatcher::Config{.window = window,
                                        .initializeUpdateCheck = {},
                                        .updateCheckURL = "https://127.0.0.1:9/KorvelQorxMaster/updater.xml"});
    // Fetched before any event, so that the last line can show that the check did not swap the
    // manager for another. The address is on the loopback, so the check started below stays on
    // this machine.
    const auto manager = watcher->applicationUpdateManager();
    window->dispatchEvent(IWatchedWindow::EVENT_SHOW);
    EXPECT_EQ(manager->applicationUpdater, nullptr) << "a show without a minimise before it";
    window->dispatchEvent(IWatchedWindow::EVENT_MINIMIZE);
    window->dispatchEvent(IWatchedWindow::EVENT_SHOW);
    ASSERT_NE(manager->applicationUpdater, nullptr) << "the check runs through the watcher's own manager";
    EXPECT_EQ(manager->applicationUpdater->updateCheckURL, manager->updateCheckURL);
    EXPECT_EQ(manager->applicationUpdater->currentVersion, manager->currentVersion);
    EXPECT_EQ(watcher->applicationUpdateManager(), manager) << "one manager for the watcher's life";
}

TEST_F(StateWatcher, ClosingAsksFirstAndEveryAnswerDoesWhatItSays) {
    startRun();
    // The button is the index of the answer in the alert. The cases share one window, so
    // minimizedAfter is a running total: 0 after Cancel, 1 after Minimize and still 1 after Exit.
    struct Case {
        const char* story;
        int button;
        int minimizedAfter;
        bool exited;
    };
    // Exit has to be the last row, since isExiting stays true once the application has exited.
    const std::vector<Case> cases = {
        {"Cancel keeps everything as it was", 2, 0, false},
        {"Minimize hides the window, and showing it again checks for updates", 1, 1, false},
        {"Exit ends the run cleanly", 0, 1, true},
    };
    for (const auto& c : cases) {
        // The close event is cancelable, and close() returns false because the watcher cancels it.
        // Two requests are made per case, yet the alert list below must hold exactly one entry.
        EXPECT_FALSE(window->close()) << c.story << ": the window stays open whatever follows";
        EXPECT_FALSE(window->close()) << c.story << ": a second request while asking only keeps it open";
        ASSERT_EQ(alerts.take(), std::vector<std::string>{"Warning!: Are you sure you want to exit?"}) << c.story;
        alerts.answer(c.button);
        EXPECT_EQ(window->minimized, c.minimizedAfter) << c.story;
        EXPECT_EQ(platform::sys::NativeApplication::getInstance()->isExiting(), c.exited) << c.story;
    }
    EXPECT_FALSE(fs::exists(startFile())) << "the exit removed the marker";
    // The fake window raises no minimise event when it is minimised, so this check can only come
    // from the watcher noting the Minimize answer itself, two cases earlier.
    window->dispatchEvent(IWatchedWindow::EVENT_SHOW);
    EXPECT_EQ(updateChecks, 1);
}

TEST_F(StateWatcher, AWindowMadeSmallerThanTheMinimumIsSetBack) {
    startRun();
    // Each side is judged alone against 1128 by 768: 800 is too narrow and is set back, 900 is
    // high enough and setHeight is not called.
    watcher->onApplicationResized(800, 900);
    EXPECT_EQ(window->width, 1128);
    EXPECT_EQ(window->height, 0) << "the height was large enough";
}

}  // namespace
}  // namespace korvel::testing

namespace korvel::testing {
namespace {

TEST_F(StateWatcher, ItKnowsTheApplicationAndLogsEveryUncaughtErrorAtFatalWhileItLives) {
    using shared::qorxScripts::crashreport::ExceptionListener;
    using shared::qorxScripts::valueObjects::ConstantsCoreVO;
    const auto fatal = [this] { return log->at(1); };
    // The error is thrown from a timer with no delay, so it surfaces in the next frame() and not
    // at the call. The lambda keeps only the pointer, which is enough for string literals.
    const auto failInATimer = [](const char* what) {
        platform::runtime::setTimeout([what] { throw std::runtime_error(what); }, 0);
    };
    // Emptied first, so that the value found after startRun must have been put there by this
    // watcher and not by an earlier test.
    ConstantsCoreVO::APPLICATION_META().reset();
    startRun();
    ASSERT_TRUE(ConstantsCoreVO::APPLICATION_META());
    EXPECT_EQ(ConstantsCoreVO::APPLICATION_META()->at("version"),
              platform::sys::ApplicationInfo::metadata().get("version").toString());

    failInATimer("boom");
    frame();
    // The second route for an error: handed straight to the listener, without a timer. Both routes
    // must end in one fatal entry each, with different wording.
    ExceptionListener::notify(std::make_exception_ptr(std::runtime_error("escaped")));
    ASSERT_EQ(fatal().size(), 2u);
    EXPECT_EQ(fatal()[0], "Fatal error. UncaughtErrorEvent: boom (in a timer)");
    EXPECT_EQ(fatal()[1].rfind("Fatal exception : escaped\n", 0), 0u) << fatal()[1];

    // From here the timer error is still logged, by the handler that was there before, while the
    // notified one leaves no entry: 2 entries become 3, not 4.
    watcher.reset();
    failInATimer("later");
    frame();
    ExceptionListener::notify(std::make_exception_ptr(std::runtime_error("after")));
    ASSERT_EQ(fatal().size(), 3u) << "the handler it replaced is back, and its callback is silent";
    EXPECT_EQ(fatal()[2].find("UncaughtErrorEvent"), std::string::npos) << fatal()[2];
    EXPECT_NE(fatal()[2].find("later"), std::string::npos) << fatal()[2];
}

}  // namespace
}  // namespace korvel::testing
