/*
 * Exercises the logger from its static facade down to the targets, with recording targets in place
 * of consoles and files. A call on Logger or on a created instance becomes a LogEntry if the
 * logger's level lets it through, and is handed to the targets in list order; a target then
 * decides by its own level and enabled state what it outputs. The fixture gives its tests a fresh
 * CoreContext, so the default logger and the trace hook start out unset. Traces, platform
 * diagnostics and errors thrown in loop tasks are followed into the same kind of entries.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/logging/CoreContext.hpp"
#include "core/logging/Logger.hpp"
#include "core/logging/Trace.hpp"
#include "core/logging/targets/AbstractLoggerTarget.hpp"
#include "core/logging/targets/ConsoleTarget.hpp"
#include "core/logging/targets/FileTarget.hpp"
#include "platform/runtime/Diagnostics.hpp"
#include "support/VirtualTime.hpp"

using namespace core::logging;
using platform::runtime::Value;

namespace {

// Records every entry it is handed, whatever its own state, and what it would output.
class RecordingTarget : public targets::AbstractLoggerTarget {
public:
    using AbstractLoggerTarget::AbstractLoggerTarget;
    // received shows what the logger dispatched, output what this target's own level and switch
    // let through; comparing the two tells the two filters apart. The entry is stored as a copy,
    // since the reference is only lent for the call.
    void loggerFunction(LogEntry& entry) override {
        received.push_back(entry);
        if (accepts(entry)) output.push_back(textLine(entry));
    }
    void clear() override { ++clears; }
    void dispose() override { ++disposals; }
    std::vector<LogEntry> received;
    std::vector<std::string> output;
    int clears = 0;
    int disposals = 0;
};

// Adds nothing but a distinct type, for the lookup that matches the exact class and not its
// subclasses.
class DerivedRecordingTarget : public RecordingTarget {
    using RecordingTarget::RecordingTarget;
};

class LoggerTest : public korvel::testing::VirtualTimeTest {
protected:
    // The optional lets the context be built here, after the base's SetUp, instead of in the
    // constructor. As a member of the derived class it is destroyed after TearDown but before the
    // base object.
    void SetUp() override {
        VirtualTimeTest::SetUp();
        core_.emplace();
    }

private:
    std::optional<core::CoreContext> core_;
};

}  // namespace

// Without a default logger the facade answers with neutral values: -1 for an added target, 0 for a
// count, no list for a lookup by class.
TEST_F(LoggerTest, FacadeIsInertBeforeInit) {
    auto target = std::make_shared<RecordingTarget>();
    EXPECT_NO_THROW(Logger::fatal("lost"));
    EXPECT_EQ(Logger::addTarget(target), -1);
    EXPECT_EQ(Logger::count(), 0);
    EXPECT_FALSE(Logger::removeTarget(target));
    // With no logger, a failed removal leaves the target undisposed; once there is one, the
    // facade's removal disposes even a target it does not know.
    EXPECT_EQ(target->disposals, 0);
    EXPECT_FALSE(Logger::getTargetsByClass<RecordingTarget>().has_value());
}

TEST_F(LoggerTest, LevelFilteringPerLoggerAndPerTarget) {
    Logger::init(LogLevel::DEBUG);
    auto everything = std::make_shared<RecordingTarget>(LogLevel::VERBOSE);
    // A target made without a level stops after INFO, so of the five entries it receives it
    // outputs four.
    auto defaults = std::make_shared<RecordingTarget>();
    auto silent = std::make_shared<RecordingTarget>(LogLevel::NONE);
    Logger::addTarget(everything);
    Logger::addTarget(defaults);
    // addTarget returns the new number of targets, so the third one gives 3.
    EXPECT_EQ(Logger::addTarget(silent), 3);

    Logger::fatal("f");
    Logger::error("e");
    Logger::warning("w");
    Logger::info("i");
    Logger::debug("d");
    Logger::verbose("v");  // above the logger's level: no entry at all

    ASSERT_EQ(everything->received.size(), 5u);
    EXPECT_EQ(everything->received[4].level, LogLevel::DEBUG);
    EXPECT_EQ(everything->output.size(), 5u);
    // Every target receives each entry; its own level decides what it outputs.
    EXPECT_EQ(defaults->received.size(), 5u);
    EXPECT_EQ(defaults->output, (std::vector<std::string>{"[FATAL] f", "[ERROR] e", "[WARNING] w", "[INFO] i"}));
    EXPECT_EQ(silent->received.size(), 5u);
    EXPECT_TRUE(silent->output.empty());
}

TEST_F(LoggerTest, EntryFields) {
    auto logger = Logger::create(LogLevel::VERBOSE, "socket-7");
    auto target = std::make_shared<RecordingTarget>(LogLevel::VERBOSE);
    logger->addTarget(target);
    // A null message is logged as the text null rather than dropped.
    logger->info(Value());
    logger->warning("with data", Value::map({{"port", 22}}));
    // Logging at NONE makes no entry even on a logger at VERBOSE, so two of the three calls
    // arrive.
    logger->log("level zero", LogLevel::NONE);
    ASSERT_EQ(target->received.size(), 2u);
    const auto& first = target->received[0];
    EXPECT_EQ(first.message, "null");
    EXPECT_EQ(first.entity, "socket-7");
    EXPECT_TRUE(first.custom.isNull());
    EXPECT_FALSE(first.source.has_value());
    // A date and time to the second, such as 2024-03-05 14:07:09, takes 10 + 1 + 8 = 19
    // characters.
    EXPECT_EQ(first.date.size(), 19u);
    EXPECT_EQ(first.date, formatLocalDate(first.time));
    EXPECT_EQ(target->received[1].custom.get("port").toInt(), 22);

    // One target may serve two loggers. The entity comes from the logger, so the entry of an
    // unnamed one carries none.
    auto anonymous = Logger::create(LogLevel::VERBOSE);
    anonymous->addTarget(target);
    anonymous->info("x");
    EXPECT_FALSE(target->received.back().entity.has_value());
}

TEST_F(LoggerTest, SecondInitReplacesTheDefaultLogger) {
    Logger::init();
    auto before = std::make_shared<RecordingTarget>();
    Logger::addTarget(before);
    // The new logger starts with an empty target list: earlier targets are not carried over, and
    // the facade no longer reaches them.
    Logger::init();
    auto after = std::make_shared<RecordingTarget>();
    Logger::addTarget(after);
    Logger::info("x");
    EXPECT_TRUE(before->received.empty());
    EXPECT_EQ(after->received.size(), 1u);
}

TEST_F(LoggerTest, TargetListOperations) {
    Logger::init();
    auto a = std::make_shared<RecordingTarget>();
    auto derived = std::make_shared<DerivedRecordingTarget>();
    Logger::addTarget(a);
    // Adding a target twice lists it twice, and it then receives the same entry once for each
    // listing.
    Logger::addTarget(a);
    Logger::addTarget(derived);
    Logger::info("twice");
    EXPECT_EQ(a->received.size(), 2u);

    auto exact = Logger::getTargetsByClass<RecordingTarget>();
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->size(), 2u);  // the subclass's instance does not match

    // Takes out only one of the two listings, yet disposes the target at once. The other listing
    // still delivers, so the count goes from 2 to 3 below.
    EXPECT_TRUE(Logger::removeTarget(a));
    EXPECT_EQ(a->disposals, 1);
    Logger::info("once");
    EXPECT_EQ(a->received.size(), 3u);

    auto stranger = std::make_shared<RecordingTarget>();
    EXPECT_FALSE(Logger::removeTarget(stranger));
    EXPECT_EQ(stranger->disposals, 1);  // disposed all the same

    auto own = Logger::create();
    own->addTarget(stranger);
    EXPECT_TRUE(own->removeTarget(stranger));
    EXPECT_EQ(stranger->disposals, 1);  // an instance's removeTarget never disposes

    // Disabling stops the output, not the delivery: derived has received "twice", "once" and
    // "off", but has output only the first two.
    Logger::disableAllTargets();
    Logger::info("off");
    EXPECT_EQ(derived->received.size(), 3u);
    EXPECT_EQ(derived->output.size(), 2u);
    Logger::enableAllTargets();
    Logger::info("on");
    EXPECT_EQ(derived->output.size(), 3u);
    Logger::clear();
    EXPECT_EQ(derived->clears, 1);
}

TEST_F(LoggerTest, DisposedLoggerRaises) {
    auto logger = Logger::create(LogLevel::FATAL);
    auto target = std::make_shared<RecordingTarget>();
    logger->addTarget(target);
    // With true the targets are disposed along with the logger. The second call must do nothing,
    // or the target's count would reach 2.
    logger->dispose(true);
    logger->dispose(true);
    EXPECT_EQ(target->disposals, 1);
    try {
        // The disposed check comes before the level filter; in the other order an info call on a
        // logger at FATAL would return quietly.
        logger->info("dropped by level, raised all the same");
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "This LoggerImpl has been disposed");
    }
    EXPECT_THROW(logger->addTarget(target), std::logic_error);
}

TEST_F(LoggerTest, CountersAndTimers) {
    Logger::init();
    auto target = std::make_shared<RecordingTarget>();
    Logger::addTarget(target);
    // count returns the new value and logs it under its label; after countReset the next count
    // starts at 1 again.
    EXPECT_EQ(Logger::count("x"), 1);
    EXPECT_EQ(Logger::count("x"), 2);
    Logger::countReset("x");
    EXPECT_EQ(Logger::count("x"), 1);
    EXPECT_EQ(target->received.back().message, "x: 1");

    Logger::timerLog();  // no timer: nothing
    Logger::timerStart();
    advance(1500);
    // A restart here would make the next line read 0 ms. Keeping the first start gives 1500, and
    // the 12.5 added later make the 1512.5 reported at the stop.
    Logger::timerStart();  // running already: nothing, start kept
    Logger::timerLog();
    EXPECT_EQ(target->received.back().message, "[Timer:default] Elapsed time: 1500 ms");
    advance(12.5);
    Logger::timerStop();
    EXPECT_EQ(target->received.back().message, "[Timer:default] Stopped. Total elapsed time: 1512.5 ms");
    // Stopping also removes the timer, so a second stop has nothing to report and makes no entry.
    auto before = target->received.size();
    Logger::timerStop();
    EXPECT_EQ(target->received.size(), before);
}

TEST_F(LoggerTest, CallStackAtDebugWithoutLoggerFrames) {
    Logger::init(LogLevel::DEBUG);
    auto target = std::make_shared<RecordingTarget>(LogLevel::DEBUG);
    Logger::addTarget(target);
    Logger::callStack();
    ASSERT_EQ(target->received.size(), 1u);
    EXPECT_EQ(target->received[0].level, LogLevel::DEBUG);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(target->received[0].message.rfind("--- CallStack ---\n", 0), 0u);
    EXPECT_EQ(target->received[0].message.find("core::logging"), std::string::npos);
}

namespace {
// Internal linkage: it exports no symbol, and its frame must still be named.
__attribute__((noinline)) void logTheStackFromAHelper() {
    Logger::callStack();
    asm volatile("" ::: "memory");  // keeps the call from being a tail call
}
}  // namespace

TEST_F(LoggerTest, CallStackNamesEveryFrameWithItsSourceLine) {
    Logger::init(LogLevel::DEBUG);
    auto target = std::make_shared<RecordingTarget>(LogLevel::DEBUG);
    Logger::addTarget(target);
    logTheStackFromAHelper();
    ASSERT_EQ(target->received.size(), 1u);
    const std::string& text = target->received[0].message;
    // The layout has the function name two tabs in, and its file position on a line one tab in.
    EXPECT_NE(text.find("\t\t(anonymous namespace).logTheStackFromAHelper\n"), std::string::npos) << text;
    const auto fileLine = text.find("LoggerTest.cpp:");
    ASSERT_NE(fileLine, std::string::npos) << text;
    // Goes back from the file name to the nearest newline and looks at the character after it, the
    // first of that line. Without a newline, npos + 1 wraps to 0, which is the start of the text.
    EXPECT_EQ(text[text.rfind('\n', fileLine) + 1], '\t') << "a file position is one tab in";
    EXPECT_EQ(text.find("src/core/logging/"), std::string::npos) << "no line for the logger's own code:\n" << text;
    EXPECT_EQ(text.find("core::logging"), std::string::npos) << text;
}

TEST_F(LoggerTest, RedirectedTraceReadsLevelAndCustom) {
    Logger::init(LogLevel::VERBOSE, true);
    auto target = std::make_shared<RecordingTarget>(LogLevel::VERBOSE);
    Logger::addTarget(target);
    // A leading number in the list is taken as the level and the item after it as custom, so 2 and
    // "extra" split up. A list with only a text keeps the level at INFO and makes the text the
    // custom value.
    Trace::trace("a", platform::runtime::ValueList{2, "extra"});
    Trace::trace("b", platform::runtime::ValueList{"only"});
    Trace::trace("c");
    Trace::trace("d", platform::runtime::ValueList{9});  // above the logger's level
    ASSERT_EQ(target->received.size(), 3u);
    EXPECT_EQ(target->received[0].level, 2);
    EXPECT_EQ(target->received[0].custom, Value("extra"));
    EXPECT_EQ(target->received[1].level, LogLevel::INFO);
    EXPECT_EQ(target->received[1].custom, Value("only"));
    EXPECT_TRUE(target->received[2].custom.isNull());
}

TEST_F(LoggerTest, TraceSaysWhetherALineWouldReachAnyone) {
    // Whether a caller may leave a line unmade: exactly when the hook would drop it.
    struct Row {
        const char* story;
        std::function<void()> setUp;
        std::int32_t level;
        bool reads;
        // Set when the default logger is the one that reads the trace; only then can the row be
        // checked against real entries.
        bool intoTheLogger;
    };
    const std::vector<Row> rows{
        {"the default hook prints everything", [] {}, LogLevel::VERBOSE, true, false},
        {"a logger at DEBUG takes an INFO line", [] { Logger::init(LogLevel::DEBUG, true); }, LogLevel::INFO, true,
         true},
        {"a logger at WARNING drops it", [] { Logger::init(LogLevel::WARNING, true); }, LogLevel::INFO, false, true},
        {"but takes an ERROR line", [] { Logger::init(LogLevel::WARNING, true); }, LogLevel::ERROR, true, true},
        {"a logger switched off takes nothing", [] { Logger::init(LogLevel::NONE, true); }, LogLevel::FATAL, false,
         true},
        {"a logger without the redirection leaves the default hook", [] { Logger::init(LogLevel::NONE, false); },
         LogLevel::INFO, true, false},
        {"a hook of one's own reads everything", [] { Trace::setHook([](const Value&, CallerPosition&) {}); },
         LogLevel::VERBOSE, true, false},
    };
    for (const auto& row : rows) {
        // The rows install loggers and hooks that stay in force, so each starts from the reset
        // state; otherwise a row without a hook of its own would be judged by the one before.
        Logger::resetForTests();
        row.setUp();
        EXPECT_EQ(Trace::reads(row.level), row.reads) << row.story;
        if (!row.intoTheLogger) continue;
        // The hook agrees: a line that reads() says nobody takes leaves no entry.
        auto target = std::make_shared<RecordingTarget>(LogLevel::VERBOSE);
        // This target records whatever it is handed, so a missing entry is the doing of the
        // logger's level alone.
        Logger::addTarget(target);
        Trace::trace("line", platform::runtime::ValueList{row.level});
        EXPECT_EQ(target->received.size(), row.reads ? 1u : 0u) << row.story;
    }
    Logger::resetForTests();
    EXPECT_TRUE(Trace::reads(LogLevel::VERBOSE)) << "the default hook again";
}

TEST_F(LoggerTest, TraceLinesNameTheirFileWithinTheProject) {
    std::string file;
    // The hook captures file by reference and must not outlive it, so it is taken out again before
    // the test ends.
    Trace::setHook([&](const Value&, CallerPosition& position) { file = position.fileName; });
    Trace::trace("where");
    Trace::setHook({});
    EXPECT_EQ(file, "tests/core/logging/LoggerTest.cpp") << "not the build machine's folder";
    using platform::runtime::SourceLocation;
    EXPECT_STREQ(SourceLocation::projectRelative("/usr/include/c++/12/bits/stl_vector.h"),
                 "/usr/include/c++/12/bits/stl_vector.h")
        << "a file outside the project keeps its path";
    // Null gives an empty text and not a null pointer, so the result can be printed without a
    // check.
    EXPECT_STREQ(SourceLocation::projectRelative(nullptr), "");
}

TEST_F(LoggerTest, FrameLoopBoundariesLogAtFatal) {
    Logger::init();
    auto target = std::make_shared<RecordingTarget>();
    Logger::addTarget(target);
    // The task throws at 10 ms and advancing to 20 runs it. The exception has to be caught around
    // the task and logged; if it escaped from advance, the test would fail there.
    loop().scheduleAfter(10, [] { throw std::runtime_error("bad reply"); });
    advance(20);
    ASSERT_EQ(target->received.size(), 1u);
    EXPECT_EQ(target->received[0].level, LogLevel::FATAL);
    EXPECT_NE(target->received[0].message.find("bad reply"), std::string::npos);
}

TEST_F(LoggerTest, PlatformDiagnosticsBecomeEntriesOfTheirLevel) {
    using platform::runtime::DiagnosticLevel;
    Logger::init(LogLevel::DEBUG);
    // The default level is enough here: the checks read received, which holds the DEBUG row
    // although this target would not output it.
    auto target = std::make_shared<RecordingTarget>();
    Logger::addTarget(target);
    struct Case {
        const char* story;
        DiagnosticLevel level;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"a refused connection is a debug line", DiagnosticLevel::Debug, LogLevel::DEBUG},
        {"an informational note", DiagnosticLevel::Info, LogLevel::INFO},
        {"a missing picture is a warning", DiagnosticLevel::Warning, LogLevel::WARNING},
        {"a failed listener is an error", DiagnosticLevel::Error, LogLevel::ERROR},
    };
    // The story doubles as the message, so the entries can be matched to their rows by text as
    // well as by position.
    for (const Case& row : cases) platform::runtime::diagnostic(row.level, row.story);
    ASSERT_EQ(target->received.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(target->received[i].level, cases[i].expected) << cases[i].story;
        EXPECT_EQ(target->received[i].message, cases[i].story);
    }

    // Torn down with the logger: later diagnostics no longer reach its targets.
    Logger::resetForTests();
    platform::runtime::diagnosticDebug("after the logger went");
    EXPECT_EQ(target->received.size(), std::size(cases));
}

// RecordingTarget appends without a lock, so the test relies on the logger handing over one entry
// at a time. Four threads with 500 lines each make 2000; a lost line would show in the size and a
// damaged start in the prefix check. The order between threads is left open.
TEST_F(LoggerTest, ThreadsLogWholeEntries) {
    Logger::init();
    auto target = std::make_shared<RecordingTarget>();
    Logger::addTarget(target);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 500; ++i) Logger::info("thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    }
    for (auto& th : threads) th.join();
    ASSERT_EQ(target->output.size(), 2000u);
    for (const auto& line : target->output) EXPECT_EQ(line.rfind("[INFO] thread ", 0), 0u) << line;
}

TEST_F(LoggerTest, LevelComparisons) {
    EXPECT_TRUE(LogLevel::gt(LogLevel::VERBOSE, LogLevel::DEBUG));
    // Levels are plain numbers, so values without a name, such as 7 or -1, compare like the named
    // ones.
    EXPECT_TRUE(LogLevel::gte(7, 7));
    EXPECT_TRUE(LogLevel::lt(LogLevel::FATAL, LogLevel::ERROR));
    EXPECT_TRUE(LogLevel::lte(-1, 0));
    EXPECT_EQ(LogLevel::tag(7), "");
    // A logger at 9 passes every level up to 9.
    auto logger = Logger::create(9);
    auto target = std::make_shared<RecordingTarget>(9);
    logger->addTarget(target);
    logger->log("seven", 7);
    logger->log("ten", 10);
    ASSERT_EQ(target->output.size(), 1u);
    // Level 7 has an empty tag, but the blank that follows a tag stays, hence the leading space.
    EXPECT_EQ(target->output[0], " seven");
}

// Texts reach the targets without a copy, every other value by its text form: each kind of
// message must read as it always has.
TEST_F(LoggerTest, EveryKindOfMessageReadsAsItsText) {
    auto logger = Logger::create(LogLevel::VERBOSE);
    auto target = std::make_shared<RecordingTarget>(LogLevel::VERBOSE);
    logger->addTarget(target);
    const std::string kept = "kept text";
    // The view covers 6 characters and ends inside its literal, with no terminator behind it. Code
    // that read on to the next zero would log the whole literal.
    const std::string_view view = std::string_view("a view of more").substr(0, 6);
    struct Case {
        const char* story;
        std::function<void()> log;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a text the caller keeps", [&] { logger->info(kept); }, "kept text"},
        {"a text made for the call", [&] { logger->info(kept + " and more"); }, "kept text and more"},
        {"a literal", [&] { logger->info("literal"); }, "literal"},
        {"a part of a text", [&] { logger->info(view); }, "a view"},
        {"a text value", [&] { logger->info(Value("in a value")); }, "in a value"},
        {"a number", [&] { logger->info(42); }, "42"},
        {"a fraction", [&] { logger->info(1.5); }, "1.5"},
        {"a switch", [&] { logger->info(true); }, "true"},
        {"nothing", [&] { logger->info(nullptr); }, "null"},
        {"an absent text", [&] { logger->info(std::optional<std::string>()); }, "null"},
        {"a present text", [&] { logger->info(std::optional<std::string>("there")); }, "there"},
        {"a list",
         [&] {
             logger->info(Value::list({1, "b"}));
         },
         Value::list({1, "b"}).toString()},
        {"through the facade",
         [&] {
             Logger::init(LogLevel::VERBOSE);
             // The shared target is listed with the default logger too, so the loop's look at the
             // last entry works for this row as well.
             Logger::addTarget(target);
             Logger::warning(kept);
         },
         "kept text"},
    };
    for (const auto& c : cases) {
        // The row logs only now, so the last entry received is the one that belongs to it.
        c.log();
        ASSERT_FALSE(target->received.empty()) << c.story;
        EXPECT_EQ(target->received.back().message, c.message) << c.story;
    }
}

// A target may change its logger's targets while it handles an entry: the list being walked
// stays whole for the rest of that entry, and the change shows from the next one.
TEST_F(LoggerTest, TargetThatChangesTheTargetsWhileHandlingAnEntry) {
    auto logger = Logger::create(LogLevel::VERBOSE);
    auto before = std::make_shared<RecordingTarget>(LogLevel::VERBOSE);
    auto after = std::make_shared<RecordingTarget>(LogLevel::VERBOSE);
    auto late = std::make_shared<RecordingTarget>(LogLevel::VERBOSE);
    class Changing : public RecordingTarget {
    public:
        using RecordingTarget::RecordingTarget;
        std::function<void()> change;
        void loggerFunction(LogEntry& entry) override {
            RecordingTarget::loggerFunction(entry);
            // exchange empties change before it runs, so it runs once; an entry that came back
            // here during the run would not start it again.
            if (auto run = std::exchange(change, {})) run();
        }
    };
    auto changing = std::make_shared<Changing>(LogLevel::VERBOSE);
    // The order of the list matters: before is served ahead of the change, after behind it, which
    // lets the test see both sides of the same dispatch.
    logger->addTarget(before);
    logger->addTarget(changing);
    logger->addTarget(after);
    // Several changes inside one entry, the changing target itself taken out among them.
    changing->change = [&] {
        logger->removeTarget(changing);
        logger->addTarget(late);
        logger->removeTarget(before);
        // This inner entry walks the new list of after and late, while the outer walk still holds
        // before, changing and after. So after receives it ahead of "first", and late never sees
        // "first" at all.
        logger->info("logged by a target");
    };
    logger->info("first");
    logger->info("second");
    const auto messages = [](const RecordingTarget& t) {
        std::vector<std::string> out;
        for (const auto& e : t.received) out.push_back(e.message);
        return out;
    };
    EXPECT_EQ(messages(*before), (std::vector<std::string>{"first"}));
    EXPECT_EQ(messages(*changing), (std::vector<std::string>{"first"}));
    EXPECT_EQ(messages(*after), (std::vector<std::string>{"logged by a target", "first", "second"}));
    EXPECT_EQ(messages(*late), (std::vector<std::string>{"logged by a target", "second"}));

    // Disposed from inside a dispatch: the entry still reaches the rest of the list.
    auto fresh = Logger::create(LogLevel::VERBOSE);
    // changing was taken out through an instance's removeTarget, which does not dispose, so it can
    // be listed again here.
    fresh->addTarget(changing);
    fresh->addTarget(after);
    changing->change = [&] { fresh->dispose(); };
    fresh->info("last");
    EXPECT_EQ(messages(*after).back(), "last");
    // The disposal was carried out in the middle of the entry and holds from the next call on.
    EXPECT_THROW(fresh->info("after"), std::logic_error);
}
