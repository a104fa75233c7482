#include "core/logging/targets/FileTarget.hpp"

#include "core/logging/CoreContext.hpp"
#include "core/logging/DispatchLock.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/logging/targets/TargetFailures.hpp"
#include "platform/fs/AtomicFile.hpp"
#include "platform/runtime/Regex.hpp"

namespace fs = std::filesystem;

namespace core::logging::targets {

namespace {

constexpr std::size_t kBufferCapacity = 64 * 1024;

// Buffered lines of every file target reach their file within this time.
constexpr auto kFlushInterval = std::chrono::milliseconds(200);

// The file targets with buffered lines, flushed by one detached thread and at exit. Never
// destroyed, so that neither the thread nor a late log call outlives it.
class FlushRegistry {
public:
    static FlushRegistry& instance() {
        static auto* registry = new FlushRegistry;
        return *registry;
    }

    void add(std::weak_ptr<FileTarget> target) {
        std::lock_guard lock(mutex_);
        targets_.push_back(std::move(target));
        if (!started_) {
            started_ = true;
            std::atexit([] { FileTarget::flushAll(); });
            std::thread([this] { run(); }).detach();
        }
    }

    std::vector<std::shared_ptr<FileTarget>> live() {
        std::lock_guard lock(mutex_);
        std::vector<std::shared_ptr<FileTarget>> out;
        std::erase_if(targets_, [&](const std::weak_ptr<FileTarget>& weak) {
            auto target = weak.lock();
            if (!target) return true;
            out.push_back(std::move(target));
            return false;
        });
        return out;
    }

private:
    void run() {
        for (;;) {
            std::this_thread::sleep_for(kFlushInterval);
            for (auto& target : live()) target->flush();
        }
    }

    std::mutex mutex_;
    std::vector<std::weak_ptr<FileTarget>> targets_;
    bool started_ = false;
};

// Log lines name hosts, accounts and addresses, so every log file is the user's alone, also one
// that an older run left readable by others.
int openPrivate(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_WRONLY | O_CREAT | O_CLOEXEC, platform::fs::kPrivateFileMode);
    if (fd >= 0) ::fchmod(fd, platform::fs::kPrivateFileMode);
    return fd;
}

// copy_file gives the copy the mode of its source.
void copyPrivate(const std::string& from, const std::string& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write);
}

std::string normaliseDirectory(const std::string& directory) {
    std::string text = directory;
    std::replace(text.begin(), text.end(), '\\', '/');
    std::string normal = fs::path(text).lexically_normal().generic_string();
    if (normal.empty()) normal = ".";
    if (normal.back() != '/') normal += '/';
    return normal;
}

}  // namespace

void makeLogDirectories(const std::string& path) {
    fs::path target(path);
    fs::path built;
    for (const auto& part : target) {
        built /= part;
        if (part.empty() || part == "/") continue;
        if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) {
            throw fs::filesystem_error("cannot create folder", built, std::error_code(errno, std::generic_category()));
        }
    }
    if (!fs::is_directory(target)) {
        throw fs::filesystem_error("not a folder", target, std::make_error_code(std::errc::not_a_directory));
    }
}

FileTarget::FileTarget(NoRotation, const std::string& directory, const FileTargetOptions& options)
    : AbstractLoggerTarget(options.logLevel, options.printTime, options.machineReadable),
      directory_(normaliseDirectory(directory)),
      filename_(options.filename.value_or("current.txt")),
      currentLogFilePath_(directory_ + filename_),
      numLogFiles_(options.numLogFiles.value_or(9)),
      clearLogFile_(options.clearLogFile),
      useThread_(options.useThread) {
    if (numLogFiles_ < 0) throw std::invalid_argument("numLogFiles must not be negative");
    if (useThread_) writer().start();
}

FileTarget::FileTarget(const std::string& directory, const FileTargetOptions& options)
    : FileTarget(NoRotation{}, directory, options) {
    FileTarget::directoryMaintenance();
}

FileTarget::~FileTarget() {
    DispatchLock lock;
    flushLocked();
    closeLocked();
}

WriterThread& FileTarget::writer() { return core::CoreContext::current().fileWriter(); }

std::string FileTarget::stemOf(const std::string& filename) {
    auto dot = filename.rfind('.');
    auto slash = filename.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return filename;
    return filename.substr(0, dot);
}

std::string FileTarget::stampOf(const std::string& path) {
    auto fileTime = fs::last_write_time(path);
    auto sys = std::chrono::file_clock::to_sys(fileTime);
    std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::system_clock::duration>(sys));
    std::tm local{};
    localtime_r(&seconds, &local);
    char buf[32];
    std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    std::string stamp(buf, n);
    std::replace(stamp.begin(), stamp.end(), ':', '-');
    std::replace(stamp.begin(), stamp.end(), ' ', '-');
    return stamp;
}

