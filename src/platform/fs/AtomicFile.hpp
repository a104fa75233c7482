#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::fs {

// File modes of what the program creates: private folders, and files readable by the user only
// (some of them hold credentials).
constexpr mode_t kFolderMode = 0700;
constexpr mode_t kPrivateFileMode = 0600;

// Creates the folder and every missing folder above it with kFolderMode; existing folders keep
// their mode. Throws IOError.
void makeFolders(const std::string& path);

// Replaces a file as one step: the bytes go to a temporary file in the same folder, which is
// flushed to disk and then renamed over the target. A crash at any point leaves either the old
// content or the new one, never a mixture. Until commit() the target is untouched; an object
// destroyed without commit() removes its temporary file.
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

    // Removes the temporary files that writes interrupted by a crash left in the folder and the
    // folders below it: only this user's plain files named as this class names them, never
    // through a symbolic link. Only for a folder no other process writes into (the program holds
    // its single-instance lock). Returns how many went.
    static int removeLeftovers(const std::string& folder);
    // Whether a file name is one of this class's temporary names (".NAME.tmp-XXXXXX").
    static bool isTemporaryName(std::string_view name);

    // Test hook: the next commit() stops after the temporary file is complete on disk and before
    // the rename, as a crash at that point would (the temporary file stays behind), and throws
    // IOError.
    static void failNextCommitBeforeRenameForTests();

private:
    std::string target_;
    std::string temp_;
    int fd_ = -1;
    std::size_t written_ = 0;
    bool done_ = false;
};

}  // namespace platform::fs
