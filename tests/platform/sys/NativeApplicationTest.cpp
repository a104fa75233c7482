/*
 * Checks how the application object turns command-line arguments, exit requests and POSIX signals
 * into events. The fixture builds a fresh SysContext, takes the instance that belongs to it and
 * lets two listeners write into a log, which the tests compare with the expected entries. Start
 * arguments and signals travel in two steps: the call or the handler notes them, and the listeners
 * run in the next loop().runFrame(). Signal dispositions belong to the whole process, so what a
 * test changes has to be put back before it ends.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <optional>

#include "platform/sys/ApplicationInfo.hpp"
#include "platform/sys/InvokeEvent.hpp"
#include "platform/sys/NativeApplication.hpp"
#include "platform/sys/SysContext.hpp"
#include "support/VirtualTime.hpp"

using namespace platform::sys;
using platform::runtime::DataEvent;
using platform::runtime::Event;

namespace {

class NativeApplicationTest : public korvel::testing::VirtualTimeTest {
protected:
    void SetUp() override {
        VirtualTimeTest::SetUp();
        // emplace() destroys an earlier context before it builds the next. That matters when a
        // test calls SetUp() again, since making a SysContext while another made one is live
        // throws.
        system_.emplace();
        // Needed for a second SetUp() on the same fixture object; preventExit is not reset here,
        // so such a test sets it itself.
        log.clear();
        app = NativeApplication::getInstance();
        app->addEventListener(NativeApplication::EXITING, [this](Event& e) {
            // The question mark records that the event could be refused, so "exiting?" checks both
            // the dispatch and the cancelable flag.
            log.push_back("exiting" + std::string(e.cancelable() ? "?" : ""));
            if (preventExit) e.preventDefault();
        });
        app->addEventListener(NativeApplication::EXIT, [this](Event& e) {
            // The cast relies on EXIT being dispatched as a DataEvent; its data is the exit code,
            // so a granted request logs "exit 0".
            log.push_back("exit " + static_cast<DataEvent&>(e).data().toString());
        });
    }
    std::shared_ptr<NativeApplication> app;
    std::vector<std::string> log;
    bool preventExit = false;

private:
    // After the instance the test holds: the part puts the signal handlers back as it goes.
    std::optional<SysContext> system_;
};

TEST_F(NativeApplicationTest, InvokeCarriesTheArgumentsOnTheNextFrameOnce) {
    std::vector<std::vector<std::string>> seen;
    app->addEventListener(InvokeEvent::INVOKE, [&](InvokeEvent& e) {
        seen.push_back(e.arguments());
        EXPECT_EQ(e.data().size(), e.arguments().size());
        EXPECT_FALSE(e.currentDirectory().empty());
    });
    // Three entries go in and two come out, because the program name is dropped. The last one has
    // two equals signs and must arrive unsplit.
    const char* argv[] = {"korvel", "-customer=a@b.example", "-usepass=x=y"};
    app->start(3, const_cast<char**>(argv));
    EXPECT_TRUE(seen.empty()) << "invoke waits for the frame loop";
    loop().runFrame();
    // A second frame shows that the event is not repeated: seen still has one entry.
    loop().runFrame();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (std::vector<std::string>{"-customer=a@b.example", "-usepass=x=y"}));
    EXPECT_EQ(app->arguments(), seen[0]);
}

// SetUp() already made the instance through getInstance(), so a direct construction is the second
// one.
TEST_F(NativeApplicationTest, SecondInstanceIsRefused) { EXPECT_THROW(NativeApplication second, std::logic_error); }

TEST_F(NativeApplicationTest, ExitRequestCanBeCancelledAndOtherwiseEndsTheLoop) {
    preventExit = true;
    EXPECT_FALSE(app->requestExit());
    EXPECT_FALSE(loop().stopRequested());
    preventExit = false;
    EXPECT_TRUE(app->requestExit());
    EXPECT_TRUE(loop().stopRequested());
    // The refused request leaves "exiting?" alone; the granted one adds "exiting?" and "exit 0",
    // which makes three.
    EXPECT_EQ(log, (std::vector<std::string>{"exiting?", "exiting?", "exit 0"}));
    app->exit(3);  // the exit hooks run once per run
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(NativeApplicationTest, SignalsBecomeEventsOnTheNextFrame) {
    struct Case {
        int signal;
        bool prevent;
        std::vector<std::string> expected;
        bool stops;
    };
    const Case cases[] = {
        {SIGINT, true, {"exiting?"}, false},            // a normal request: the listener may refuse
        {SIGINT, false, {"exiting?", "exit 0"}, true},  // unrefused, it ends the run
        {SIGTERM, true, {"exit 0"}, true},              // ends cleanly without asking
        {SIGHUP, true, {"exit 0"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal);
        // One fixture serves several cases, so it is rebuilt here; otherwise the stop request of
        // one case would still be set in the next.
        TearDown();
        SetUp();
        preventExit = c.prevent;
        // Whatever the test runner inherited, the signal is not ignored for this case.
        struct sigaction inherited {};
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        // This has to come before installSignalHandlers(), which leaves an ignored SIGHUP ignored;
        // the event would then never come.
        sigaction(c.signal, &byDefault, &inherited);
        app->installSignalHandlers();
        // raise() returns after the handler has run in this thread, so the empty log below speaks
        // for the handler itself.
        ASSERT_EQ(std::raise(c.signal), 0);
        EXPECT_TRUE(log.empty()) << "the handler itself only sets a flag";
        loop().runFrame();
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(loop().stopRequested(), c.stops);
        // The application puts back what it found, the default, and then the runner's own
        // disposition goes in. The other way round the default would stay.
        app->restoreSignalHandlers();
        sigaction(c.signal, &inherited, nullptr);
    }
}

// A program started under nohup inherits an ignored SIGHUP and is meant to outlive its terminal,
// so installing handlers must not undo that.
TEST_F(NativeApplicationTest, AnInheritedIgnoreOfHangUpIsKept) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction inherited {};
    sigaction(SIGHUP, &ignore, &inherited);
    app->installSignalHandlers();
    struct sigaction now {};
    sigaction(SIGHUP, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    app->restoreSignalHandlers();
    sigaction(SIGHUP, &inherited, nullptr);
}

// SIGUSR1 ends a process by default, so only a caller that asks for it gets a handler; a test
// driver that signals too early must see the process die rather than a request lost.
TEST_F(NativeApplicationTest, TheUserSignalIsHandledOnlyWhenAskedForAndRaisedOncePerFrame) {
    int raised = 0;
    app->addEventListener(NativeApplication::USER_SIGNAL, [&](Event&) { ++raised; });
    struct sigaction inherited {};
    sigaction(SIGUSR1, nullptr, &inherited);
    app->installSignalHandlers();
    struct sigaction now {};
    // A null new action only reads the current disposition.
    sigaction(SIGUSR1, nullptr, &now);
    EXPECT_EQ(now.sa_handler, inherited.sa_handler) << "the exit signals' handlers leave SIGUSR1 alone";
    EXPECT_FALSE(app->userSignalHandlerInstalled());

    app->installUserSignalHandler();
    ASSERT_EQ(std::raise(SIGUSR1), 0);
    // Two raises set the same flag before any frame runs, so raised goes from 0 to 1, not to 2.
    ASSERT_EQ(std::raise(SIGUSR1), 0);
    EXPECT_EQ(raised, 0) << "the handler itself only sets a flag";
    loop().runFrame();
    EXPECT_EQ(raised, 1) << "signals before one frame make one event";
    loop().runFrame();
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(log.empty()) << "the user signal is no exit request";

    NativeApplication::resetForTests();
    sigaction(SIGUSR1, nullptr, &now);
    EXPECT_EQ(now.sa_handler, inherited.sa_handler) << "the reset puts the earlier handler back";
}

TEST_F(NativeApplicationTest, ResetRestoresThePreviousSignalHandlers) {
    struct sigaction before {};
    sigaction(SIGTERM, nullptr, &before);
    app->installSignalHandlers();
    NativeApplication::resetForTests();
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(before.sa_handler, after.sa_handler);
}

TEST(ApplicationInfoTest, MetadataDefaultsComeFromTheBuildAndCanBeReplaced) {
    // The metadata is static and this test has no fixture, so it resets first to drop earlier
    // changes and again at the end to leave none.
    ApplicationInfo::resetForTests();
    EXPECT_EQ(ApplicationInfo::name(), "Korvel 3");
    EXPECT_EQ(ApplicationInfo::version(), "3.6.0");
    EXPECT_EQ(ApplicationInfo::version(), ApplicationInfo::metadata().get("version").asString());
    EXPECT_FALSE(ApplicationInfo::id().empty());
    ApplicationInfo::setMetadata("name", "Korvel Client 2");
    EXPECT_EQ(ApplicationInfo::name(), "Korvel Client 2");
    ApplicationInfo::resetForTests();
    EXPECT_EQ(ApplicationInfo::name(), "Korvel 3");
}

}  // namespace
