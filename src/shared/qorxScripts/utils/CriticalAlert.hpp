#pragma once

#include <cstddef>
#include <string>

namespace shared::qorxScripts::utils {

// The "CRITICAL!" alert of the XML reader. A reply that lacks many elements would otherwise open
// one alert per missing element; at most one is open at a time, and the texts that arrive while
// it is open go to the log as warnings with a running count. Main thread only.
class CriticalAlert {
public:
    static inline const std::string TITLE = "CRITICAL!";

    CriticalAlert() = delete;

    static void show(const std::string& text);
    static bool isOpen();
    // How many texts went to the log instead of an alert since the last reset.
    static std::size_t suppressedCount();
    static void resetForTests();
};

}  // namespace shared::qorxScripts::utils
