#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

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

class DerivedRecordingTarget : public RecordingTarget {
    using RecordingTarget::RecordingTarget;
};

class LoggerTest : public korvel::testing::VirtualTimeTest {
protected:
    void SetUp() override {
        VirtualTimeTest::SetUp();
        Logger::resetForTests();
    }
    void TearDown() override {
        Logger::resetForTests();
        VirtualTimeTest::TearDown();
    }
};

}  // namespace

TEST_F(LoggerTest, FacadeIsInertBeforeInit) {
    auto target = std::make_shared<RecordingTarget>();
    EXPECT_NO_THROW(Logger::fatal("lost"));
    EXPECT_EQ(Logger::addTarget(target), -1);
    EXPECT_EQ(Logger::count(), 0);
    EXPECT_FALSE(Logger::removeTarget(target));
    EXPECT_EQ(target->disposals, 0);
    EXPECT_FALSE(Logger::getTargetsByClass<RecordingTarget>().has_value());
}

TEST_F(LoggerTest, LevelFilteringPerLoggerAndPerTarget) {
    Logger::init(LogLevel::DEBUG);
    auto everything = std::make_shared<RecordingTarget>(LogLevel::VERBOSE);
    auto defaults = std::make_shared<RecordingTarget>();
    auto silent = std::make_shared<RecordingTarget>(LogLevel::NONE);
    Logger::addTarget(everything);
    Logger::addTarget(defaults);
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
    logger->info(Value());
    logger->warning("with data", Value::map({{"port", 22}}));
    logger->log("level zero", LogLevel::NONE);
    ASSERT_EQ(target->received.size(), 2u);
    const auto& first = target->received[0];
    EXPECT_EQ(first.message, "null");
    EXPECT_EQ(first.entity, "socket-7");
    EXPECT_TRUE(first.custom.isNull());
    EXPECT_FALSE(first.source.has_value());
    EXPECT_EQ(first.date.size(), 19u);
    EXPECT_EQ(first.date, formatLocalDate(first.time));
    EXPECT_EQ(target->received[1].custom.get("port").toInt(), 22);

    auto anonymous = Logger::create(LogLevel::VERBOSE);
    anonymous->addTarget(target);
    anonymous->info("x");
    EXPECT_FALSE(target->received.back().entity.has_value());
}

TEST_F(LoggerTest, SecondInitReplacesTheDefaultLogger) {
    Logger::init();
    auto before = std::make_shared<RecordingTarget>();
    Logger::addTarget(before);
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
    Logger::addTarget(a);
    Logger::addTarget(derived);
    Logger::info("twice");
    EXPECT_EQ(a->received.size(), 2u);

    auto exact = Logger::getTargetsByClass<RecordingTarget>();
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->size(), 2u);  // the subclass's instance does not match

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
    logger->dispose(true);
    logger->dispose(true);
    EXPECT_EQ(target->disposals, 1);
    try {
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
    EXPECT_EQ(Logger::count("x"), 1);
    EXPECT_EQ(Logger::count("x"), 2);
    Logger::countReset("x");
    EXPECT_EQ(Logger::count("x"), 1);
    EXPECT_EQ(target->received.back().message, "x: 1");

    Logger::timerLog();  // no timer: nothing
    Logger::timerStart();
    advance(1500);
    Logger::timerStart();  // running already: nothing, start kept
    Logger::timerLog();
    EXPECT_EQ(target->received.back().message, "[Timer:default] Elapsed time: 1500 ms");
    advance(12.5);
    Logger::timerStop();
    EXPECT_EQ(target->received.back().message, "[Timer:default] Stopped. Total elapsed time: 1512.5 ms");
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
    EXPECT_NE(text.find("\t\t(anonymous namespace).logTheStackFromAHelper\n"), std::string::npos) << text;
    const auto fileLine = text.find("LoggerTest.cpp:");
    ASSERT_NE(fileLine, std::string::npos) << text;
    EXPECT_EQ(text[text.rfind('\n', fileLine) + 1], '\t') << "a file position is one tab in";
    EXPECT_EQ(text.find("src/core/logging/"), std::string::npos) << "no line for the logger's own code:\n" << text;
    EXPECT_EQ(text.find("core::logging"), std::string::npos) << text;
}

TEST_F(LoggerTest, RedirectedTraceReadsLevelAndCustom) {
    Logger::init(LogLevel::VERBOSE, true);
    auto target = std::make_shared<RecordingTarget>(LogLevel::VERBOSE);
    Logger::addTarget(target);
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

TEST_F(LoggerTest, TraceLinesNameTheirFileWithinTheProject) {
    std::string file;
    Trace::setHook([&](const Value&, CallerPosition& position) { file = position.fileName; });
    Trace::trace("where");
    Trace::setHook({});
    EXPECT_EQ(file, "tests/core/logging/LoggerTest.cpp") << "not the build machine's folder";
    using platform::runtime::SourceLocation;
    EXPECT_STREQ(SourceLocation::projectRelative("/usr/include/c++/12/bits/stl_vector.h"),
                 "/usr/include/c++/12/bits/stl_vector.h")
        << "a file outside the project keeps its path";
    EXPECT_STREQ(SourceLocation::projectRelative(nullptr), "");
}

TEST_F(LoggerTest, FrameLoopBoundariesLogAtFatal) {
    Logger::init();
    auto target = std::make_shared<RecordingTarget>();
    Logger::addTarget(target);
    loop().scheduleAfter(10, [] { throw std::runtime_error("bad reply"); });
    advance(20);
    ASSERT_EQ(target->received.size(), 1u);
    EXPECT_EQ(target->received[0].level, LogLevel::FATAL);
    EXPECT_NE(target->received[0].message.find("bad reply"), std::string::npos);
}

TEST_F(LoggerTest, PlatformDiagnosticsBecomeEntriesOfTheirLevel) {
    using platform::runtime::DiagnosticLevel;
    Logger::init(LogLevel::DEBUG);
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
    EXPECT_EQ(target->output[0], " seven");
}
