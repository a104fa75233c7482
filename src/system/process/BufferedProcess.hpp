#pragma once

#include "system/process/AbstractProcess.hpp"

namespace korvel::system::process {

// The plain runner: the caller reads the buffers and the properties when it wants to.
class BufferedProcess : public AbstractProcess {
public:
    BufferedProcess(std::string cmd, std::optional<std::vector<std::string>> args = std::nullopt,
                    std::optional<std::string> workingDirectory = std::nullopt,
                    std::optional<PerformanceSettings> settings = std::nullopt)
        : AbstractProcess(std::move(cmd), std::move(args), std::move(workingDirectory), std::move(settings)) {}
};

}  // namespace korvel::system::process
