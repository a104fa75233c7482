#pragma once

#include <optional>
#include <string>

namespace shared::qorxScripts::valueObjects {

// The run-time view type; the shell sets it to ViewTypes::KORVEL at start-up. It is the live
// shared context's (SharedContext): a fresh part starts with none.
class ConstantsSharedQorx {
public:
    ConstantsSharedQorx() = delete;
    // Back to none in the live part.
    static void initialise();
    static std::optional<std::string>& viewType();
};

}  // namespace shared::qorxScripts::valueObjects
