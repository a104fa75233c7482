/*
 * Checks what may be handed to the desktop's helper programs and how their results come back. Most
 * tests install a recording launcher, which notes the argument list and lets the test supply the
 * end of the run, so no real program starts. Input that fails its check must throw before anything
 * is recorded. The last part of the launcher checks runs small system tools, whose results arrive
 * through the frame loop.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/sys/DesktopLauncher.hpp"
#include "platform/sys/ProcessLauncher.hpp"
#include "platform/sys/RecordingProcessLauncher.hpp"
#include "platform/sys/SysContext.hpp"
#include "support/TempDir.hpp"
#include "support/VirtualTime.hpp"

using namespace platform::sys;

namespace {

class DesktopLauncherTest : public ::testing::Test {
protected:
    // Must stay above system, whose initialiser uses it; members are built in the order they are
    // declared.
    std::shared_ptr<RecordingProcessLauncher> launcher = std::make_shared<RecordingProcessLauncher>();
    SysContext system{{.launcher = launcher}};
};

TEST_F(DesktopLauncherTest, OnlyWebAddressesWithAHostAreOpened) {
    struct Case {
        const char* url;
        bool opens;
    };
    // The accepted rows show that the scheme may be in capitals and that a port, query and
    // fragment are allowed. The rejected ones cover other schemes, a missing host, blanks and line
    // breaks, and a leading dash.
    const Case cases[] = {
        {"https://my.korvel.example/help", true},
        {"HTTP://host:8080/a?b=c#d", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://host/file", false},
        {"https://", false},
        {"https:///path", false},
        {"https://host/a b", false},
        {"https://host/\n--help", false},
        {"-https://host", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // A new recorder for each row starts with an empty list, so the size checks count only
        // this row's launches.
        launcher = std::make_shared<RecordingProcessLauncher>();
        ProcessLauncher::install(launcher);
        if (c.opens) {
            DesktopLauncher::openURL(c.url);
            ASSERT_EQ(launcher->launched().size(), 1u);
            // The address is passed on exactly as given, as a single argument.
            EXPECT_EQ(launcher->launched()[0], (ProcessLauncher::Arguments{"xdg-open", c.url}));
        } else {
            EXPECT_THROW(DesktopLauncher::openURL(c.url), std::invalid_argument);
            EXPECT_TRUE(launcher->launched().empty());
        }
    }
}

TEST_F(DesktopLauncherTest, PathsGoAsOneAbsoluteArgumentAndMustExist) {
    korvel::testing::TempDir dir;
    // A legal file name made of an option and shell syntax. The absolute path puts a slash in
    // front, so it cannot be read as an option, and the whole name has to stay one argument.
    auto odd = dir / "--help; rm -rf ~ $(x)";
    // The temporary stream creates the file and closes it at the end of this statement, before the
    // path is opened.
    std::ofstream(odd) << "x";
    DesktopLauncher::openPath(odd.string());
    DesktopLauncher::openPath(dir.path().string());
    ASSERT_EQ(launcher->launched().size(), 2u);
    EXPECT_EQ(launcher->launched()[0], (ProcessLauncher::Arguments{"xdg-open", odd.string()}));
    EXPECT_EQ(launcher->launched()[1], (ProcessLauncher::Arguments{"xdg-open", dir.path().string()}));
    EXPECT_THROW(DesktopLauncher::openPath((dir / "missing").string()), std::invalid_argument);
    EXPECT_THROW(DesktopLauncher::openPath(""), std::invalid_argument);
}

TEST_F(DesktopLauncherTest, AWatchedOpenReportsOnlyAFailedEnd) {
    korvel::testing::TempDir dir;
    struct Row {
        const char* story;
        int exitCode;
        bool reported;
    };
    const std::vector<Row> rows{
        {"shown", 0, false},
        {"no application for the folder", 3, true},
        {"killed", 128 + 9, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.story);
        std::vector<std::string> reasons;
        // The callback is only for failures: status 0 leaves reasons empty, while 3 adds one
        // entry.
        DesktopLauncher::openPath(dir.path().string(), [&](const std::string& why) { reasons.push_back(why); });
        // All rows share one recorder here, so the newest launch is the last entry and not the
        // first.
        ASSERT_EQ(launcher->launched().back(), (ProcessLauncher::Arguments{"xdg-open", dir.path().string()}));
        EXPECT_TRUE(reasons.empty()) << "nothing is known before xdg-open ends";
        // Supplies the end of the recorded run, which is what brings the callback about.
        ASSERT_TRUE(launcher->finishRun({.exitCode = row.exitCode, .output = {}, .timedOut = false}));
        ASSERT_EQ(reasons.size(), row.reported ? 1u : 0u);
        if (row.reported) {
            EXPECT_EQ(reasons[0], "xdg-open ended with status " + std::to_string(row.exitCode));
        }
    }
    // A bad path is thrown to the caller at once and does not go through the callback.
    EXPECT_THROW(DesktopLauncher::openPath((dir / "missing").string(), [](const std::string&) {}),
                 std::invalid_argument);
}

class PosixProcessLauncherTest : public korvel::testing::VirtualTimeTest {};

// The only test that starts real programs: small system tools, to prove the posix_spawn path.
TEST_F(PosixProcessLauncherTest, RunsProgramsFromAnArgumentListWithoutAShell) {
    // printf repeats its format for each argument, so the bars show where each one ends: "a b"
    // stays whole, and neither the command substitution nor the star is expanded.
    auto result = PosixProcessLauncher::runAndWait({"printf", "%s|", "a b", "$(echo no)", "*"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "a b|$(echo no)|*|");
    // A non-zero exit is an ordinary result; only a program that cannot be started throws.
    EXPECT_EQ(PosixProcessLauncher::runAndWait({"false"}).exitCode, 1);
    EXPECT_THROW(PosixProcessLauncher::runAndWait({"/nonexistent/korvel-no-such-program"}), ProcessError);
    EXPECT_THROW(PosixProcessLauncher::runAndWait({}), ProcessError);
    PosixProcessLauncher launcher;
    EXPECT_NO_THROW(launcher.launchDetached({"true"}));
}

TEST_F(PosixProcessLauncherTest, RunReportsOnTheMainThreadThroughTheFrameLoop) {
    PosixProcessLauncher launcher;
    std::optional<ProcessResult> result;
    launcher.run({"echo", "chosen path"}, [&](ProcessResult r) { result = std::move(r); });
    // Waits in real time for the child to end, with a limit of ten seconds; the virtual clock has
    // no influence on a real process.
    ASSERT_TRUE(PosixProcessLauncher::waitUntilIdle(10'000));
    EXPECT_FALSE(result) << "nothing runs before the next frame";
    // The finished result waits in the loop until a frame runs, so the callback is called here, on
    // the thread that runs the loop.
    loop().runFrame();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->exitCode, 0);
    EXPECT_EQ(result->output, "chosen path\n");
}

}  // namespace

namespace {

TEST_F(DesktopLauncherTest, OnlyAWellFormedTypeReachesTheMimeDatabaseScript) {
    struct Case {
        const char* type;
        bool asked;
    };
    // A type needs exactly one slash with a name on both sides. Blanks, shell characters and a
    // leading dash are refused, since the type becomes an argument of its own.
    const Case cases[] = {
        {"application/vnd.debian.binary-package", true},
        {"application/x-rpm", true},
        {"text/plain", true},
        {"", false},
        {"application/", false},
        {"/x-rpm", false},
        {"-h/x", false},
        {"application/x rpm", false},
        {"application/x-rpm;rm -rf ~", false},
        {"application/x/y", false},
        {"application/$(reboot)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        launcher = std::make_shared<RecordingProcessLauncher>();
        ProcessLauncher::install(launcher);
        // Starts with a value that no answer gives, so a callback that was never called is not
        // mistaken for an absent answer.
        std::optional<std::string> answer = "unset";
        if (c.asked) {
            DesktopLauncher::queryDefaultApplication(c.type, [&](const std::optional<std::string>& a) { answer = a; });
            ASSERT_EQ(launcher->launched().size(), 1u);
            EXPECT_EQ(launcher->launched()[0], (ProcessLauncher::Arguments{"xdg-mime", "query", "default", c.type}));
            ASSERT_TRUE(launcher->finishRun({.exitCode = 0, .output = "  installer.desktop \n", .timedOut = false}));
            EXPECT_EQ(answer, std::optional<std::string>("installer.desktop")) << "the first line, trimmed";
        } else {
            // The empty callback does not matter here, because the type is rejected before any
            // query starts.
            EXPECT_THROW(DesktopLauncher::queryDefaultApplication(c.type, {}), std::invalid_argument);
            EXPECT_TRUE(launcher->launched().empty());
        }
    }
    // Uses the recorder installed for the last row. The answer is only a line break, which is
    // empty once trimmed and so arrives as no value.
    DesktopLauncher::queryDefaultApplication("text/plain", [&](const std::optional<std::string>& a) {
        EXPECT_EQ(a, std::nullopt) << "no installer: an empty answer or an error is absent";
    });
    ASSERT_TRUE(launcher->finishRun({.exitCode = 0, .output = "\n", .timedOut = false}));
}

}  // namespace
