/*
 * Reads and writes files either directly on the calling thread or through jobs on the file worker.
 * Reading loads the whole content into a memory buffer, and the read methods take from that
 * buffer; writing goes to a descriptor or to a replacement file that takes effect on close. Each
 * opening has its own Shared object, which worker jobs hold so that the descriptor outlives them.
 * Jobs report back by posting steps to the main thread, and each step first compares the
 * generation number it captured with the stream's present one, so leftovers of an earlier opening
 * are dropped.
 */
#include "platform/fs/FileStream.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/fs/AtomicFile.hpp"
#include "platform/fs/FileWorker.hpp"
#include "platform/fs/IOError.hpp"
#include "platform/fs/IOErrorEvent.hpp"
#include "platform/fs/OutputProgressEvent.hpp"
#include "platform/fs/ProgressEvent.hpp"

namespace platform::fs {

using platform::runtime::ByteArray;
using platform::runtime::EOFError;
using platform::runtime::Event;

namespace {
constexpr std::size_t kChunk = 64 * 1024;

// Must run before any other call that can change errno.
std::string reason() { return std::strerror(errno); }

// Opening a folder read-only succeeds on POSIX systems, so the type is checked on the open
// descriptor. On success the caller owns the descriptor.
int openForReading(const std::string& path, std::uint64_t& size) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw IOError("Cannot open " + path + " for reading: " + reason());
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw IOError("Cannot open " + path + " for reading: it is a folder");
    }
    size = static_cast<std::uint64_t>(st.st_size);
    return fd;
}

// Creates the missing folders and the file (private to the user) and opens it for appending.
int openForAppending(const std::string& path) {
    auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) makeFolders(folder.string());
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kPrivateFileMode);
    if (fd < 0) throw IOError("Cannot open " + path + " for writing: " + reason());
    return fd;
}

// Reads up to count bytes; 0 at the end of the file. Throws IOError.
std::size_t readSome(int fd, char* into, std::size_t count, const std::string& path) {
    for (;;) {
        ssize_t n = ::read(fd, into, count);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) throw IOError("Cannot read " + path + ": " + reason());
    }
}

// One write() may take only part of the bytes, so the loop moves on by what was taken: of 100
// bytes with 60 accepted, the next call offers the last 40. An interrupted call is simply
// repeated.
void writeAll(int fd, const char* bytes, std::size_t count, const std::string& path) {
    while (count > 0) {
        ssize_t n = ::write(fd, bytes, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw IOError("Cannot write " + path + ": " + reason());
        }
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
}
}  // namespace

// What the worker jobs of one opening share with the stream. After the opening the worker is
// the only one that touches the descriptor and the replacement; the stream touches neither.
struct FileStream::Shared {
    std::string path;
    int fd = -1;
    std::unique_ptr<AtomicFile> replacement;
    // Set by the thread that closes the stream and read by the worker between pieces, hence
    // atomic.
    std::atomic<bool> cancelled{false};
    bool failed = false;  // worker side only

    // Covers read openings and those that never reach finish(); it runs when the last holder,
    // stream or worker job, lets go.
    ~Shared() {
        if (fd >= 0) ::close(fd);
    }
    void write(const char* bytes, std::size_t count) {
        if (replacement) {
            replacement->write(bytes, count);
        } else {
            writeAll(fd, bytes, count, path);
        }
    }
    // Makes the written content final and reports failure by throwing, which a destructor could
    // not do.
    void finish() {
        if (replacement) {
            replacement->commit();
        } else if (fd >= 0) {
            int f = fd;
            // Cleared before close(), so that the destructor does not close the same number again
            // when the throw below happens.
            fd = -1;
            if (::close(f) != 0) throw IOError("Cannot write " + path + ": " + reason());
        }
    }
};

FileStream::FileStream() = default;
FileStream::~FileStream() = default;

// Common start of both ways to open. Raising the generation makes steps still queued from the
// previous opening void, including its "close" or "ioError" event. The state stays Closed until
// the caller has opened the file, so a throw on the way leaves a closed stream.
std::shared_ptr<FileStream::Shared> FileStream::beginOpen(const File& file, FileMode mode) {
    if (isOpen()) close();
    ++generation_;
    path_ = file.nativePath();
    if (path_.empty()) throw IllegalOperationError("Cannot open a file object that has no path");
    mode_ = mode;
    buffer_.clear();
    readPosition_ = 0;
    bytesPending_ = bytesQueued_ = 0;
    auto shared = std::make_shared<Shared>();
    shared->path = path_;
    return shared;
}

