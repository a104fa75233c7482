#pragma once

#include "core/logging/targets/FileTarget.hpp"

namespace core::logging::targets {

// The rotating file target that opens, appends to and closes the file for every entry, and
// whose rotation never starts an empty current file: after a rotation the current file exists
// only once a line has been written, and construction never fails because of the file system.
// It always writes on the caller's thread (useThread is not taken).
class FileStreamTarget : public FileTarget {
public:
    explicit FileStreamTarget(const std::string& directory, const FileTargetOptions& options = {});

    void directoryMaintenance() override;
    void loggerFunction(LogEntry& entry) override;

    std::string className() const override { return "FileStreamTarget"; }

private:
    // Opens the file in append mode, writes the bytes and closes it; false when any step fails.
    bool appendToFile(const std::string& bytes);
    std::mutex streamMutex_;
};

}  // namespace core::logging::targets
