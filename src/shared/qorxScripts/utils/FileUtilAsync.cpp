// The asynchronous members of FileUtil: every event, listener and callback runs on the main
// thread; the I/O runs on the file layer's worker.
#include <deque>

#include "core/logging/Logger.hpp"
#include "platform/fs/FileMode.hpp"
#include "platform/fs/IOErrorEvent.hpp"
#include "platform/fs/OutputProgressEvent.hpp"
#include "platform/fs/ProgressEvent.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "platform/runtime/SourceLocation.hpp"
#include "shared/qorxScripts/utils/FileUtil.hpp"

namespace shared::qorxScripts::utils {

using core::logging::Logger;
using platform::fs::FileMode;
using platform::fs::FileStream;
using platform::fs::IOErrorEvent;
using platform::fs::OutputProgressEvent;
using platform::fs::ProgressEvent;
using platform::runtime::Event;
using platform::runtime::ListenerToken;

namespace {

// Shared by the reads and writes in this namespace. An empty factory, or one that returns null for
// a call, leaves makeStream to build a plain FileStream.
FileUtil::StreamFactory gStreamFactory;

std::shared_ptr<FileStream> makeStream() {
    if (gStreamFactory) {
        if (auto stream = gStreamFactory()) return stream;
    }
    return std::make_shared<FileStream>();
}

platform::runtime::SourceLocation writePosition() {
    return platform::runtime::SourceLocation::current("net.halvoric.shared.qorxScripts.utils.FileUtil", 0,
                                                      "writeToFileAsync");
}

// The listeners one call attached to one object, removed together.
struct Attached {
    // Tokens belong to one dispatcher only, because detachFrom removes them all from the single
    // target it is given.
    std::vector<ListenerToken> tokens;
    // The read and write handlers set this before they close the stream or report, so a later
    // event of the same call returns at once and the caller hears one outcome. The move and delete
    // code uses only the tokens.
    bool finished = false;

