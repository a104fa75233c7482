#pragma once

#include <optional>
#include <string>

namespace shared::qorxScripts::valueObjects {

// Version texts for an installer; unset in this program.
class InstallerConstants {
public:
    InstallerConstants() = delete;
    static void initialise() {
        applicationVersion.reset();
        applicationBuildVersion.reset();
    }
    static inline std::optional<std::string> applicationVersion;
    static inline std::optional<std::string> applicationBuildVersion;
};

}  // namespace shared::qorxScripts::valueObjects