void FileStream::open(const File& file, FileMode mode) {
    auto shared = beginOpen(file, mode);
    switch (mode) {
        case FileMode::READ: {
            std::uint64_t size = 0;
            int fd = openForReading(path_, size);
            shared->fd = fd;
            // The size only saves reallocations; the loop below reads until the end of the file,
            // even if the file has grown since.
            buffer_.reserve(static_cast<std::size_t>(size));
            char chunk[kChunk];
            while (std::size_t n = readSome(fd, chunk, sizeof chunk, path_)) buffer_.append(chunk, n);
            break;
        }
        case FileMode::WRITE: shared->replacement = std::make_unique<AtomicFile>(path_); break;
        case FileMode::APPEND: shared->fd = openForAppending(path_); break;
    }
    shared_ = std::move(shared);
    state_ = State::Sync;
}

// The file is opened on the calling thread, so a missing file throws here at once; only failures
// while loading arrive as "ioError". For WRITE and APPEND no job is started until something is
// written or the stream is closed.
void FileStream::openAsync(const File& file, FileMode mode) {
    auto self = sharedAs<FileStream>();
    if (!self) throw IllegalOperationError("openAsync needs a stream held by a shared_ptr");
    auto shared = beginOpen(file, mode);
    std::uint64_t size = 0;
    switch (mode) {
        case FileMode::READ: shared->fd = openForReading(path_, size); break;
        case FileMode::WRITE: shared->replacement = std::make_unique<AtomicFile>(path_); break;
        case FileMode::APPEND: shared->fd = openForAppending(path_); break;
    }
    shared_ = shared;
    state_ = State::Async;
    // The stream holds itself alive, so the caller may drop its pointer while work is pending.
    // Every way to the end must reset this, or the stream would never be freed.
    self_ = self;
    if (mode != FileMode::READ) return;

    std::weak_ptr<FileStream> weak = self;
    const std::uint64_t generation = generation_;
    // Runs a posted step only while this opening of the stream is still current and open.
    auto current = [weak, generation]() -> std::shared_ptr<FileStream> {
        auto s = weak.lock();
        // If the stream is reopened while pieces of generation 1 are queued, it is now at 2 and
        // they are ignored instead of landing in the new buffer.
        if (!s || s->generation_ != generation || s->state_ != State::Async) return nullptr;
        return s;
    };
    FileWorker::instance().submit([shared, current, size](const MainThreadPoster& main) {
        std::uint64_t loaded = 0;
        double lastTotal = -1;
        try {
            std::string chunk(kChunk, '\0');
            for (;;) {
                if (shared->cancelled) return;
                std::size_t n = readSome(shared->fd, chunk.data(), chunk.size(), shared->path);
                if (n == 0) break;
                loaded += n;
                // Keeps the total from falling below what was loaded: a file of 100 bytes that
                // grew to 150 reports 150 of 150.
                double total = static_cast<double>(std::max<std::uint64_t>(size, loaded));
                lastTotal = total;
                // The piece is copied because the worker overwrites chunk with the next read,
                // perhaps before this step runs.
                main.post([current, piece = chunk.substr(0, n), loaded, total] {
                    if (auto s = current()) {
                        s->buffer_.append(piece);
                        s->dispatchEvent(std::make_shared<ProgressEvent>(static_cast<double>(loaded), total));
                    }
                });
            }
        } catch (const std::exception& e) {
            main.post([current, text = std::string(e.what())] {
                if (auto s = current()) {
                    s->finishAsync();
                    s->dispatchEvent(std::make_shared<IOErrorEvent>(text));
                }
            });
            return;
        }
        // The file may have shrunk while it was read, and an empty file gives no piece at all:
        // either way the last progress must report everything as loaded.
        if (lastTotal != static_cast<double>(loaded)) {
            main.post([current, loaded] {
                if (auto s = current()) {
                    s->dispatchEvent(
                        std::make_shared<ProgressEvent>(static_cast<double>(loaded), static_cast<double>(loaded)));
                }
            });
        }
        // The state stays Async after "complete", so the loaded buffer can be read until close().
        main.post([current] {
            if (auto s = current()) {
                s->self_.reset();  // s keeps it alive while the listeners run
                s->dispatchEvent(std::make_shared<Event>(Event::COMPLETE));
            }
        });
    });
}

// The caller must hold its own shared_ptr, since self_ may be the last other one.
void FileStream::finishAsync() {
    self_.reset();
    state_ = State::Closed;
}

