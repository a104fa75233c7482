#pragma once

#include <optional>
#include <string>

namespace shared::qorxScripts::valueObjects {

// The run-time view type; the shell sets it to ViewTypes::KORVEL at start-up.
class ConstantsSharedQorx {
public:
    ConstantsSharedQorx() = delete;
    static void initialise() { viewType.reset(); }
    static inline std::optional<std::string> viewType;
};

}  // namespace shared::qorxScripts::valueObjects
