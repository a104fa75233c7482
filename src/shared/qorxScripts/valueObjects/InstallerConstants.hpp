#pragma once

#include <optional>
#include <string>

namespace shared::qorxScripts::valueObjects {

// Version texts for an installer; unset in this program.
class InstallerConstants {
public:
    InstallerConstants() = delete;
    static inline const std::optional<std::string> applicationVersion{};
    static inline const std::optional<std::string> applicationBuildVersion{};
};

}  // namespace shared::qorxScripts::valueObjects