void FileStream::close() {
    if (state_ == State::Closed) return;
    auto shared = std::move(shared_);
    const State was = state_;
    // Set before finish(), so the stream counts as closed even if that throws.
    state_ = State::Closed;
    if (was == State::Sync) {
        if (shared && mode_ != FileMode::READ) shared->finish();
        return;
    }
    if (mode_ == FileMode::READ) {
        shared->cancelled = true;
        self_.reset();
        return;
    }
    // Pending writes go on; the file is complete when "close" arrives.
    std::weak_ptr<FileStream> weak = self_;
    const std::uint64_t generation = generation_;
    // Relies on the worker running jobs in the order of submission, so that earlier writes are
    // done before finish().
    FileWorker::instance().submit([shared, weak, generation](const MainThreadPoster& main) {
        // The failed write has already posted its "ioError", so neither a commit nor a "close"
        // event follows.
        if (shared->failed) return;
        std::optional<std::string> error;
        try {
            shared->finish();
        } catch (const std::exception& e) {
            error = e.what();
        }
        main.post([weak, generation, error] {
            auto s = weak.lock();
            if (!s || s->generation_ != generation) return;
            s->self_.reset();
            if (error) {
                s->dispatchEvent(std::make_shared<IOErrorEvent>(*error));
            } else {
                s->dispatchEvent(std::make_shared<Event>(Event::CLOSE));
            }
        });
    });
}

void FileStream::setPosition(std::size_t position) { readPosition_ = std::min(position, buffer_.size()); }

void FileStream::requireReadable() const {
    if (mode_ != FileMode::READ || state_ == State::Closed) {
        throw IllegalOperationError("The stream is not open for reading");
    }
}

void FileStream::requireWritable() const {
    if (state_ == State::Closed || mode_ == FileMode::READ)
        throw IllegalOperationError("The stream is not open for writing");
}

// Takes the bytes whole or throws without moving the position. The length counts bytes, not
// characters.
std::string FileStream::readUTFBytes(std::size_t length) {
    requireReadable();
    if (length > bytesAvailable()) throw EOFError();
    std::string text = buffer_.substr(readPosition_, length);
    readPosition_ += length;
    return text;
}

// A length of 0 means all that is left. The target grows when needed but never shrinks: 10 bytes
// at offset 4 turn a 6-byte array into 14 bytes, while a 20-byte one keeps its size.
void FileStream::readBytes(ByteArray& target, std::size_t offset, std::size_t length) {
    requireReadable();
    if (length == 0) length = bytesAvailable();
    if (length > bytesAvailable()) throw EOFError();
    auto& bytes = target.bytes();
    if (bytes.size() < offset + length) bytes.resize(offset + length);
    // An empty read of an empty stream has no buffer to copy from.
    if (length != 0) std::memcpy(bytes.data() + offset, buffer_.data() + readPosition_, length);
    readPosition_ += length;
}

// Clamps the range to the source instead of throwing: with 10 bytes, offset 8 and length 5 write 2
// bytes, and offset 12 writes none. A length of 0 means up to the end.
void FileStream::writeBytes(const ByteArray& source, std::size_t offset, std::size_t length) {
    if (offset > source.length()) offset = source.length();
    std::size_t available = source.length() - offset;
    if (length == 0 || length > available) length = available;
    writeRaw(reinterpret_cast<const char*>(source.data()) + offset, length);
}

void FileStream::writeRaw(const char* bytes, std::size_t count) {
    requireWritable();
    if (state_ == State::Sync) {
        shared_->write(bytes, count);
        return;
    }
    // After writes of 100 and 50 bytes both counters stand at 150; when the first is done, the
    // event reports 50 pending of 150 queued.
    bytesPending_ += static_cast<double>(count);
    bytesQueued_ += static_cast<double>(count);
    std::weak_ptr<FileStream> weak = self_;
    const std::uint64_t generation = generation_;
    FileWorker::instance().submit(
        [shared = shared_, weak, generation, data = std::string(bytes, count)](const MainThreadPoster& main) {
            if (shared->failed) return;
            try {
                shared->write(data.data(), data.size());
            } catch (const std::exception& e) {
                shared->failed = true;
                main.post([weak, generation, text = std::string(e.what())] {
                    auto s = weak.lock();
                    if (!s || s->generation_ != generation) return;
                    s->finishAsync();
                    s->dispatchEvent(std::make_shared<IOErrorEvent>(text));
                });
                return;
            }
            main.post([weak, generation, written = static_cast<double>(data.size())] {
                auto s = weak.lock();
                // The state is not tested here, so progress still arrives for writes that finish
                // after close() was called.
                if (!s || s->generation_ != generation) return;
                s->bytesPending_ -= written;
                s->dispatchEvent(std::make_shared<OutputProgressEvent>(s->bytesPending_, s->bytesQueued_));
            });
        });
}

}  // namespace platform::fs
