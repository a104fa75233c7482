#pragma once

#include <exception>
#include <functional>
#include <string>

namespace korvel::testing {

// The message of the exception the call throws, or "(no error)".
inline std::string thrownMessage(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace korvel::testing