    // Clearing the list makes a second call do nothing. Handlers share the struct through a
    // shared_ptr, which lets a token added after a lambda was built still be removed by it.
    void detachFrom(platform::runtime::EventDispatcher& target) {
        for (auto token : tokens) target.removeEventListener(token);
        tokens.clear();
    }
};

}  // namespace

void FileUtil::setStreamFactoryForTests(StreamFactory factory) { gStreamFactory = std::move(factory); }

// Success takes three steps: the queue drains, the OUTPUT_PROGRESS handler closes the stream, and
// the CLOSE handler schedules onComplete. An I/O error at an earlier point ends the call through
// onError instead. The file pointer is dereferenced without a test, so it must not be null.
void FileUtil::writeToFileAsync(const FilePtr& file, const WritableData& data, WriteComplete onComplete,
                                ErrorCallback onError) {
    // Unsupported data is refused before a stream is opened, so the target file is not touched.
    // Here onError runs before this method returns, not from a later event.
    if (!data.bytes()) {
        Logger::fatal(WritableData::UNKNOWN_TYPE_MESSAGE, {}, writePosition());
        if (onError) onError(WritableData::UNKNOWN_TYPE_MESSAGE);
        return;
    }
    auto stream = makeStream();
    auto state = std::make_shared<Attached>();
    // The handlers hold the stream weakly. A strong pointer inside a listener that the stream
    // itself stores would be a cycle keeping both alive.
    std::weak_ptr<FileStream> weakStream = stream;

    state->tokens.push_back(
        stream->addEventListener(IOErrorEvent::IO_ERROR, [state, weakStream, onError](IOErrorEvent& event) {
            if (state->finished) return;
            // The flag is set and the listeners are removed before close(), so that closing after
            // an error cannot reach the CLOSE handler and be reported as a completed write.
            state->finished = true;
            Logger::fatal(event.text(), {}, writePosition());
            if (auto s = weakStream.lock()) {
                state->detachFrom(*s);
                s->close();
            }
            if (onError) onError(event.text());
        }));
    // Everything queued is written: put the new content in place.
    state->tokens.push_back(
        stream->addEventListener(OutputProgressEvent::OUTPUT_PROGRESS, [weakStream](OutputProgressEvent& event) {
            // Progress arrives while data is still queued, and closing is right only at zero. With
            // 4096 bytes pending the handler just returns and waits for the next event.
            if (event.bytesPending() != 0) return;
            if (auto s = weakStream.lock()) s->close();
        }));
    // The file is complete on disk; completion is reported after a short pause on the frame
    // loop, never by blocking the main thread.
    state->tokens.push_back(stream->addEventListener(Event::CLOSE, [state, weakStream, file, onComplete](Event&) {
        if (state->finished) return;
        state->finished = true;
        if (auto s = weakStream.lock()) state->detachFrom(*s);
        if (!onComplete) return;
        // The timer captures the file and the callback by value, since the stream and its
        // listeners may be gone by the time it fires.
        platform::runtime::setTimeout([file, onComplete] { onComplete(file); }, kWriteCompleteDelayMs);
    }));

    // Listeners are attached before the stream is opened, so an early error or close is not
    // missed.
    stream->openAsync(*file, FileMode::WRITE);
    stream->writeUTFBytes(*data.bytes());
}

// Without a format the content is read as text. Success goes through the shared deliver lambda and
// failure through the IO_ERROR handler, with the finished flag deciding between them.
void FileUtil::readFromFileAsync(const FilePtr& file, std::optional<ReadDataFormat> format, ReadComplete onComplete,
                                 ErrorCallback onError) {
    const ReadDataFormat mode = format.value_or(ReadDataFormat::DATA_FORMAT_STRING);
    auto stream = makeStream();
    auto state = std::make_shared<Attached>();
    std::weak_ptr<FileStream> weakStream = stream;

    // Whichever comes first, the last progress or "complete", hands over what has arrived.
    auto deliver = [state, weakStream, file, mode, onComplete] {
        // A final PROGRESS with loaded equal to total and the COMPLETE after it would both
        // deliver, so the second one stops here.
        if (state->finished) return;
        state->finished = true;
        auto s = weakStream.lock();
        FileContent content;
        content.format = mode;
        if (s) {
            if (mode == ReadDataFormat::DATA_FORMAT_STRING) {
                // Content has to be taken before close() below. An empty file gives empty text,
                // and in the binary format readBytes is skipped so content.bytes stays empty.
                content.text = s->readUTFBytes(s->bytesAvailable());
            } else if (s->bytesAvailable() > 0) {
                s->readBytes(content.bytes);
            }
            state->detachFrom(*s);
            s->close();
        }
        if (onComplete) onComplete(file, content);
    };
    state->tokens.push_back(stream->addEventListener(ProgressEvent::PROGRESS, [deliver](ProgressEvent& event) {
        if (event.bytesLoaded() == event.bytesTotal()) deliver();
    }));
    state->tokens.push_back(stream->addEventListener(Event::COMPLETE, [deliver](Event&) { deliver(); }));
    state->tokens.push_back(
        stream->addEventListener(IOErrorEvent::IO_ERROR, [state, weakStream, onError](IOErrorEvent& event) {
            if (state->finished) return;
            state->finished = true;
            if (auto s = weakStream.lock()) {
                state->detachFrom(*s);
                s->close();
            }
            if (onError) onError(event.text());
        }));

    // This acts on the caller's own object, which is also the one handed to onComplete.
    file->canonicalize();
    stream->openAsync(*file, FileMode::READ);
}

namespace {

// Moves a list of entries one after another: next() starts a single move, and its COMPLETE event
// calls next() again until the list is empty and finish() runs. The listeners hold a shared
// pointer to the job, which keeps it alive between events, so it must be created with make_shared.
// The first failure ends the chain: entries already moved stay where they are, and the source
// folder is not deleted.
struct MoveJob : std::enable_shared_from_this<MoveJob> {
    FileUtil::FilePtr source;
    FileUtil::FilePtr destination;
    FileUtil::DoneCallback onComplete;
    FileUtil::ErrorCallback onError;
    std::optional<std::string> fromSpecificPath;
    std::deque<FileUtil::FilePtr> work;

    void fail(const std::string& message) {
        if (onError) onError(message);
    }

