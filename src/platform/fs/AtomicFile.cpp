#include "platform/fs/AtomicFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/fs/IOError.hpp"

namespace platform::fs {

namespace {
std::atomic<bool> gFailNextCommit{false};

std::string reason() { return std::strerror(errno); }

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
    for (auto p = target; !p.empty(); p = p.parent_path()) {
        struct stat st {};
        if (::stat(p.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) throw IOError("Cannot create folder " + path + ": " + p.string() + " is not a folder");
            break;
        }
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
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
    std::string pattern = (folder / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) throw IOError("Cannot write " + target_ + ": " + reason());
    temp_ = pattern;
    ::fchmod(fd_, mode);
}

bool AtomicFile::isTemporaryName(std::string_view name) {
    static constexpr std::string_view marker = ".tmp-";
    constexpr std::size_t suffix = 6;  // mkostemp's XXXXXX
    if (name.size() < 1 + 1 + marker.size() + suffix || name.front() != '.') return false;
    if (name.substr(name.size() - suffix - marker.size(), marker.size()) != marker) return false;
    for (char c : name.substr(name.size() - suffix))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

int AtomicFile::removeLeftovers(const std::string& folder) {
    namespace stdfs = std::filesystem;
    int removed = 0;
    std::error_code ec;
    // Symbolic links to folders are not followed: nothing outside the folder is touched.
    for (stdfs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!isTemporaryName(it->path().filename().string())) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

AtomicFile::~AtomicFile() {
    if (!done_) abort();
}

void AtomicFile::write(const void* bytes, std::size_t count) {
    if (done_) throw IllegalOperationError("The file " + target_ + " is already closed");
    auto* p = static_cast<const char*>(bytes);
    while (count > 0) {
        ssize_t n = ::write(fd_, p, count);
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
    if (::fsync(fd_) != 0) {
        std::string why = reason();
        abort();
        throw IOError("Cannot write " + target_ + ": " + why);
    }
    ::close(fd_);
    fd_ = -1;
    if (gFailNextCommit.exchange(false)) {
        done_ = true;  // the temporary file stays, as after a crash
        throw IOError("Simulated failure before replacing " + target_);
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        std::string why = reason();
        abort();
        throw IOError("Cannot replace " + target_ + ": " + why);
    }
    done_ = true;
    syncFolder(std::filesystem::path(target_).parent_path());
}

void AtomicFile::abort() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    done_ = true;
}

void AtomicFile::replace(const std::string& targetPath, std::string_view content, mode_t mode) {
    AtomicFile file(targetPath, mode);
    file.write(content);
    file.commit();
}

void AtomicFile::failNextCommitBeforeRenameForTests() { gFailNextCommit = true; }

}  // namespace platform::fs
