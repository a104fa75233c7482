#pragma once

#include "core/logging/targets/FileTarget.hpp"

namespace core::logging::targets {

// The rotating file target that opens, appends to and closes the file for every entry, and
// whose rotation never starts an empty current file: after a rotation the current file exists
// only once a line has been written, and construction never fails because of the file system.
class FileStreamTarget : public FileTarget {
public:
    explicit FileStreamTarget(const std::string& directory, std::optional<std::string> filename = std::nullopt,
                              std::optional<std::int32_t> numLogFiles = std::nullopt,
                              std::int32_t logLevel = LogLevel::INFO, bool printTime = false,
                              bool machineReadable = false, bool clearLogFile = true);

    void directoryMaintenance() override;
    void loggerFunction(LogEntry& entry) override;

    std::string className() const override { return "FileStreamTarget"; }

private:
    // Opens the file in append mode, writes the bytes and closes it; false when any step fails.
    bool appendToFile(const std::string& bytes);
    std::mutex streamMutex_;
};

}  // namespace core::logging::targets
