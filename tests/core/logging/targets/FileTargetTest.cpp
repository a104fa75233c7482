/*
 * Runs the file targets against a real temporary folder and compares what ends up on disk.
 * Starting a target first rotates: an existing log is copied under a stamped name, surplus copies
 * are pruned, and the current file is emptied unless clearLogFile is false. Entries are then
 * filtered, formatted and written, some by way of a buffer or a writer thread, which is why
 * several tests flush before they read. The helpers read, age, list and count files, so that the
 * tests need not depend on folder order.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/logging/LoggerImpl.hpp"
#include "core/logging/targets/FileStreamTarget.hpp"
#include "core/logging/targets/FileTarget.hpp"
#include "support/TempDir.hpp"

using namespace core::logging;
using namespace core::logging::targets;
namespace fs = std::filesystem;
using platform::runtime::Value;

namespace {

std::string readFile(const fs::path& p) {
    // Binary mode leaves the line ends as they were written. A missing file reads as an empty
    // text, so an empty result does not prove that the file exists.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& p, const std::string& text, int ageSeconds = 0) {
    std::ofstream(p, std::ios::binary) << text;
    // The stream above is a temporary and closes at the end of its statement, so the write is
    // finished before the time is set back and cannot renew it.
    if (ageSeconds) fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
}

std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // directory_iterator promises no order; sorting makes the whole list comparable.
    std::sort(names.begin(), names.end());
    return names;
}

std::size_t countPrefixed(const fs::path& dir, const std::string& prefix) {
    std::size_t n = 0;
    for (const auto& name : namesIn(dir)) n += name.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

LogEntry entryAt(int level, std::string message) {
    LogEntry e;
    e.message = std::move(message);
    // Time and date name the same moment in UTC. The date is set as a text, so the expected lines
    // do not depend on the time zone of the machine.
    e.time = 1709647629000.0;
    e.date = "2024-03-05 14:07:09";
    e.level = level;
    return e;
}

}  // namespace

TEST(FileTargetTest, LineLayout) {
    korvel::testing::TempDir dir;
    auto target = std::make_shared<FileTarget>(dir.path().string(),
                                               FileTargetOptions{.logLevel = LogLevel::VERBOSE, .printTime = true});
    target->addFilter("secret", "***");
    target->addFilter("secret", "[hidden]");  // the second replacement wins

    auto plain = entryAt(LogLevel::INFO, "hello");
    auto full = entryAt(LogLevel::ERROR, "the secret word");
    full.entity = "sock";
    full.source = "Main.cpp:12";
    // In the text layout the filters act on the message and not on custom, so the word stays
    // readable here.
    full.custom = Value("secret stays");
    auto untagged = entryAt(LogLevel::INFO, "no level");
    // An absent level leaves out the whole tag, brackets included.
    untagged.level.reset();
    for (auto* e : {&plain, &full, &untagged}) target->loggerFunction(*e);
    target->flush();

    EXPECT_EQ(readFile(target->currentLogFilePath()),
              "[2024-03-05 14:07:09][INFO] hello\n"
              "[2024-03-05 14:07:09][sock][ERROR][Main.cpp:12] the [hidden] word [Custom: secret stays]\n"
              "[2024-03-05 14:07:09] no level\n");
}

// The buffer is shared by the threads that log and the one that flushes it (the background
// flusher, or a caller of flush()): every line reaches the file whole, each thread's in order.
TEST(FileTargetTest, ThreadsThatLogAndAFlushWriteWholeLines) {
    korvel::testing::TempDir dir;
    auto target = std::make_shared<FileTarget>(dir.path().string(), FileTargetOptions{.logLevel = LogLevel::DEBUG});
    auto logger = std::make_shared<LoggerImpl>(LogLevel::DEBUG);
    logger->addTarget(target);
    constexpr int kThreads = 4, kLines = 1500;
    std::atomic<bool> done{false};
    // Flushes without a pause, to meet the logging threads in the middle of their work as often as
    // possible.
    std::thread flusher([&] {
        while (!done) target->flush();
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i) logger->debug("t" + std::to_string(t) + " n" + std::to_string(i));
        });
    }
    for (auto& th : threads) th.join();
    done = true;
    flusher.join();
    // Lines added after the flusher's last round may still be in the buffer; this brings them out
    // before the file is read.
    target->flush();

    std::istringstream lines(readFile(target->currentLogFilePath()));
    // next[t] is the number expected from thread t. Lines of different threads may mix, but the
    // numbers of one must run 0, 1, 2 without a gap.
    std::vector<int> next(kThreads, 0);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        int t = -1, n = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "[DEBUG] t%d n%d", &t, &n), 2) << line;
        ASSERT_TRUE(t >= 0 && t < kThreads) << line;
        EXPECT_EQ(n, next[t]++) << line;
        // sscanf is satisfied after the second number, so only this comparison notices extra text
        // behind it.
        EXPECT_EQ(line, "[DEBUG] t" + std::to_string(t) + " n" + std::to_string(n));
    }
    EXPECT_EQ(count, kThreads * kLines);
}

TEST(FileTargetTest, LevelAndEnabledTests) {
    korvel::testing::TempDir dir;
    auto target = std::make_shared<FileTarget>(dir.path().string());
    // The default level passes FATAL and INFO and stops DEBUG and VERBOSE. The number in the text
    // shows which came through: 1 and 4.
    for (int level : {LogLevel::FATAL, LogLevel::INFO, LogLevel::DEBUG, LogLevel::VERBOSE}) {
        auto e = entryAt(level, "l" + std::to_string(level));
        target->loggerFunction(e);
    }
    target->setEnabled(false);
    auto off = entryAt(LogLevel::FATAL, "off");
    target->loggerFunction(off);
    // No flush is needed before the read, because dispose leaves the accepted lines in the file.
    target->dispose();
    EXPECT_EQ(readFile(target->currentLogFilePath()), "[FATAL] l1\n[INFO] l4\n");
}

TEST(FileTargetTest, MachineReadableFiltersTheSharedEntry) {
    korvel::testing::TempDir dir;
    auto first = std::make_shared<FileTarget>(dir.path().string(),
                                              FileTargetOptions{.filename = "a.txt", .machineReadable = true});
    auto second = std::make_shared<FileTarget>(dir.path().string(),
                                               FileTargetOptions{.filename = "b.txt", .machineReadable = true});
    // Filtering changes the entry itself, which both targets are given: the first turns a into b,
    // and only then does the second find a b to turn into c. Called the other way round, the
    // second would write a.
    first->addFilter("a", "b");
    second->addFilter("b", "c");
    auto e = entryAt(LogLevel::INFO, "a");
    e.custom = Value::map({{"n", 1}});
    first->loggerFunction(e);
    second->loggerFunction(e);
    auto a = Value::parseJson(readFile(dir / "a.txt"));
    auto b = Value::parseJson(readFile(dir / "b.txt"));
    EXPECT_EQ(a.get("message"), Value("b"));
    EXPECT_EQ(b.get("message"), Value("c"));  // the second saw the first one's filtering
    EXPECT_EQ(a.get("level"), Value(4));
    EXPECT_EQ(a.get("custom").get("n"), Value(1));
    EXPECT_EQ(a.get("date"), Value("2024-03-05 14:07:09"));
}

TEST(FileTargetTest, FirstStartInAnEmptyFolder) {
    korvel::testing::TempDir dir;
    auto logs = dir / "logs";
    FileTarget target(logs.string(), {.logLevel = LogLevel::DEBUG, .printTime = true});
    // Without a previous run there is neither a stamped copy nor a last.txt.
    EXPECT_EQ(namesIn(logs), std::vector<std::string>{"current.txt"});
    EXPECT_EQ(fs::file_size(logs / "current.txt"), 0u);
    // The target makes the folder itself and opens it to its owner alone.
    EXPECT_EQ(fs::status(logs).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(FileTargetTest, RotationKeepsNineCopiesAndWritesLast) {
    korvel::testing::TempDir dir;
    for (int i = 0; i < 10; ++i) {
        // The ages run from 1000 seconds for copy 0 down to 910 for copy 9, so names and file
        // times agree on which is oldest.
        writeFile(dir / ("current-2024-01-0" + std::to_string(i) + "-00-00-00.txt"), "old " + std::to_string(i),
                  1000 - i * 10);
    }
    writeFile(dir / "current.txt", "previous run\n", 5);
    // Two near misses that the pruning must leave alone: neither ends in .txt, and this one lacks
    // the hyphen as well.
    writeFile(dir / "currentXbackup_txt", "unrelated");
    writeFile(dir / "current-notes_txt", "unrelated");

    FileTarget target(dir.path().string());
    // Ten old copies and the new one make eleven; keeping nine removes two, which leaves eight of
    // the old.
    EXPECT_EQ(countPrefixed(dir.path(), "current-2024-01-0"), 8u);  // the two oldest went
    EXPECT_FALSE(fs::exists(dir / "current-2024-01-00-00-00-00.txt"));
    EXPECT_FALSE(fs::exists(dir / "current-2024-01-01-00-00-00.txt"));
    EXPECT_EQ(countPrefixed(dir.path(), "current-"), 10u);  // 9 copies and the unrelated file
    EXPECT_EQ(readFile(dir / "last.txt"), "previous run\n");
    EXPECT_EQ(fs::file_size(dir / "current.txt"), 0u);
    EXPECT_TRUE(fs::exists(dir / "currentXbackup_txt"));
    EXPECT_TRUE(fs::exists(dir / "current-notes_txt"));
}

TEST(FileTargetTest, CrashLogKeepsFatalOnlyAndSurvivesStarts) {
    korvel::testing::TempDir dir;
    auto logs = (dir / "logs").string();
    const FileTargetOptions currentOptions{.logLevel = LogLevel::DEBUG, .printTime = true};
    // Zero log files means that no stamped copy is kept, while clearLogFile = false lets the file
    // itself grow over several starts.
    const FileTargetOptions crashOptions{.filename = "crash.txt",
                                         .numLogFiles = 0,
                                         .logLevel = LogLevel::FATAL,
                                         .printTime = true,
                                         .clearLogFile = false};
    {
        auto logger = std::make_shared<LoggerImpl>(LogLevel::DEBUG);
        auto current = std::make_shared<FileTarget>(logs, currentOptions);
        auto crash = std::make_shared<FileTarget>(logs, crashOptions);
        logger->addTarget(current);
        logger->addTarget(crash);
        logger->debug("d");
        logger->error("e");
        logger->fatal("f");
        // Only the current log is flushed by hand; the crash log's line has to be in its file once
        // the scope has ended.
        current->flush();
    }
    auto crashText = readFile(dir / "logs" / "crash.txt");
    EXPECT_NE(crashText.find("[FATAL] f"), std::string::npos);
    EXPECT_EQ(crashText.find("[ERROR]"), std::string::npos);
    EXPECT_EQ(crashText.find("[DEBUG]"), std::string::npos);

    // The next start: the crash log stays (and grows), its stamped copies are pruned at once.
    FileTarget current(logs, currentOptions);
    FileTarget crash(logs, crashOptions);
    EXPECT_EQ(readFile(dir / "logs" / "crash.txt"), crashText);
    EXPECT_EQ(countPrefixed(dir / "logs", "crash-"), 0u);
    EXPECT_EQ(countPrefixed(dir / "logs", "current-"), 1u);
    // last.txt has to come from current.txt. The crash log starts second and holds no DEBUG line,
    // so this would fail if it replaced that copy.
    auto last = readFile(dir / "logs" / "last.txt");
    EXPECT_NE(last.find("[DEBUG] d"), std::string::npos);
}

TEST(FileTargetTest, StemIsMatchedLiterally) {
    korvel::testing::TempDir dir;
    // "a.b" as a pattern would also match "aXb"; the copies of "aXb.txt" must survive.
    for (int i = 0; i < 3; ++i) writeFile(dir / ("aXb-old" + std::to_string(i) + ".txt"), "keep", 100);
    writeFile(dir / "a.b.log", "previous", 50);
    // With zero copies to keep, each match is pruned, so a stem read as a pattern would cost the
    // three aXb files.
    FileTarget target(dir.path().string(), {.filename = "a.b.log", .numLogFiles = 0});
    EXPECT_EQ(countPrefixed(dir.path(), "aXb-old"), 3u);
    EXPECT_EQ(countPrefixed(dir.path(), "a.b-"), 0u);  // its own copy, ".txt" in place of ".log", pruned
}

TEST(FileTargetTest, NoClearKeepsGrowingAndStillCopies) {
    korvel::testing::TempDir dir;
    const FileTargetOptions growing{.filename = "x.txt", .clearLogFile = false};
    {
        // The inner scope plays the first run: its target is gone before the second one starts on
        // the same file.
        auto t = std::make_shared<FileTarget>(dir.path().string(), growing);
        auto e = entryAt(LogLevel::INFO, "one");
        t->loggerFunction(e);
    }
    auto t = std::make_shared<FileTarget>(dir.path().string(), growing);
    auto e = entryAt(LogLevel::INFO, "two");
    t->loggerFunction(e);
    t->flush();
    EXPECT_EQ(readFile(dir / "x.txt"), "[INFO] one\n[INFO] two\n");
    // Keeping the content does not switch the rotation off: the second start still makes its
    // stamped copy.
    EXPECT_EQ(countPrefixed(dir.path(), "x-"), 1u);
    // clearLogFile concerns only the start; an explicit clear empties the file all the same.
    t->clear();
    EXPECT_EQ(fs::file_size(dir / "x.txt"), 0u);
}

TEST(FileTargetTest, UnwritableFileDropsEntriesSilently) {
    korvel::testing::TempDir dir;
    auto t = std::make_shared<FileTarget>(
        dir.path().string(), FileTargetOptions{.filename = "x.txt", .numLogFiles = 0, .clearLogFile = false});
    fs::remove(dir / "x.txt");
    fs::create_directory(dir / "x.txt");  // a folder where the file should be
    auto e = entryAt(LogLevel::ERROR, "lost");
    EXPECT_NO_THROW(t->loggerFunction(e));
    fs::remove(dir / "x.txt");
    auto next = entryAt(LogLevel::ERROR, "kept");
    t->loggerFunction(next);
    // The failed entry was dropped and not kept for a later try, so the file holds only the second
    // one.
    EXPECT_EQ(readFile(dir / "x.txt"), "[ERROR] kept\n");
}

TEST(FileTargetTest, FailingToStartTheCurrentFileThrows) {
    korvel::testing::TempDir dir;
    // The subfolder does not exist, so the current file cannot be created, and the constructor
    // lets that failure out.
    EXPECT_THROW(FileTarget(dir.path().string(), {.filename = "missing/current.txt"}), std::exception);
    // The file-stream variant never fails on the file system.
    EXPECT_NO_THROW(FileStreamTarget(dir.path().string(), {.filename = "missing/current.txt"}));
}

TEST(FileTargetTest, WriterThreadWritesEachTargetsOwnFile) {
    korvel::testing::TempDir dir;
    auto a = std::make_shared<FileTarget>(dir.path().string(),
                                          FileTargetOptions{.filename = "a.txt", .numLogFiles = 0, .useThread = true});
    auto b = std::make_shared<FileTarget>(dir.path().string(),
                                          FileTargetOptions{.filename = "b.txt", .numLogFiles = 0, .useThread = true});
    auto logger = std::make_shared<LoggerImpl>();
    logger->addTarget(a);
    logger->addTarget(b);
    for (int i = 0; i < 50; ++i) logger->info("line " + std::to_string(i));
    // Writes what the writer thread has not yet written, on this thread, in queue order.
    FileTarget::flushAll();
    auto text = readFile(dir / "a.txt");
    // Both targets got the same entries in the same order, so a line written to the wrong file
    // would make the two texts differ.
    EXPECT_EQ(text, readFile(dir / "b.txt"));
    EXPECT_EQ(text.rfind("[INFO] line 0\n", 0), 0u);
    EXPECT_NE(text.find("[INFO] line 49\n"), std::string::npos);
}

// The mask keeps the read, write and execute bits and drops special ones such as set-user-ID, so
// modes can be compared directly.
fs::perms modeOf(const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; }

TEST(FileTargetTest, EveryLogFileIsPrivateToTheUser) {
    korvel::testing::TempDir dir;
    // An older run left its log readable by everyone; the rotation copies it twice.
    writeFile(dir / "current.txt", "host 203.0.113.5 user ada\n", 5);
    fs::permissions(dir / "current.txt",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    // Starting the target copies the world-readable file to a stamped name and to last.txt.
    // Copying a file can carry its mode along, so both copies need a check of their own.
    auto target = std::make_shared<FileTarget>(dir.path().string());
    auto e = entryAt(LogLevel::ERROR, "written");
    target->loggerFunction(e);
    auto streamTarget = std::make_shared<FileStreamTarget>(dir.path().string(), FileTargetOptions{.filename = "s.txt"});
    streamTarget->loggerFunction(e);

    fs::path stampedCopy;
    for (const auto& name : namesIn(dir.path())) {
        // The stamp depends on the time of the run, so the copy is found by its prefix. If none
        // was made, the path stays empty and the existence check below fails.
        if (name.rfind("current-", 0) == 0) stampedCopy = dir / name;
    }
    const auto privateMode = fs::perms::owner_read | fs::perms::owner_write;
    struct Case {
        const char* story;
        fs::path file;
    };
    for (const Case& row : {
             Case{"the current file, started afresh", dir / "current.txt"},
             Case{"the stamped copy of a file that was world-readable", stampedCopy},
             Case{"last.txt, copied from that copy", dir / "last.txt"},
             Case{"the file-stream target's file", dir / "s.txt"},
         }) {
        ASSERT_TRUE(fs::exists(row.file)) << row.story << ": " << row.file;
        EXPECT_EQ(modeOf(row.file), privateMode) << row.story;
    }
    target->clear();
    EXPECT_EQ(modeOf(dir / "current.txt"), privateMode) << "clearing recreates the file";
}

TEST(FileStreamTargetTest, RotationStartsNoCurrentFile) {
    korvel::testing::TempDir dir;
    writeFile(dir / "current.txt", "previous", 10);
    auto t = std::make_shared<FileStreamTarget>(dir.path().string());
    // This target leaves the current file to be created by the first entry, while its rotation has
    // already moved the old one to last.txt.
    EXPECT_FALSE(fs::exists(dir / "current.txt"));
    EXPECT_EQ(readFile(dir / "last.txt"), "previous");
    auto e = entryAt(LogLevel::INFO, "first");
    t->loggerFunction(e);
    EXPECT_EQ(readFile(dir / "current.txt"), "[INFO] first\n");  // written at once
}
