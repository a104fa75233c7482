/*
 * Writes files by filling a temporary sibling and renaming it over the target, and clears away
 * temporaries that earlier runs left behind. An AtomicFile is constructed, written to any number
 * of times and then ended by commit() or abort(); its destructor aborts if neither happened. Each
 * open temporary is entered by device and inode in a process-wide set, which the sweep consults
 * under the same mutex before it removes a file. Two atomic fault switches let tests make writes
 * or a commit fail.
 */
#include "platform/fs/AtomicFile.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/fs/IOError.hpp"

namespace platform::fs {

namespace {
std::atomic<bool> gFailNextCommit{false};
std::atomic<int> gFailWrites{0};

// Reads errno, so it has to run before any cleanup call that could overwrite the value.
std::string reason() { return std::strerror(errno); }

// The temporary files of the writes going on in this process (any thread: the file worker writes
// too). A file is made and entered under the lock, and a sweep checks and removes under it, so a
// sweep never sees a temporary file that is not yet entered.
struct LiveTemporaries {
    std::mutex mutex;
    std::set<std::pair<dev_t, ino_t>> files;
};

// Never destroyed: a write may still finish while the process ends.
LiveTemporaries& live() {
    static auto* files = new LiveTemporaries;
    return *files;
}

constexpr std::string_view kTemporaryMarker = ".tmp-";
constexpr std::size_t kUniqueLetters = 6;
// The program's folders lie one or two levels below its storage folder.
constexpr int kSweepDepth = 3;

bool isAsciiLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The entries of an open folder; the descriptor is the caller's.
std::vector<std::string> entriesOf(int folder, const std::string& path, StaleTemporarySweep& result) {
    std::vector<std::string> names;
    // fdopendir takes over the descriptor it is given and closedir closes it, so the listing gets
    // one of its own. Opening "." anew also gives it a separate read position, which a dup would
    // share.
    const int copy = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = copy < 0 ? nullptr : ::fdopendir(copy);
    if (!listing) {
        result.problems.push_back("Cannot list " + path + ": " + reason());
        if (copy >= 0) ::close(copy);
        return names;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(listing);
    return names;
}

// Every name is looked up relative to the open folder and without following a link, so nothing
// outside the folder given is ever reached, whatever links lie inside it.
void sweep(int folder, const std::string& path, int depth, StaleTemporarySweep& result) {
    const uid_t me = ::geteuid();
    for (const auto& name : entriesOf(folder, path, result)) {
        const std::string entryPath = path + "/" + name;
        struct stat st {};
        if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // An entry that vanished between the listing and this look is no problem to report.
            if (errno != ENOENT) result.problems.push_back("Cannot look at " + entryPath + ": " + reason());
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            // Starting from a depth of 3, files in root/a/b/c are still examined (depth 0 there),
            // but root/a/b/c/d is not entered.
            if (depth <= 0 || st.st_uid != me) continue;
            // O_NOFOLLOW covers the moment since fstatat: a folder swapped for a link by now fails
            // to open instead of leading elsewhere.
            const int inner = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (inner < 0) {
                if (errno != ENOENT) result.problems.push_back("Cannot open " + entryPath + ": " + reason());
                continue;
            }
            sweep(inner, entryPath, depth - 1, result);
            ::close(inner);
            continue;
        }
        if (!S_ISREG(st.st_mode) || st.st_uid != me || !AtomicFile::isTemporaryName(name)) continue;
        // Held across both the check and the unlink. The mutex is not recursive, so it is taken
        // per file and never around the nested sweep() above.
        std::lock_guard lock(live().mutex);
        if (live().files.contains({st.st_dev, st.st_ino})) continue;
        // Should the name have been replaced since it was looked at, unlinkat takes only the
        // name away: a link is removed, never what it points to.
        if (::unlinkat(folder, name.c_str(), 0) == 0) {
            ++result.removed;
        } else if (errno != ENOENT) {
            result.problems.push_back("Cannot remove " + entryPath + ": " + reason());
        }
    }
}

// A rename is durable only once the folder holding the name is flushed. This is best effort: by
// the time it runs the target is already replaced, so a failure is not reported as a failed
// commit. An empty path means the current folder.
void syncFolder(const std::filesystem::path& folder) {
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}
}  // namespace

void makeFolders(const std::string& path) {
    if (path.empty()) throw IOError("Cannot create a folder without a path");
    std::filesystem::path target = std::filesystem::path(path).lexically_normal();
    std::vector<std::filesystem::path> missing;
    // Walks upwards until something exists, collecting what is missing. For /a/b/c with only /a
    // present it gathers c, then b, and the second loop creates them in reverse.
    for (auto p = target; !p.empty(); p = p.parent_path()) {
        struct stat st {};
        if (::stat(p.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) throw IOError("Cannot create folder " + path + ": " + p.string() + " is not a folder");
            break;
        }
        missing.push_back(p);
        // The parent of a root is the root itself, so the walk would not end without this.
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // EEXIST is accepted because another thread or process may have made the folder since. A
        // trailing slash also leads here: "/a/b/" is collected both with and without it.
        if (::mkdir(it->c_str(), kFolderMode) != 0 && errno != EEXIST) {
            throw IOError("Cannot create folder " + it->string() + ": " + reason());
        }
    }
}

AtomicFile::AtomicFile(std::string targetPath, mode_t mode) : target_(std::move(targetPath)) {
    if (target_.empty()) throw IOError("Cannot write a file without a path");
    std::filesystem::path target(target_);
    if (target.filename().empty()) throw IOError("Cannot write " + target_ + ": it names a folder");
    auto folder = target.parent_path();
    if (!folder.empty()) makeFolders(folder.string());
    // For notes.txt the name becomes something like .notes.txt.tmp-AbC123. It lies in the target's
    // folder because rename cannot cross file systems.
    std::string pattern =
        (folder / ("." + target.filename().string() + std::string(kTemporaryMarker) + "XXXXXX")).string();
    // Stays locked from creation until the inode is entered below; a sweep in between would take
    // the new file for a stale one.
    std::lock_guard lock(live().mutex);
    // mkostemp replaces the X letters in place, so pattern then holds the real path.
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) throw IOError("Cannot write " + target_ + ": " + reason());
    temp_ = pattern;
    struct stat st {};
    // A constructor that throws gets no destructor call, so the descriptor and the file are
    // released by hand here.
    if (::fstat(fd_, &st) != 0) {
        const std::string why = reason();
        ::close(fd_);
        ::unlink(temp_.c_str());
        fd_ = -1;
        done_ = true;
        throw IOError("Cannot write " + target_ + ": " + why);
    }
    device_ = st.st_dev;
    inode_ = st.st_ino;
    live().files.insert({device_, inode_});
    live_ = true;
    ::fchmod(fd_, mode);
}

