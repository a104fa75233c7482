/*
 * Checks reading and writing through FileStream, first with direct calls and then with work done
 * on the file worker. Asynchronous tests open a stream, see that nothing has arrived yet, call
 * settle() to let the worker finish and frames run, and then compare the recorded event strings.
 * In both modes written content goes to a temporary place and reaches the target only at close.
 */
#include <gtest/gtest.h>

#include "FsTestSupport.hpp"
#include "platform/fs/FileStream.hpp"
#include "platform/fs/IOError.hpp"
#include "platform/fs/IOErrorEvent.hpp"
#include "platform/fs/OutputProgressEvent.hpp"
#include "platform/fs/ProgressEvent.hpp"

using namespace platform::fs;
using platform::runtime::ByteArray;
using platform::runtime::EOFError;
using platform::runtime::Event;

namespace {

class FileStreamTest : public korvel::testing::FsTest {
protected:
    // Records every event of the stream as text, in arrival order.
    void record(FileStream& s) {
        // The casts to long give whole numbers in the text, so the expected strings can read
        // "progress 10/10" whatever number type the event uses.
        s.addEventListener(ProgressEvent::PROGRESS, [this](ProgressEvent& e) {
            events.push_back("progress " + std::to_string(static_cast<long>(e.bytesLoaded())) + "/" +
                             std::to_string(static_cast<long>(e.bytesTotal())));
        });
        s.addEventListener(OutputProgressEvent::OUTPUT_PROGRESS, [this](OutputProgressEvent& e) {
            events.push_back("output " + std::to_string(static_cast<long>(e.bytesPending())));
        });
        s.addEventListener(Event::COMPLETE, [this](Event&) { events.push_back("complete"); });
        s.addEventListener(Event::CLOSE, [this](Event&) { events.push_back("close"); });
        s.addEventListener(IOErrorEvent::IO_ERROR,
                           [this](IOErrorEvent& e) { events.push_back("ioError " + e.text()); });
    }
    std::vector<std::string> events;
};

TEST_F(FileStreamTest, SynchronousWriteReadAndAppend) {
    // Neither folder in this path exists yet; opening for writing makes them, and the modes
    // checked below show that folders and file are for the owner only.
    File file(path("deep/new/notes.txt"));
    FileStream out;
    out.open(file, FileMode::WRITE);
    out.writeUTFBytes("Grüße ");
    ByteArray bytes;
    bytes.writeUTFBytes("xx-bytes-xx");
    // Offset 3 and length 5 pick "bytes" out of "xx-bytes-xx".
    out.writeBytes(bytes, 3, 5);
    out.close();
    EXPECT_EQ(readText(file.nativePath()), "Grüße bytes");
    EXPECT_EQ(modeOf(file.nativePath()), 0600u);
    EXPECT_EQ(modeOf(path("deep/new")), 0700u);

    FileStream more;
    more.open(file, FileMode::APPEND);
    more.writeUTFBytes("!");
    more.close();

    FileStream in;
    in.open(file, FileMode::READ);
    // Counts are in bytes, not characters: ü and ß take two each, so "Grüße" is 7 bytes and the
    // whole text is 14. That is why reading 7 below gives exactly the first word, and reading 100
    // fails.
    EXPECT_EQ(in.bytesAvailable(), std::string("Grüße bytes!").size());
    EXPECT_THROW(in.readUTFBytes(100), EOFError);
    EXPECT_EQ(in.position(), 0u) << "a failed read consumes nothing";
    EXPECT_EQ(in.readUTFBytes(7), "Grüße");
    ByteArray rest;
    in.readBytes(rest);
    EXPECT_EQ(rest.toString(), " bytes!");
    EXPECT_EQ(in.bytesAvailable(), 0u);
    EXPECT_THROW(in.writeUTFBytes("no"), IllegalOperationError);
    in.close();
    // Even a read of zero bytes is refused, so the closed state counts before the length does.
    EXPECT_THROW(in.readUTFBytes(0), IllegalOperationError);

    FileStream missing;
    EXPECT_THROW(missing.open(File(path("none.txt")), FileMode::READ), IOError);
    EXPECT_THROW(missing.open(File(path("deep")), FileMode::READ), IOError);
}

TEST_F(FileStreamTest, AnEmptyFileReadsAsNoBytes) {
    const std::string empty = path("empty.bin");
    writeText(empty, "");
    FileStream in;
    in.open(File(empty), FileMode::READ);
    ByteArray bytes;
    in.readBytes(bytes);  // nothing to copy, and no storage to copy from or into
    EXPECT_EQ(bytes.length(), 0u);
    // The second argument is the offset in the target: with nothing to read, a length of 0 still
    // grows to 4.
    in.readBytes(bytes, 4);
    EXPECT_EQ(bytes.length(), 4u) << "an offset past the end still grows the target";
    in.close();
}

TEST_F(FileStreamTest, WriteReplacesTheFileOnlyWhenClosed) {
    const std::string target = path("prefs.xml");
    writeText(target, "old content");
    {
        FileStream out;
        out.open(File(target), FileMode::WRITE);
        out.writeUTFBytes("half-written");
        EXPECT_EQ(readText(target), "old content") << "the old content stays until the stream is closed";
    }  // dropped without close(), as when the writer fails half-way
    EXPECT_EQ(readText(target), "old content");
    // The one entry is the target. The fixture's storage folder would lie in this same folder, so
    // the count holds only while nothing in the test creates it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file left";
}

TEST_F(FileStreamTest, AsynchronousReadDeliversTheLastProgressBeforeComplete) {
    struct Case {
        const char* name;
        std::size_t size;
        std::vector<std::string> expected;
    };
    // Progress comes in steps of 65536 bytes: 150000 gives 65536, 131072 and a last step of 18928.
    // An empty file still reports once, as 0/0, so a listener waiting for loaded to equal total is
    // served there too.
    const Case cases[] = {
        {"empty", 0, {"progress 0/0", "complete"}},
        {"small", 10, {"progress 10/10", "complete"}},
        {"large", 150'000, {"progress 65536/150000", "progress 131072/150000", "progress 150000/150000", "complete"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        const std::string content(c.size, 'k');
        writeText(path(c.name), content);
        auto in = std::make_shared<FileStream>();
        record(*in);
        std::string text;
        // The stream is captured by reference; a copied shared_ptr would make the stream own
        // itself through its listener. The local outlives settle(), so the reference stays valid.
        in->addEventListener(Event::COMPLETE, [&](Event&) { text = in->readUTFBytes(in->bytesAvailable()); });
        in->openAsync(File(path(c.name)), FileMode::READ);
        EXPECT_TRUE(events.empty()) << "events arrive on the main thread, at a frame";
        settle();
        EXPECT_EQ(events, c.expected);
        EXPECT_EQ(text, content);
    }
}

TEST_F(FileStreamTest, CloseDuringTheLastProgressDropsTheLaterEvents) {
    writeText(path("userData.zelu"), "<root/>");
    std::string text;
    {
        auto in = std::make_shared<FileStream>();
        record(*in);
        // A plain pointer avoids the same ownership cycle, and is valid in the listener because
        // the stream is alive while it raises the event.
        FileStream* raw = in.get();
        in->addEventListener(ProgressEvent::PROGRESS, [&text, raw](ProgressEvent& e) {
            if (e.bytesLoaded() == e.bytesTotal()) {
                text = raw->readUTFBytes(raw->bytesAvailable());
                // Closing here suppresses COMPLETE, and no CLOSE is recorded either; the single
                // progress event is all that remains.
                raw->close();
            }
        });
        in->openAsync(File(path("userData.zelu")), FileMode::READ);
    }  // the caller keeps no reference: the stream stays alive for its work
    settle();
    EXPECT_EQ(text, "<root/>");
    EXPECT_EQ(events, (std::vector<std::string>{"progress 7/7"}));
}

TEST_F(FileStreamTest, AsynchronousWriteReportsPendingBytesThenClose) {
    const std::string target = path("lists/Site-03-07-2024.zelq");
    auto out = std::make_shared<FileStream>();
    record(*out);
    out->openAsync(File(target), FileMode::WRITE);
    out->writeUTFBytes("<list>");
    out->writeUTFBytes("</list>");
    settle();
    // The two writes are 6 and 7 bytes. After the first, 7 are still pending, and after the second
    // none.
    EXPECT_EQ(events, (std::vector<std::string>{"output 7", "output 0"}));
    EXPECT_FALSE(File(target).exists()) << "the file takes its new content at close";
    out->close();
    // Writing is refused as soon as close() is called, although the CLOSE event and the new
    // content come only with settle().
    EXPECT_THROW(out->writeUTFBytes("late"), IllegalOperationError);
    settle();
    EXPECT_EQ(events.back(), "close");
    EXPECT_EQ(readText(target), "<list></list>");
}

TEST_F(FileStreamTest, AsynchronousFailuresThrowOnOpenOrArriveAsIoError) {
    auto in = std::make_shared<FileStream>();
    EXPECT_THROW(in->openAsync(File(path("absent.zelu")), FileMode::READ), IOError);
    FileStream onStack;
    // The file exists, so the refusal below is about the stream not being held by a shared_ptr,
    // which asynchronous work needs to keep it alive.
    writeText(path("f"), "f");
    EXPECT_THROW(onStack.openAsync(File(path("f")), FileMode::READ), IllegalOperationError);

    // The folder vanishes under a pending write: the replacement cannot be put in place.
    auto out = std::make_shared<FileStream>();
    record(*out);
    out->openAsync(File(path("gone/file.txt")), FileMode::WRITE);
    out->writeUTFBytes("data");
    settle();
    std::filesystem::remove_all(path("gone"));
    out->close();
    settle();
    // Exactly two events: a failed replacement reports ioError and no CLOSE after it.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], "output 0");
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the message open.
    EXPECT_EQ(events[1].rfind("ioError Cannot replace " + path("gone/file.txt"), 0), 0u) << events[1];
}

}  // namespace
