#include "core/logging/targets/FileStreamTarget.hpp"

#include "core/logging/targets/TargetFailures.hpp"
#include "platform/fs/File.hpp"
#include "platform/fs/FileStream.hpp"

namespace core::logging::targets {

namespace {
FileTargetOptions onCallersThread(FileTargetOptions options) {
    options.useThread = false;
    return options;
}
}  // namespace

FileStreamTarget::FileStreamTarget(const std::string& directory, const FileTargetOptions& options)
    : FileTarget(NoRotation{}, directory, onCallersThread(options)) {
    FileStreamTarget::directoryMaintenance();
}

void FileStreamTarget::directoryMaintenance() { rotateCopies(); }

bool FileStreamTarget::appendToFile(const std::string& bytes) {
    std::lock_guard lock(streamMutex_);
    try {
        // Open, append and close per entry, so the file is whole on disk after every line.
        platform::fs::FileStream stream;
        stream.open(platform::fs::File(currentLogFilePath_), platform::fs::FileMode::APPEND);
        stream.writeUTFBytes(bytes);
        stream.close();
        return true;
    } catch (const std::exception&) {
        reportTargetFailure("appending to " + currentLogFilePath_);
        return false;
    }
}

void FileStreamTarget::loggerFunction(LogEntry& entry) {
    if (!accepts(entry)) return;
    if (machineReadable()) {
        try {
            appendToFile(machineLine(entry) + std::string(LINE_ENDING));
        } catch (...) {
            // A line that cannot be formed (a custom value without a JSON form) is dropped.
            reportTargetFailure("forming a machine-readable log line");
        }
        return;
    }
    std::string line = textLine(entry);
    line += LINE_ENDING;
    appendToFile(line);  // a failed write drops this entry; the next one tries again
}

}  // namespace core::logging::targets
