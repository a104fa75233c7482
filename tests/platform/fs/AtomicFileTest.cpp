// The temporary files that interrupted writes leave behind, and the sweep that removes them: only
// those, never through a link, never another user's, never one a write of this process still
// uses.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs/AtomicFile.hpp"
#include "platform/fs/IOError.hpp"
#include "platform/sys/ChildProcess.hpp"
#include "support/TempDir.hpp"

namespace {

namespace stdfs = std::filesystem;
using korvel::testing::TempDir;
using platform::fs::AtomicFile;

// Carries the folder to the child process and also marks it as the child: without this variable
// the endless writer test skips itself in a normal run.
constexpr const char* WRITER_FOLDER = "KORVEL_ATOMIC_WRITER_FOLDER";

// A file that cannot be opened reads as empty text, which the sweep test relies on when the target
// was never written.
std::string readText(const stdfs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates missing parent folders first. The stream is a temporary that closes at the end of its
// statement, so the content is written out on return.
void plant(const stdfs::path& path, const std::string& text = "planted") {
    stdfs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> temporariesIn(const stdfs::path& folder) {
    std::vector<std::string> names;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception. Only names are looked at, so a file renamed away during the listing does no harm.
    std::error_code ec;
    for (const auto& entry : stdfs::directory_iterator(folder, ec))
        if (AtomicFile::isTemporaryName(entry.path().filename().string())) names.push_back(entry.path().filename());
    return names;
}

// The form is a dot, a target name that is not empty, ".tmp-" and exactly six letters or digits.
// In "..tmp-a1B2c3" the first dot is the leading one and the second belongs to the marker, which
// leaves no name between them.
TEST(AtomicFileNames, OnlyTheExactFormOfATemporaryFileCounts) {
    struct Case {
        const char* name;
        bool temporary;
        const char* story;
    };
    const Case cases[] = {
        {".preferences.zelu.tmp-a1B2c3", true, "what a write of preferences.zelu makes"},
        {".Main-03-15-2024.zelq.tmp-ZZZZZZ", true, "a downloaded list's"},
        {"..hidden.tmp-abcdef", true, "a target whose own name starts with a dot"},
        {"preferences.zelu.tmp-a1B2c3", false, "no leading dot"},
        {"..tmp-a1B2c3", false, "no target name"},
        {".x.tmp-a1B2c", false, "five letters"},
        {".x.tmp-a1B2c3d", false, "seven letters"},
        {".x.tmp-a1B-c3", false, "a character the unique-name call never uses"},
        {".x.zelq.tmp.a1B2c3", false, "a dot where the hyphen goes"},
        {".x.zelq.TMP-a1B2c3", false, "the marker in capitals"},
        {"", false, "nothing"},
    };
    for (const auto& c : cases) EXPECT_EQ(AtomicFile::isTemporaryName(c.name), c.temporary) << c.story;
}

// Run in a child by the test below: replaces one large file for ever, until it is killed.
TEST(AtomicFileCrashWriter, ReplacesInALoopUntilKilled) {
    const char* folder = std::getenv(WRITER_FOLDER);
    if (!folder) GTEST_SKIP() << "runs only as the child of the sweep test";
    // Megabytes of content keep each write going long enough for a kill to land inside it. Each
    // version repeats a single letter, so a mixture of the two can be recognised.
    const std::string texts[2] = {std::string(3 << 20, 'a'), std::string(2 << 20, 'b')};
    for (unsigned long i = 0;; ++i) AtomicFile::replace(std::string(folder) + "/list.zelq", texts[i % 2]);
}

class StaleTemporaries : public ::testing::Test {
protected:
    // A writer killed in the middle of a write, as often as it takes for one to leave its
    // temporary file behind (a kill between the rename and the next write leaves none).
    std::string temporaryOfAKilledWriter() {
        const stdfs::path folder = storage / "korvelUser";
        stdfs::create_directories(folder);
        for (int round = 0; round < 50; ++round) {
            platform::sys::ChildProcess child;
            ::setenv(WRITER_FOLDER, folder.c_str(), 1);
            // Starts this same test program again, filtered down to the writer. The child inherits
            // the variable set just before, and it is unset afterwards so that this process does
            // not pass for a child itself.
            child = platform::sys::ChildProcess::spawn(
                {"/proc/self/exe", "--gtest_filter=AtomicFileCrashWriter.ReplacesInALoopUntilKilled"},
                {.input = platform::sys::StreamMode::Null,
                 .output = platform::sys::StreamMode::Null,
                 .error = platform::sys::StreamMode::Null,
                 .workingDirectory = std::nullopt});
            ::unsetenv(WRITER_FOLDER);
            // Until the child is inside a write (bounded, in case it never gets there).
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            // A temporary name in the folder means that the child is in the middle of a write.
            // When the time runs out the child is killed all the same.
            while (temporariesIn(folder).empty() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ::kill(child.pid, SIGKILL);
            // Waiting makes sure the child is gone before the folder is listed, so the listing can
            // no longer change, and it leaves no zombie behind.
            int status = 0;
            ::waitpid(child.pid, &status, 0);
            EXPECT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself";
            const auto left = temporariesIn(folder);
            // Earlier rounds left nothing, or they would have returned, and the writer makes one
            // write at a time. So there is a single leftover, and the count in the sweep test
            // builds on that. The result is a bare name, not a path.
            if (!left.empty()) return left.front();
        }
        ADD_FAILURE() << "no kill in 50 landed inside a write";
        return {};
    }

    TempDir home;
    TempDir outside;
    // Initialised from home, which must therefore stay declared above it. The folder itself is not
    // created here, because one test puts a link in its place.
    stdfs::path storage = home.path() / "korvel";
};

TEST_F(StaleTemporaries, ASweepRemovesWhatKilledWritesLeftAndNothingElse) {
    const std::string killed = temporaryOfAKilledWriter();
    ASSERT_FALSE(killed.empty());
    const auto user = storage / "korvelUser";
    // Absent when the kill came within the first write.
    const bool targetWritten = stdfs::exists(user / "list.zelq");
    const std::string whole = readText(user / "list.zelq");
    // Every character must equal the first, since a mixture of two versions would hold both
    // letters. The check for empty text comes first because front() needs at least one character.
    ASSERT_TRUE(whole.empty() || whole.find_first_not_of(whole.front()) == std::string::npos)
        << "the target is one whole version";

    plant(storage / ".preferences.zelu.tmp-Ab12Cd", "full content, enciphered passwords included");
    plant(storage / "sharedObjects" / ".korvelSO.json.tmp-zz99ZZ");
    plant(outside.path() / "secret.txt", "another program's file");
    // The name has the right form, but inside the storage folder it can be reached only through
    // the link made below.
    plant(outside.path() / ".other.zelq.tmp-AAAAAA", "behind a linked folder");
    stdfs::create_symlink(outside.path() / "secret.txt", user / ".link.zelq.tmp-BBBBBB");
    stdfs::create_directory_symlink(outside.path(), user / "linked");
    stdfs::create_directories(user / ".folder.tmp-CCCCCC");
    // The link, the folder and the pipe all carry names of the right form, so the sweep has to
    // tell them from regular files by their type.
    ASSERT_EQ(::mkfifo((user / ".fifo.tmp-DDDDDD").c_str(), 0600), 0);
    // Each breaks one rule of the form: no leading dot, five letters instead of six, a dot in
    // place of the hyphen.
    const std::vector<std::string> nearNames{"list.zelq.tmp-EEEEEE", ".list.zelq.tmp-EEEEE", ".list.zelq.tmp.EEEEEE"};
    for (const auto& name : nearNames) plant(user / name);
    // Another user's file is told apart only where this test may give one away (as root).
    const auto foreign = user / ".foreign.zelq.tmp-FFFFFF";
    plant(foreign);
    // Giving a file away takes privileges. If it fails, the file still belongs to this user and is
    // an ordinary leftover that the sweep is expected to remove.
    const bool foreignOwned = ::chown(foreign.c_str(), 4242, 4242) == 0;

    // A write of this process going on meanwhile.
    AtomicFile running((user / "running.zelq").string());
    // Not committed until after the sweep, so its temporary file exists meanwhile under a name of
    // the same form; the name alone cannot tell it from a leftover.
    running.write(std::string("in progress"));

    const auto sweep = AtomicFile::removeStaleTemporaries(storage.string());
    EXPECT_TRUE(sweep.problems.empty()) << sweep.problems.front();
    // Three are the killed writer's file, the one in the storage folder and the one in
    // sharedObjects. The file meant for another user makes a fourth when it could not be given
    // away.
    EXPECT_EQ(sweep.removed, 3u + (foreignOwned ? 0u : 1u));

    struct Row {
        stdfs::path path;
        bool kept;
        const char* story;
    };
    const std::vector<Row> rows{
        {user / killed, false, "the killed writer's temporary file"},
        {storage / ".preferences.zelu.tmp-Ab12Cd", false, "one in the storage folder itself"},
        {storage / "sharedObjects" / ".korvelSO.json.tmp-zz99ZZ", false, "one a folder further down"},
        {user / "list.zelq", targetWritten, "the target of the killed write, as it was"},
        {user / ".link.zelq.tmp-BBBBBB", true, "a link named like one is not followed, nor removed"},
        {outside.path() / "secret.txt", true, "what the link points to"},
        {outside.path() / ".other.zelq.tmp-AAAAAA", true, "one reached only through a linked folder"},
        {user / ".folder.tmp-CCCCCC", true, "a folder named like one"},
        {user / ".fifo.tmp-DDDDDD", true, "a pipe named like one"},
        {user / nearNames[0], true, "names close to the form"},
        {user / nearNames[1], true, "names close to the form"},
        {user / nearNames[2], true, "names close to the form"},
        {running.temporaryPath(), true, "the temporary file of a write still going on"},
    };
    // Looks at the entry itself; a plain exists() would follow a link and report on its target
    // instead.
    for (const auto& row : rows) EXPECT_EQ(stdfs::exists(stdfs::symlink_status(row.path)), row.kept) << row.story;
    if (foreignOwned) {
        EXPECT_TRUE(stdfs::exists(foreign)) << "another user's file";
    }

    running.commit();
    EXPECT_EQ(readText(user / "running.zelq"), "in progress") << "the write still going on completes";
    // The commit has turned the last temporary file into its target, so a second sweep finds none
    // to remove.
    EXPECT_EQ(AtomicFile::removeStaleTemporaries(storage.string()).removed, 0u) << "nothing left a second time";
}

TEST_F(StaleTemporaries, AStorageFolderThatIsALinkIsNotSwept) {
    plant(outside.path() / ".list.zelq.tmp-GGGGGG");
    // Only the parent is created, which leaves the storage name free for the link.
    stdfs::create_directories(home.path());
    stdfs::create_directory_symlink(outside.path(), storage);
    const auto sweep = AtomicFile::removeStaleTemporaries(storage.string());
    EXPECT_EQ(sweep.removed, 0u);
    // A link in place of the storage folder is reported as a problem, whereas the missing folder
    // below is passed over silently.
    EXPECT_EQ(sweep.problems.size(), 1u);
    EXPECT_TRUE(stdfs::exists(outside.path() / ".list.zelq.tmp-GGGGGG"));
    EXPECT_TRUE(AtomicFile::removeStaleTemporaries((home.path() / "missing").string()).problems.empty())
        << "a folder that is not there yet is nothing to report";
}

TEST(AtomicFileFaults, AFullDiskFailsTheWriteAndLeavesTheTargetAndNoTemporaryFile) {
    TempDir folder;
    const auto target = folder.path() / "preferences.zelu";
    AtomicFile::replace(target.string(), "old");
    struct Case {
        const char* story;
        std::string content;
    };
    // Empty content has no bytes to write, so a failure noticed only while writing bytes would go
    // unreported in the second case.
    const Case cases[] = {{"a file with content", "new"}, {"an empty file", ""}};
    for (const auto& c : cases) {
        AtomicFile::failWritesForTests(ENOSPC);
        try {
            AtomicFile::replace(target.string(), c.content);
            // Reached only if replace() returns normally, which would mean that the simulated
            // error was swallowed.
            ADD_FAILURE() << c.story << ": the write was reported as done";
        } catch (const platform::fs::IOError& e) {
            EXPECT_NE(std::string(e.what()).find("No space left on device"), std::string::npos) << e.what();
        }
        // The simulated error is set through a static call and stays on until cleared, so it is
        // switched off before the next case or test writes again.
        AtomicFile::failWritesForTests(0);
        EXPECT_EQ(readText(target), "old") << c.story;
        // A failed write has to remove its own temporary file at once and not leave it for a later
        // sweep.
        EXPECT_TRUE(temporariesIn(folder.path()).empty()) << c.story;
    }
}

}  // namespace
