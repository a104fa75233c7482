#include "core/logging/targets/FileStreamTarget.hpp"

#include "platform/fs/File.hpp"
#include "platform/fs/FileStream.hpp"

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
    try {
        // Open, append and close per entry, so the file is whole on disk after every line.
        platform::fs::FileStream stream;
        stream.open(platform::fs::File(currentLogFilePath_), platform::fs::FileMode::APPEND);
        stream.writeUTFBytes(bytes);
        stream.close();
        return true;
    } catch (const std::exception&) {
        return false;
    }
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