AtomicFile::~AtomicFile() {
    if (!done_) abort();
}

// Takes the registry's mutex itself, so a caller must not hold it. Calling it again does nothing,
// since live_ is already false.
void AtomicFile::forgetTemporary() {
    if (!live_) return;
    std::lock_guard lock(live().mutex);
    live().files.erase({device_, inode_});
    live_ = false;
}

void AtomicFile::write(const void* bytes, std::size_t count) {
    if (done_) throw IllegalOperationError("The file " + target_ + " is already closed");
    auto* p = static_cast<const char*>(bytes);
    // The system may accept only part of the data: if 4 of 10 bytes go through, the next round
    // offers the remaining 6. A failure throws but leaves the object open, and the temporary file
    // goes with abort() or the destructor.
    while (count > 0) {
        const int injected = gFailWrites.load();
        ssize_t n = injected ? (errno = injected, -1) : ::write(fd_, p, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw IOError("Cannot write " + target_ + ": " + reason());
        }
        p += n;
        count -= static_cast<std::size_t>(n);
        written_ += static_cast<std::size_t>(n);
    }
}

void AtomicFile::commit() {
    if (done_) throw IllegalOperationError("The file " + target_ + " is already closed");
    const int injected = gFailWrites.load();
    // The data must reach the disk before the rename; otherwise a crash could leave the target's
    // name on incomplete content.
    if (injected ? (errno = injected, true) : ::fsync(fd_) != 0) {
        std::string why = reason();
        abort();
        throw IOError("Cannot write " + target_ + ": " + why);
    }
    ::close(fd_);
    fd_ = -1;
    // exchange clears the switch as it reads it, so just one commit is affected.
    if (gFailNextCommit.exchange(false)) {
        done_ = true;  // the temporary file stays, as after a crash
        forgetTemporary();
        throw IOError("Simulated failure before replacing " + target_);
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        // Saved first, because the close and unlink calls in abort() may change errno.
        std::string why = reason();
        abort();
        throw IOError("Cannot replace " + target_ + ": " + why);
    }
    // Keeps the destructor from aborting a write that has succeeded.
    done_ = true;
    forgetTemporary();
    syncFolder(std::filesystem::path(target_).parent_path());
}

void AtomicFile::abort() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    forgetTemporary();
    done_ = true;
}

void AtomicFile::replace(const std::string& targetPath, std::string_view content, mode_t mode) {
    AtomicFile file(targetPath, mode);
    file.write(content);
    file.commit();
}

bool AtomicFile::isTemporaryName(std::string_view name) {
    // The tail is 5 + 6 = 11 characters, so the shortest match has 13, such as ".a.tmp-AbC123".
    const std::size_t tail = kTemporaryMarker.size() + kUniqueLetters;
    // A dot, at least one character of the target's name, the marker and the letters.
    if (name.size() < 2 + tail || name.front() != '.') return false;
    const auto letters = name.substr(name.size() - kUniqueLetters);
    return name.substr(name.size() - tail, kTemporaryMarker.size()) == kTemporaryMarker &&
           std::all_of(letters.begin(), letters.end(), isAsciiLetterOrDigit);
}

StaleTemporarySweep AtomicFile::removeStaleTemporaries(const std::string& folder) {
    StaleTemporarySweep result;
    const int root = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (root < 0) {
        // These are the errors for a final path component that is a link or not a folder. A folder
        // that does not exist yields an empty result, as there is nothing to clean.
        if (errno == ELOOP || errno == ENOTDIR) {
            result.problems.push_back("Not cleaning " + folder + ": it is not a folder but a link or a file");
        } else if (errno != ENOENT) {
            result.problems.push_back("Cannot open " + folder + ": " + reason());
        }
        return result;
    }
    struct stat st {};
    // Ownership is read from the open descriptor, so the folder checked is the very one swept.
    if (::fstat(root, &st) != 0 || st.st_uid != ::geteuid()) {
        result.problems.push_back("Not cleaning " + folder + ": it does not belong to this user");
    } else {
        sweep(root, folder, kSweepDepth, result);
    }
    ::close(root);
    return result;
}

void AtomicFile::failWritesForTests(int error) { gFailWrites = error; }

void AtomicFile::failNextCommitBeforeRenameForTests() { gFailNextCommit = true; }

void AtomicFile::clearInjectedFaults() {
    gFailWrites = 0;
    gFailNextCommit = false;
}

}  // namespace platform::fs