    void next() {
        if (work.empty()) {
            finish();
            return;
        }
        auto entry = work.front();
        work.pop_front();
        // The source has to lie inside the destination, because the target path is derived from
        // the entry's path relative to it. An entry without such a path ends the job.
        auto relative = destination->getRelativePath(*entry);
        if (!relative) {
            fail(FileUtil::MOVE_NOT_INSIDE_MESSAGE);
            return;
        }
        // Drop the first component, the name of the source folder itself.
        std::string path = *relative;
        // With destination "app" and source "app/update", the entry "app/update/bin/x" has the
        // relative path "update/bin/x" and becomes "bin/x".
        if (auto slash = path.find('/'); slash != std::string::npos) path = path.substr(slash + 1);
        if (fromSpecificPath) {
            const std::string prefix = *fromSpecificPath + "/";
            // Continuing the example with fromSpecificPath "bin", the prefix "bin/" is erased and
            // "bin/x" becomes "x", directly under the destination. The search resumes at the same
            // index because erasing moves the remaining text there.
            for (auto at = path.find(prefix); at != std::string::npos; at = path.find(prefix, at))
                path.erase(at, prefix.size());
        }
        auto target = destination->resolvePath(path);
        auto attached = std::make_shared<Attached>();
        auto self = shared_from_this();
        attached->tokens.push_back(entry->addEventListener(Event::COMPLETE, [self, attached](Event& event) {
            // Detaching comes before the next step and releases the listeners' hold on the job.
            // The entry is reached through the event, so the lambda does not have to own the
            // object it is attached to.
            if (auto* t = event.targetAs<platform::fs::File>()) attached->detachFrom(*t);
            self->next();
        }));
        attached->tokens.push_back(
            entry->addEventListener(IOErrorEvent::IO_ERROR, [self, attached](IOErrorEvent& event) {
                if (auto* t = event.targetAs<platform::fs::File>()) attached->detachFrom(*t);
                self->fail(event.text());
            }));
        try {
            entry->moveToAsync(target, true);
        } catch (const std::exception& e) {
            // A move that throws at the start is handled like an error event: listeners off first,
            // then one report.
            attached->detachFrom(*entry);
            fail(e.what());
        }
    }

    // Also reached straight away when the listing was empty. The whole source folder is deleted,
    // even when only the entries under fromSpecificPath were moved.
    void finish() {
        try {
            source->deleteDirectory(true);
        } catch (const std::exception& e) {
            Logger::warning(std::string("Moved folder not deleted, retrying in the background: ") + e.what());
            try {
                // A failed deletion does not fail the job, since the entries are already in place.
                // onComplete is called below without waiting for this background attempt, and also
                // when it throws.
                source->deleteDirectoryAsync(true);
            } catch (const std::exception& again) {
                Logger::warning(std::string("Moved folder not deleted: ") + again.what());
            }
        }
        if (onComplete) onComplete();
    }
};

}  // namespace

void FileUtil::moveFolderToDestinationFolderAsync(const FilePtr& source, const FilePtr& destination,
                                                  DoneCallback onComplete, ErrorCallback onError,
                                                  const std::optional<std::string>& fromSpecificPath) {
    // The null tests come first, so isDirectory() is not called on a null pointer.
    if (!source || !destination || !source->isDirectory() || !destination->isDirectory()) {
        if (onError) onError(MOVE_NOT_FOLDERS_MESSAGE);
        return;
    }
    auto job = std::make_shared<MoveJob>();
    job->source = source;
    job->destination = destination;
    job->onComplete = std::move(onComplete);
    job->onError = std::move(onError);
    job->fromSpecificPath = fromSpecificPath;
    std::vector<FilePtr> listing;
    if (fromSpecificPath) {
        auto folder = source->resolvePath(*fromSpecificPath);
        if (!folder->exists()) {
            // Both callbacks were moved into the job above, so from here on errors can be reported
            // only through it.
            job->fail(MOVE_FROM_MISSING_MESSAGE);
            return;
        }
        listing = folder->getDirectoryListing();
    } else {
        listing = source->getDirectoryListing();
    }
    job->work.assign(listing.begin(), listing.end());
    job->next();
}

// Failures reach the caller in two ways: an I/O error event goes to onError, while an exception at
// the start is rethrown after the listeners are removed and onError is not called. The directory
// must not be null.
void FileUtil::deleteDirectoryAsync(const FilePtr& directory, DoneCallback onComplete, ErrorCallback onError) {
    auto attached = std::make_shared<Attached>();
    attached->tokens.push_back(directory->addEventListener(Event::COMPLETE, [attached, onComplete](Event& event) {
        if (auto* t = event.targetAs<platform::fs::File>()) attached->detachFrom(*t);
        if (onComplete) onComplete();
    }));
    attached->tokens.push_back(
        directory->addEventListener(IOErrorEvent::IO_ERROR, [attached, onError](IOErrorEvent& event) {
            if (auto* t = event.targetAs<platform::fs::File>()) attached->detachFrom(*t);
            if (onError) onError(event.text());
        }));
    try {
        directory->deleteDirectoryAsync(true);
    } catch (...) {
        attached->detachFrom(*directory);
        throw;
    }
}

}  // namespace shared::qorxScripts::utils
