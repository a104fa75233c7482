#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::fs {

// File modes of what the program creates: private folders, and files readable by the user only
// (some of them hold credentials).
constexpr mode_t kFolderMode = 0700;
constexpr mode_t kPrivateFileMode = 0600;

// Creates the folder and every missing folder above it with kFolderMode; existing folders keep
// their mode. Throws IOError.
void makeFolders(const std::string& path);

// What removeStaleTemporaries did: the files it removed, and what it could not look at or
// remove (each with the path and the system's reason).
struct StaleTemporarySweep {
    std::size_t removed = 0;
    std::vector<std::string> problems;
};

// Replaces a file as one step: the bytes go to a temporary file in the same folder, which is
// flushed to disk and then renamed over the target. A crash at any point leaves either the old
// content or the new one, never a mixture. Until commit() the target is untouched; an object
// destroyed without commit() removes its temporary file. A crash leaves that temporary file
// behind, with the whole new content; removeStaleTemporaries takes such files away.
class AtomicFile {
public:
    // Creates the missing parent folders and the temporary file. Throws IOError.
    explicit AtomicFile(std::string targetPath, mode_t mode = kPrivateFileMode);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void write(const void* bytes, std::size_t count);
    void write(std::string_view bytes) { write(bytes.data(), bytes.size()); }
    // Flushes, renames over the target and flushes the folder. Throws IOError; after a failure
    // the target still holds its old content.
    void commit();
    // Drops what was written; the target is untouched.
    void abort();

    const std::string& targetPath() const { return target_; }
    const std::string& temporaryPath() const { return temp_; }
    std::size_t bytesWritten() const { return written_; }

    // The whole file replaced at once.
    static void replace(const std::string& targetPath, std::string_view content, mode_t mode = kPrivateFileMode);

    // Whether a file name has the form of this class's temporary files: ".", the target's name,
    // ".tmp-" and the six letters or digits the system's unique-name call puts there.
    static bool isTemporaryName(std::string_view name);

    // Removes the temporary files that interrupted writes left in the folder and in the folders
    // below it (a few levels deep). Only what is certainly such a file goes: a regular file of
    // this user whose name has the temporary form, reached without following a symbolic link
    // (a link is never followed, neither to a folder nor to a file, and the folder itself must
    // not be one), and not the temporary file of a write of this process that is still going
    // on. For a folder of this program only, while no other process of it runs (the instance
    // lock): another program's files, or another run's writes, are not told apart by name.
    static StaleTemporarySweep removeStaleTemporaries(const std::string& folder);

    // Test hook: until it is called with 0, every write to a temporary file fails with that error
    // number, as the system's call would (ENOSPC: the disk is full); so does the commit of a file
    // with nothing written. The target stays untouched.
    static void failWritesForTests(int error);

    // Test hook: the next commit() stops after the temporary file is complete on disk and before
    // the rename, as a crash at that point would (the temporary file stays behind), and throws
    // IOError.
    static void failNextCommitBeforeRenameForTests();

private:
    friend class FsContext;
    static void clearInjectedFaults();
    void forgetTemporary();

    std::string target_;
    std::string temp_;
    // The temporary file's identity while its write is going on, so that a sweep passes it by.
    dev_t device_ = 0;
    ino_t inode_ = 0;
    bool live_ = false;
    int fd_ = -1;
    std::size_t written_ = 0;
    bool done_ = false;
};

}  // namespace platform::fs
