#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/fs/File.hpp"
#include "platform/fs/FileMode.hpp"
#include "platform/runtime/ByteArray.hpp"
#include "platform/runtime/EventDispatcher.hpp"

namespace platform::fs {

class AtomicFile;

// Reads or writes one file, synchronously (open) or in the background (openAsync).
//
// Synchronous: open() reads the whole file (READ) or prepares the write; reads and writes act
// at once; close() ends the stream, and for WRITE puts the new content in place (throwing
// IOError when that fails). A WRITE stream dropped without close() leaves the file untouched.
//
// Asynchronous: openAsync() opens the file at once (a failure throws from the call), then the
// file worker does the I/O and the events arrive on the main thread in the order of the work:
//   READ:  "progress" (bytesLoaded, bytesTotal) after each piece; the last "progress" has
//          bytesLoaded == bytesTotal and comes before "complete", also for an empty file. What
//          has arrived can be read during and after the events.
//   WRITE and APPEND: each write is queued; "outputProgress" (bytesPending) follows each piece
//          written; close() queues the end of the stream and "close" follows once the file is
//          complete on disk.
//   "ioError" (IOErrorEvent) ends the work; later events of the stream are not raised.
// Closing a READ stream ends its events at once; a closed WRITE or APPEND stream still reports
// the writes queued before close() and then "close". An asynchronous stream must be held by a
// shared_ptr; it keeps itself alive until its work ends.
class FileStream : public platform::runtime::EventDispatcher {
public:
    FileStream();
    ~FileStream() override;

    void open(const File& file, FileMode mode);
    void openAsync(const File& file, FileMode mode);
    void close();

    bool isOpen() const { return state_ != State::Closed; }
    // Bytes read and not yet consumed (READ streams).
    std::size_t bytesAvailable() const { return buffer_.size() > readPosition_ ? buffer_.size() - readPosition_ : 0; }
    std::size_t position() const { return readPosition_; }
    void setPosition(std::size_t position);

    // The next length bytes as text (UTF-8 as stored). Throws EOFError, consuming nothing, when
    // fewer are available.
    std::string readUTFBytes(std::size_t length);
    // Reads length bytes (all available when 0) into target at offset.
    void readBytes(platform::runtime::ByteArray& target, std::size_t offset = 0, std::size_t length = 0);

    void writeUTFBytes(std::string_view text) { writeRaw(text.data(), text.size()); }
    // Writes length bytes of source from offset (all remaining when 0).
    void writeBytes(const platform::runtime::ByteArray& source, std::size_t offset = 0, std::size_t length = 0);

    std::string className() const override { return "FileStream"; }

private:
    enum class State { Closed, Sync, Async };
    struct Shared;
    // Closes what is open and resets the stream for a new file; the new shared state to fill.
    std::shared_ptr<Shared> beginOpen(const File& file, FileMode mode);

    void writeRaw(const char* bytes, std::size_t count);
    void requireReadable() const;
    void requireWritable() const;
    void finishAsync();

    State state_ = State::Closed;
    FileMode mode_ = FileMode::READ;
    std::string path_;
    std::string buffer_;
    std::size_t readPosition_ = 0;
    // Write side: the atomic replacement (WRITE) or the appending descriptor (APPEND), shared
    // with the worker jobs while the stream is asynchronous.
    std::shared_ptr<Shared> shared_;
    double bytesPending_ = 0;
    double bytesQueued_ = 0;
    std::uint64_t generation_ = 0;
    std::shared_ptr<FileStream> self_;
};

}  // namespace platform::fs
