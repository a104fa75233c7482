#include "core/logging/targets/FileStreamTarget.hpp"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace core::logging::targets {

FileStreamTarget::FileStreamTarget(const std::string& directory, std::optional<std::string> filename,
                                   std::optional<std::int32_t> numLogFiles, std::int32_t logLevel, bool printTime,
                                   bool machineReadable, bool clearLogFile)
    : FileTarget(NoRotation{}, directory, std::move(filename), numLogFiles, logLevel, printTime, machineReadable,
                 clearLogFile, false) {
    FileStreamTarget::directoryMaintenance();
}

void FileStreamTarget::directoryMaintenance() { rotateCopies(); }

bool FileStreamTarget::appendToFile(const std::string& bytes) {
    std::lock_guard lock(streamMutex_);
    int fd = ::open(currentLogFilePath_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::string_view rest(bytes);
    bool ok = true;
    while (!rest.empty()) {
        ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::close(fd) != 0) ok = false;
    return ok;
}

void FileStreamTarget::loggerFunction(LogEntry& entry) {
    if (!accepts(entry)) return;
    if (machineReadable()) {
        try {
            appendToFile(machineLine(entry) + std::string(LINE_ENDING));
        } catch (...) {
        }
        return;
    }
    std::string line = textLine(entry);
    line += LINE_ENDING;
    appendToFile(line);  // a failed write drops this entry; the next one tries again
}

}  // namespace core::logging::targets
