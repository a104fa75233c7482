/*
 * These tests hand log entries to the console, socket, text area, alert and trace targets and
 * compare what arrives at the far end. Entries come from entryAt and go in through loggerFunction;
 * the results are read back from capture files, fake sinks, a headless alert service or a trace
 * hook. The console descriptors, the alert service and the trace hook are set through global
 * calls, so a test that sets one also puts it back before it ends. Colours, prefixes, level limits
 * and the handling of failed writes are pinned as exact texts or counts.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "core/logging/ConsoleWrite.hpp"
#include "core/logging/CoreContext.hpp"
#include "core/logging/Logger.hpp"
#include "core/logging/Trace.hpp"
#include "core/logging/targets/AlertTarget.hpp"
#include "core/logging/targets/ConsoleTarget.hpp"
#include "core/logging/targets/SocketTarget.hpp"
#include "core/logging/targets/SysPrintTarget.hpp"
#include "core/logging/targets/TargetFailures.hpp"
#include "core/logging/targets/TextAreaTarget.hpp"
#include "core/logging/targets/TraceTarget.hpp"
#include "platform/sys/HeadlessAlertService.hpp"
#include "support/TempDir.hpp"

using namespace core::logging;
using namespace core::logging::targets;
using platform::runtime::Value;

namespace {

// A level of std::nullopt builds an entry without a level, which the targets print without a
// bracketed prefix. The date is fixed, and no expected text in this file contains it.
LogEntry entryAt(std::optional<int> level, std::string message, Value custom = {}) {
    LogEntry e;
    e.message = std::move(message);
    e.date = "2024-03-05 14:07:09";
    e.level = level;
    e.custom = std::move(custom);
    return e;
}

// Binary mode keeps escape bytes and line ends as they were written. A file that cannot be opened
// gives an empty string, so an expected "" does not prove that the file exists.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Points the console at two files for the test's lifetime.
class ConsoleCapture {
public:
    ConsoleCapture() {
        out_ = ::open((dir_ / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        err_ = ::open((dir_ / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // From here on, console output of the whole process lands in the two files, so two
        // captures must not overlap.
        setConsoleDescriptorsForTests(out_, err_);
    }
    ~ConsoleCapture() {
        // The console lets go of the descriptors before they are closed; otherwise a later write
        // could hit a closed number, or one the system has already given to another file.
        setConsoleDescriptorsForTests(-1, -1);
        ::close(out_);
        ::close(err_);
    }
    std::string out() const { return readFile(dir_ / "out"); }
    std::string err() const { return readFile(dir_ / "err"); }

private:
    // Declared first, so the directory exists before the constructor opens files in it, and it is
    // destroyed only after the destructor body has closed them.
    korvel::testing::TempDir dir_;
    int out_;
    int err_;
};

}  // namespace

TEST(SysPrintTargetTest, ColoursAndErrorCopy) {
    struct Case {
        std::optional<int> level;
        Value custom;
        bool colours;
        std::string out;
        std::string err;
    };
    // ERROR, FATAL and entries without a level are copied to standard error, the other levels are
    // not. The copy has no colour codes and no custom value: "[ERROR] m [Custom: c]" in red on
    // standard output is plain "[ERROR] m" on standard error. Without a level the prefix is empty
    // but its separating space stays, hence " m".
    const Case cases[] = {
        {LogLevel::ERROR, Value("c"), true, "\x1b[1;31m[ERROR] m [Custom: c]\n", "[ERROR] m\n"},
        {LogLevel::FATAL, {}, true, "\x1b[0;101m\x1b[1;97m[FATAL] m\n", "[FATAL] m\n"},
        {LogLevel::WARNING, {}, true, "\x1b[0;33m[WARNING] m\n", ""},
        {LogLevel::INFO, {}, true, "\x1b[0m[INFO] m\n", ""},
        {LogLevel::DEBUG, {}, true, "\x1b[0;36m[DEBUG] m\n", ""},
        {LogLevel::VERBOSE, {}, true, "\x1b[0;35m[VERBOSE] m\n", ""},
        {std::nullopt, {}, true, "\x1b[0m m\n", " m\n"},
        {LogLevel::INFO, {}, false, "[INFO] m\n", ""},
        {LogLevel::ERROR, {}, false, "[ERROR] m\n", "[ERROR] m\n"},
    };
    for (const auto& c : cases) {
        // A new capture for each case starts with empty files, so the output of one case cannot
        // satisfy the next.
        ConsoleCapture capture;
        SysPrintTarget target(LogLevel::VERBOSE, false, false, c.colours);
        auto e = entryAt(c.level, "m", c.custom);
        target.loggerFunction(e);
        EXPECT_EQ(capture.out(), c.out);
        EXPECT_EQ(capture.err(), c.err);
    }
}

// A terminal shows both streams, as does a file both are sent to ("2>&1"): there the error line
// is written once, not once per stream.
TEST(SysPrintTargetTest, AnErrorLineShowsOnceWhereBothStreamsMeet) {
    korvel::testing::TempDir dir;
    const auto path = dir / "both";
    // O_APPEND on both descriptors is what makes a doubled line visible. Two separate opens have
    // separate offsets, so without it the second write would start at 0 and cover the first with
    // the same bytes, and the file would look right.
    const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
    const int err = ::open(path.c_str(), O_WRONLY | O_APPEND);
    setConsoleDescriptorsForTests(out, err);
    SysPrintTarget target(LogLevel::VERBOSE, false, false, false);
    auto e = entryAt(LogLevel::ERROR, "once");
    target.loggerFunction(e);
    setConsoleDescriptorsForTests(-1, -1);
    ::close(out);
    ::close(err);
    EXPECT_EQ(readFile(path), "[ERROR] once\n");
}

// With the third constructor argument true an entry is one JSON record on a single stream: the
// FATAL entry is read from standard error, the DEBUG entry from standard output. Each file is
// parsed whole, unlike the plain mode, where a FATAL line appears in both.
TEST(SysPrintTargetTest, MachineReadableGoesToOneStream) {
    ConsoleCapture capture;
    SysPrintTarget target(LogLevel::VERBOSE, false, true);
    auto fatal = entryAt(LogLevel::FATAL, "f");
    auto debug = entryAt(LogLevel::DEBUG, "d");
    target.loggerFunction(fatal);
    target.loggerFunction(debug);
    EXPECT_EQ(Value::parseJson(capture.err()).get("message"), Value("f"));
    EXPECT_EQ(Value::parseJson(capture.out()).get("message"), Value("d"));
}

TEST(SysPrintTargetTest, ClosedConsoleNeitherKillsNorThrows) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);  // nobody reads: writing raises SIGPIPE unless it is ignored
    // An ERROR entry concerns both streams, so both are pointed at the broken pipe and neither
    // write can succeed.
    setConsoleDescriptorsForTests(fds[1], fds[1]);
    SysPrintTarget target(LogLevel::VERBOSE);
    auto e = entryAt(LogLevel::ERROR, "into the void");
    EXPECT_NO_THROW(target.loggerFunction(e));
    setConsoleDescriptorsForTests(-1, -1);
    ::close(fds[1]);
}

namespace {
// Collects the lines of all targets that share it. Once closed is set, a write throws before it
// appends, so written holds only what was sent successfully.
class FakeSocket : public ILogSocket {
public:
    void writeUTFBytes(const std::string& text) override {
        if (closed) throw std::runtime_error("closed by peer");
        written += text;
    }
    bool closed = false;
    std::string written;
};

// Starts with a line already in it, so that a target which replaces the text instead of appending
// is noticed. The sink can only be set as a whole, so appending means reading the text first and
// writing it back longer.
class FakeTextArea : public ITextSink {
public:
    std::string text() const override { return text_; }
    void setText(const std::string& t) override { text_ = t; }
    std::string text_ = "earlier\n";
};
}  // namespace

TEST(SocketTargetTest, JsonByDefaultTextOnRequestFailuresDropped) {
    auto socket = std::make_shared<FakeSocket>();
    SocketTarget json(socket);
    SocketTarget text(socket, LogLevel::INFO, false, false);
    auto e = entryAt(LogLevel::INFO, "hi");
    json.loggerFunction(e);
    text.loggerFunction(e);
    // Both targets write to one socket, so the first line end separates the JSON record from the
    // text line that follows it.
    auto newline = socket->written.find('\n');
    EXPECT_EQ(Value::parseJson(socket->written.substr(0, newline)).get("message"), Value("hi"));
    EXPECT_EQ(socket->written.substr(newline + 1), "[INFO] hi\n");

    socket->closed = true;
    // The first failure at a place is the one that reaches standard error, also in a repeated run.
    core::CoreContext core;
    ConsoleCapture console;
    // The count may already hold failures from earlier tests, so only the difference is compared:
    // one dropped line from each of the two targets makes 2.
    const auto failuresBefore = targetFailureCount();
    EXPECT_NO_THROW(json.loggerFunction(e));
    EXPECT_NO_THROW(text.loggerFunction(e));
    EXPECT_EQ(targetFailureCount(), failuresBefore + 2) << "a dropped line is counted, never silent";
    EXPECT_NE(console.err().find("sending a log line failed: closed by peer"), std::string::npos)
        << "the reason reaches standard error: " << console.err();
    // A target without a socket must accept entries too.
    SocketTarget none(nullptr);
    EXPECT_NO_THROW(none.loggerFunction(e));
}

TEST(TextAreaTargetTest, AppendsLinesAndKeepsEarlierText) {
    auto area = std::make_shared<FakeTextArea>();
    TextAreaTarget target(LogLevel::INFO, false, false, area);
    auto a = entryAt(LogLevel::INFO, "a");
    auto b = entryAt(LogLevel::INFO, "b");
    auto debug = entryAt(LogLevel::DEBUG, "skipped");
    target.loggerFunction(a);
    target.loggerFunction(b);
    target.loggerFunction(debug);
    // Clearing the target leaves the area alone: the expected text still has the earlier line and
    // both new ones. The DEBUG entry is missing because the target was built for INFO.
    target.clear();
    EXPECT_EQ(area->text(), "earlier\n[INFO] a\n[INFO] b\n");

    TextAreaTarget without;
    EXPECT_NO_THROW(without.loggerFunction(a));
}

TEST(AlertTargetTest, TitlesAndText) {
    auto alerts = std::make_shared<platform::sys::HeadlessAlertService>();
    platform::sys::AlertService::install(alerts);
    AlertTarget target;
    // A default target is given levels 0 to 6 and shows 0 to 4, so 5 and 6 raise no alert.
    for (int level = 0; level <= 6; ++level) {
        auto e = entryAt(level, "m" + std::to_string(level));
        target.loggerFunction(e);
    }
    auto withSource = entryAt(LogLevel::WARNING, "w", Value(3));
    withSource.source = "src";
    target.loggerFunction(withSource);
    // Uninstalled before the checks, because a failing ASSERT_EQ leaves the function at once and
    // would keep this service installed for later tests.
    platform::sys::AlertService::install(nullptr);

    auto shown = alerts->shown();
    ASSERT_EQ(shown.size(), 6u);  // levels 0 to 4, and the one with a source
    EXPECT_EQ(shown[0].title, "");
    EXPECT_EQ(shown[1].title, "Fatal Exception");
    EXPECT_EQ(shown[2].title, "Error");
    // The space in front is the separator after the source, which stays when the source is empty;
    // with a source the text reads "[src] w".
    EXPECT_EQ(shown[2].text, " m2");
    EXPECT_EQ(shown[4].title, "Info");
    EXPECT_EQ(shown[5].text, "[src] w [Custom: 3]");
}

TEST(TraceTargetTest, TracesFilteredTextWithoutLineEnd) {
    std::vector<std::string> traced;
    // The hook holds a reference to the local vector, so it must be removed before this function
    // returns, and before the ASSERT_EQ that may return early.
    Trace::setHook([&](const Value& v, CallerPosition&) { traced.push_back(v.toString()); });
    TraceTarget target;
    // The filter must act on the text before it is traced: "pw=123" may not reach the hook.
    target.addFilter("pw=123", "pw=***");
    auto e = entryAt(LogLevel::INFO, "login pw=123");
    target.loggerFunction(e);
    Trace::setHook({});
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_EQ(traced[0], "[INFO] login pw=***");
}

TEST(ConsoleTargetTest, AcceptsEverythingOutputsNothing) {
    ConsoleCapture capture;
    ConsoleTarget target;
    // FATAL is chosen because SysPrintTarget writes it to both streams; here both files must stay
    // empty.
    auto e = entryAt(LogLevel::FATAL, "x");
    target.loggerFunction(e);
    target.clear();
    EXPECT_EQ(capture.out(), "");
    EXPECT_EQ(capture.err(), "");
}
