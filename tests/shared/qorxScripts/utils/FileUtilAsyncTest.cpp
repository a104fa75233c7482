/*
 * Exercises the asynchronous reads, writes, folder moves and deletes of FileUtil against real
 * files, with callbacks that count completions and collect error messages. A test starts an
 * operation, calls settle() to let pending work finish, and then checks both the callbacks and
 * what is on disk. Writes also need advance(), because their completion waits on a timer after the
 * data is stored. Some tests replace the stream factory or make the next atomic commit fail, which
 * forces event orders and errors that ordinary files would not give.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "UtilsTestSupport.hpp"
#include "platform/fs/AtomicFile.hpp"
#include "platform/fs/IOError.hpp"
#include "platform/fs/IOErrorEvent.hpp"
#include "platform/fs/ProgressEvent.hpp"
#include "shared/qorxScripts/utils/FileUtil.hpp"

namespace {

namespace fs = std::filesystem;
using platform::fs::File;
using platform::runtime::Value;
using shared::qorxScripts::utils::FileContent;
using shared::qorxScripts::utils::FileUtil;
using shared::qorxScripts::utils::ReadDataFormat;

// Supplies the recording callbacks used by the read, write, move and delete tests. They keep
// references to the test's local variables, so those locals must live until the work has settled.
class FileUtilAsyncTest : public korvel::testing::UtilsTest {
protected:
    void TearDown() override {
        // The factory is held statically by FileUtil, so a test's replacement would otherwise go
        // on supplying altered streams to later tests.
        FileUtil::setStreamFactoryForTests(nullptr);
        UtilsTest::TearDown();
    }

    // Completions are counted rather than flagged, so that a callback which runs twice shows up as
    // 2 instead of passing unnoticed.
    struct ReadOutcome {
        int completes = 0;
        std::vector<std::string> errors;
        File::Ptr file;
        FileContent content;
    };
    FileUtil::ReadComplete recordRead(ReadOutcome& out) {
        return [&out](const File::Ptr& f, const FileContent& c) {
            ++out.completes;
            out.file = f;
            out.content = c;
        };
    }
    FileUtil::ErrorCallback recordError(std::vector<std::string>& errors) {
        return [&errors](const std::string& m) { errors.push_back(m); };
    }
};

// Without a format the content arrives as a string. The empty file matters because it must still
// complete once with empty text, although there is no data to deliver.
TEST_F(FileUtilAsyncTest, ReadsTextOnceAndBytesWhenAsked) {
    writeText(path("preferences.zelu"), "<prefs a=\"1\"/>");
    writeText(path("empty.zelu"), "");
    ReadOutcome text, empty, bytes;
    FileUtil::readFromFileAsync(File::create(path("preferences.zelu")), std::nullopt, recordRead(text),
                                recordError(text.errors));
    FileUtil::readFromFileAsync(File::create(path("empty.zelu")), std::nullopt, recordRead(empty),
                                recordError(empty.errors));
    FileUtil::readFromFileAsync(File::create(path("preferences.zelu")), ReadDataFormat::DATA_FORMAT_BYTEARRAY,
                                recordRead(bytes), recordError(bytes.errors));
    // The three reads are all started before this single settle(), so they are pending together
    // and must not mix up their contents.
    settle();
    EXPECT_EQ(text.completes, 1);
    EXPECT_EQ(text.content.format, ReadDataFormat::DATA_FORMAT_STRING);
    EXPECT_EQ(text.content.text, "<prefs a=\"1\"/>");
    EXPECT_EQ(empty.completes, 1);
    EXPECT_EQ(empty.content.text, "");
    EXPECT_EQ(bytes.completes, 1);
    EXPECT_EQ(bytes.content.bytes.toString(), "<prefs a=\"1\"/>");
    EXPECT_TRUE(text.errors.empty() && empty.errors.empty() && bytes.errors.empty());
}

// When "complete" arrives before the reader saw a final progress event, the content that has
// arrived is handed over, not an empty text that would then be saved over the real file.
TEST_F(FileUtilAsyncTest, CompleteBeforeTheLastProgressStillHandsBackTheContent) {
    writeText(path("userData.zelu"), "<login user=\"u\"/>");
    FileUtil::setStreamFactoryForTests([] {
        auto stream = std::make_shared<platform::fs::FileStream>();
        // Priority 100 puts this listener ahead of one added with the default priority of 0, and
        // stopping propagation there keeps progress events from the reader. It then has to fetch
        // the content when the complete event arrives.
        stream->addEventListener(
            platform::fs::ProgressEvent::PROGRESS, [](platform::fs::ProgressEvent& e) { e.stopImmediatePropagation(); },
            false, 100);
        return stream;
    });
    ReadOutcome out;
    FileUtil::readFromFileAsync(File::create(path("userData.zelu")), std::nullopt, recordRead(out),
                                recordError(out.errors));
    settle();
    EXPECT_EQ(out.completes, 1);
    EXPECT_EQ(out.content.text, "<login user=\"u\"/>");
}

TEST_F(FileUtilAsyncTest, ReadErrorIsReportedOnceAndNothingCompletesAfterIt) {
    writeText(path("prefs.zelu"), "<prefs/>");
    FileUtil::setStreamFactoryForTests([] {
        auto stream = std::make_shared<platform::fs::FileStream>();
        // The listener is stored in the stream itself, so capturing the shared pointer would make
        // a cycle that keeps the stream alive for good. The raw pointer is valid here because the
        // listener runs while its stream is dispatching.
        auto* raw = stream.get();
        stream->addEventListener(
            platform::fs::ProgressEvent::PROGRESS,
            [raw](platform::fs::ProgressEvent&) {
                // Raising the error from inside a progress event places it in the middle of a
                // read, before the stream can complete. The reader must then ignore whatever the
                // stream still sends.
                raw->dispatchEvent(std::make_shared<platform::fs::IOErrorEvent>("disk gone"));
            },
            false, 100);
        return stream;
    });
    ReadOutcome out;
    FileUtil::readFromFileAsync(File::create(path("prefs.zelu")), std::nullopt, recordRead(out),
                                recordError(out.errors));
    settle();
    EXPECT_EQ(out.errors, std::vector<std::string>{"disk gone"});
    EXPECT_EQ(out.completes, 0);
}

// A file that cannot be opened is reported by an exception at the call, not through the error
// callback. Callers therefore have to handle both routes: the throw for a failed start and the
// callback for a failure during the read.
TEST_F(FileUtilAsyncTest, ReadOfAMissingFileThrowsToTheCaller) {
    ReadOutcome out;
    EXPECT_THROW(FileUtil::readFromFileAsync(File::create(path("missing")), std::nullopt, recordRead(out),
                                             recordError(out.errors)),
                 platform::fs::IOError);
    settle();
    EXPECT_EQ(out.completes, 0);
    EXPECT_TRUE(out.errors.empty());
}

// The folder "lists" does not exist beforehand, so the write has to create it. The content is
// readable as soon as the work settles, but the callback is held back by a 500 ms timer.
TEST_F(FileUtilAsyncTest, WriteCompletesHalfASecondAfterTheFileIsInPlace) {
    auto file = File::create(path("lists/download.zelq"));
    std::vector<File::Ptr> completed;
    std::vector<std::string> errors;
    FileUtil::writeToFileAsync(
        file, "<list/>", [&](const File::Ptr& f) { completed.push_back(f); }, recordError(errors));
    settle();
    EXPECT_EQ(readText(path("lists/download.zelq")), "<list/>");
    EXPECT_TRUE(completed.empty());
    // These two steps pin the delay exactly: at 499 ms nothing has been called, and one more
    // millisecond reaches 500 and gives the single completion.
    advance(499);
    EXPECT_TRUE(completed.empty());
    advance(1);
    ASSERT_EQ(completed.size(), 1u);
    // The callback receives the same File pointer that was passed in, not a new object for the
    // same path.
    EXPECT_EQ(completed[0], file);
    EXPECT_TRUE(errors.empty());
}

// An empty string is valid data, not a missing value: it replaces "old" with a file of no length
// and completes after the usual delay. The error callback may be null, as here.
TEST_F(FileUtilAsyncTest, EmptyDataStillCompletes) {
    writeText(path("x.zelq"), "old");
    int completes = 0;
    FileUtil::writeToFileAsync(
        File::create(path("x.zelq")), "", [&](const File::Ptr&) { ++completes; }, nullptr);
    settle();
    advance(500);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(readText(path("x.zelq")), "");
}

// A number is not a type that can be written. The refusal goes to the error callback without an
// exception, and it has to come before the target is opened, or "stored" would be lost.
TEST_F(FileUtilAsyncTest, UnsupportedDataIsReportedAndTouchesNothing) {
    writeText(path("keep.zelq"), "stored");
    int completes = 0;
    std::vector<std::string> errors;
    FileUtil::writeToFileAsync(
        File::create(path("keep.zelq")), Value(3.5), [&](const File::Ptr&) { ++completes; }, recordError(errors));
    settle();
    // Going well past the 500 ms delay means that a completion wrongly scheduled after the error
    // would be counted.
    advance(1000);
    EXPECT_EQ(errors, std::vector<std::string>{"Error::Unknown data type on write."});
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(readText(path("keep.zelq")), "stored");
}

TEST_F(FileUtilAsyncTest, FailedWriteReportsAnErrorAndLeavesTheOldFileWhole) {
    writeText(path("userData.zelu"), "<login>old</login>");
    // Makes one commit fail just before the rename, the step that would put the new content in
    // place of the old. The target must then still hold its previous text in full.
    platform::fs::AtomicFile::failNextCommitBeforeRenameForTests();
    int completes = 0;
    std::vector<std::string> errors;
    FileUtil::writeToFileAsync(
        File::create(path("userData.zelu")), "<login>new</login>", [&](const File::Ptr&) { ++completes; },
        recordError(errors));
    settle();
    advance(1000);
    // Just the number of errors is fixed here, so the wording of the message may change without
    // breaking the test.
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(readText(path("userData.zelu")), "<login>old</login>");
}

// Counters are members so that several moves in one test add up, which lets a test check a whole
// sequence of results at the end.
class FileUtilMoveTest : public FileUtilAsyncTest {
protected:
    int completes = 0;
    std::vector<std::string> errors;
    // Settles before returning, so results can be checked straight after the call. The optional
    // from names a folder inside the source whose entries are moved instead of the source's own.
    void move(const std::string& source, const std::string& destination,
              std::optional<std::string> from = std::nullopt) {
        FileUtil::moveFolderToDestinationFolderAsync(
            File::create(path(source)), File::create(path(destination)), [this] { ++completes; }, recordError(errors),
            from);
        settle();
    }
};

// Entries of D/X move up into D: a.txt replaces the file already there, and sub arrives with its
// contents. The source folder goes once its entries have moved.
TEST_F(FileUtilMoveTest, MovesEntriesUpReplacingWhatIsThereThenDeletesTheSource) {
    writeText(path("D/X/a.txt"), "new a");
    writeText(path("D/X/sub/b.txt"), "b");
    writeText(path("D/a.txt"), "old a");
    move("D/X", "D");
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(readText(path("D/a.txt")), "new a");
    EXPECT_EQ(readText(path("D/sub/b.txt")), "b");
    EXPECT_FALSE(fs::exists(path("D/X")));
}

// Only what lies in D/X/S is moved, so b.txt goes up two levels to D. The whole of D/X is deleted
// afterwards, and other.txt is lost with it because it was outside the chosen folder.
TEST_F(FileUtilMoveTest, MovesFromASpecificSubFolder) {
    writeText(path("D/X/S/b.txt"), "b");
    writeText(path("D/X/other.txt"), "o");
    move("D/X", "D", "S");
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(readText(path("D/b.txt")), "b");
    EXPECT_FALSE(fs::exists(path("D/other.txt")));
    EXPECT_FALSE(fs::exists(path("D/X")));
}

// Having nothing to move counts as success: the folder is still removed and the callback still
// runs.
TEST_F(FileUtilMoveTest, EmptySourceIsDeletedAndCompletes) {
    fs::create_directories(path("D/X"));
    move("D/X", "D");
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(fs::exists(path("D/X")));
}

// The first three calls use a file as source, a file as destination, and a from folder that does
// not exist. Each adds one message in call order and none completes.
TEST_F(FileUtilMoveTest, RefusalsAreReportedAndMoveNothing) {
    writeText(path("D/file.txt"), "f");
    writeText(path("D/X/a.txt"), "a");
    move("D/file.txt", "D");
    move("D/X", "D/file.txt");
    move("D/X", "D", "missing");
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(errors, (std::vector<std::string>{FileUtil::MOVE_NOT_FOLDERS_MESSAGE, FileUtil::MOVE_NOT_FOLDERS_MESSAGE,
                                                FileUtil::MOVE_FROM_MISSING_MESSAGE}));
    // A refusal must come before any deletion, since a successful move ends by removing the source
    // folder.
    EXPECT_EQ(readText(path("D/X/a.txt")), "a");
    // A source that does not lie inside the destination has nowhere to go.
    fs::create_directories(path("elsewhere"));
    move("D/X", "elsewhere");
    EXPECT_EQ(errors.back(), FileUtil::MOVE_NOT_INSIDE_MESSAGE);
    EXPECT_EQ(readText(path("D/X/a.txt")), "a");
}

// Both calls share the counters: the existing folder gives the one completion and the absent one
// gives the one error. Unlike a read of a missing file, this failure comes through the callback
// and does not throw.
TEST_F(FileUtilAsyncTest, DeletesAFolderWithItsContents) {
    writeText(path("gone/a/b.txt"), "x");
    int completes = 0;
    std::vector<std::string> errors;
    FileUtil::deleteDirectoryAsync(
        File::create(path("gone")), [&] { ++completes; }, recordError(errors));
    FileUtil::deleteDirectoryAsync(
        File::create(path("never-there")), [&] { ++completes; }, recordError(errors));
    settle();
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(fs::exists(path("gone")));
}

}  // namespace