void FileTarget::rotateCopies() {
    {
        DispatchLock lock;
        flushLocked();
        closeLocked();
    }
    try {
        makeLogDirectories(directory_);
        const std::string stem = stemOf(filename_);
        if (fs::exists(currentLogFilePath_)) {
            std::string copyName = stem + "-" + stampOf(currentLogFilePath_) + ".txt";
            std::replace(copyName.begin(), copyName.end(), ':', '-');
            std::replace(copyName.begin(), copyName.end(), ' ', '-');
            copyPrivate(currentLogFilePath_, directory_ + copyName);
            if (clearLogFile_) fs::remove(currentLogFilePath_);
        }

        // The stem is matched literally, and so is the dot before "txt": a stem or a neighbour's
        // name that happens to look like a pattern must never select unrelated files for deletion.
        platform::runtime::Regex pattern("^(?:" + platform::runtime::Regex::escape(stem) +
                                         "){1}(?:-){1}(?:[a-zA-Z0-9-]+)(?:\\.)(?:txt)$");
        struct Copy {
            fs::file_time_type modified;
            std::string name;
        };
        std::vector<Copy> copies;
        for (const auto& item : fs::directory_iterator(directory_)) {
            std::string name = item.path().filename().string();
            bool matches = false;
            try {
                matches = pattern.test(name);
            } catch (const platform::runtime::RegexMatchError&) {
                matches = false;  // a name that is not UTF-8 is no copy of ours
            }
            if (matches) copies.push_back({fs::last_write_time(item.path()), std::move(name)});
        }
        // Oldest first; copies made within the same second still count one by one.
        std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
            return a.modified != b.modified ? a.modified < b.modified : a.name < b.name;
        });
        auto surplus = static_cast<std::ptrdiff_t>(copies.size()) - numLogFiles_;
        if (surplus > 0) {
            for (std::ptrdiff_t i = 0; i < surplus; ++i) fs::remove(directory_ + copies[i].name);
            copies.erase(copies.begin(), copies.begin() + surplus);
        }
        if (!copies.empty()) {
            copyPrivate(directory_ + copies.back().name, directory_ + "last.txt");
        }
    } catch (...) {
        // Rotation is best effort: logging goes on without it.
        reportTargetFailure("rotating the log files in " + directory_);
    }
}

void FileTarget::directoryMaintenance() {
    rotateCopies();
    if (clearLogFile_) {
        int fd = openPrivate(currentLogFilePath_, O_TRUNC);
        if (fd < 0) {
            throw fs::filesystem_error("cannot start the log file", currentLogFilePath_,
                                       std::error_code(errno, std::generic_category()));
        }
        ::close(fd);
    }
}

void FileTarget::loggerFunction(LogEntry& entry) {
    if (!accepts(entry)) return;
    if (useThread_) {
        if (auto self = sharedAs<FileTarget>()) {
            // Filtering in place happens now, so the targets after this one see it as usual.
            if (machineReadable()) filterMessage(entry);
            writer().push(std::move(self), entry);
            return;
        }
    }
    printMessage(entry);
}

void FileTarget::printQueued(const LogEntry& entry) {
    LogEntry copy = entry;
    if (machineReadable()) {
        try {
            std::string line = copy.toJson();
            line += LINE_ENDING;
            DispatchLock lock;
            appendLocked(line, true);
        } catch (...) {
            // A line that cannot be formed (a custom value without a JSON form) is dropped.
            reportTargetFailure("writing a queued machine-readable log line");
        }
        return;
    }
    printMessage(copy);
    flush();
}

void FileTarget::printMessage(LogEntry& entry) {
    if (machineReadable()) {
        try {
            std::string line = machineLine(entry);
            line += LINE_ENDING;
            DispatchLock lock;
            appendLocked(line, true);
        } catch (...) {
            // A line that cannot be formed or written is dropped.
            reportTargetFailure("writing a machine-readable log line");
        }
        return;
    }
    // Building the line may raise (a custom value's text form); that reaches the caller.
    std::string custom = customPart(entry);
    DispatchLock lock;
    if (!openLocked()) return;  // unwritable: this line is lost, the next one tries again
    bool writeNow = entry.levelOrZero() <= LogLevel::WARNING || !registerLocked();
    if (buffer_.size() + entry.message.size() + custom.size() + 64 > kBufferCapacity) flushLocked();
    if (fd_ < 0) return;
    // The line is laid out straight into the buffer; nothing of the caller's runs meanwhile.
    appendLineHead(entry, buffer_);
    buffer_ += custom;
    buffer_ += LINE_ENDING;
    if (writeNow || buffer_.size() >= kBufferCapacity) flushLocked();
}

bool FileTarget::openLocked() {
    if (fd_ < 0) {
        fd_ = openPrivate(currentLogFilePath_, O_APPEND);
        if (fd_ < 0) {
            buffer_.clear();
            return false;
        }
    }
    return true;
}

bool FileTarget::registerLocked() {
    if (registered_) return true;
    auto self = sharedAs<FileTarget>();
    // A target not held by a shared_ptr cannot be reached by the flusher: it writes at once.
    if (!self) return false;
    registered_ = true;
    FlushRegistry::instance().add(self);
    return true;
}

bool FileTarget::writeFd(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void FileTarget::appendLocked(std::string_view bytes, bool writeNow) {
    if (!openLocked()) return;
    if (!writeNow && !registerLocked()) writeNow = true;
    if (buffer_.size() + bytes.size() > kBufferCapacity) flushLocked();
    if (fd_ < 0) return;
    buffer_.append(bytes);
    if (writeNow) flushLocked();
}

void FileTarget::flushLocked() {
    if (buffer_.empty() || fd_ < 0) {
        buffer_.clear();
        return;
    }
    bool ok = writeFd(buffer_);
    buffer_.clear();
    if (!ok) closeLocked();  // reopened by the next line
}

void FileTarget::closeLocked() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void FileTarget::flush() {
    DispatchLock lock;
    flushLocked();
}

void FileTarget::flushAll() {
    // The writer thread prints under the lock held here: it is left to write what it holds.
    if (!DispatchLock::heldHere()) writer().drain();
    for (auto& target : FlushRegistry::instance().live()) target->flush();
}

void FileTarget::dispose() { flush(); }

void FileTarget::clear() {
    DispatchLock lock;
    buffer_.clear();
    closeLocked();
    int fd = openPrivate(currentLogFilePath_, O_TRUNC);
    if (fd >= 0) ::close(fd);
}

}  // namespace core::logging::targets
