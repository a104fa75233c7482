#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/TextCase.hpp"

namespace shared::qorxScripts::utils {

// Lower-cases UTF-8 text code point by code point with the simple (one-to-one) case mapping,
// independent of the process's locale (the platform's, which the controls kit sorts with too).
inline std::string toLowerSimple(std::string_view text) { return platform::runtime::toLowerSimple(text); }

}  // namespace shared::qorxScripts::utils
