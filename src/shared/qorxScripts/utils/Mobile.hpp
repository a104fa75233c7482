#pragma once

#include <functional>
#include <optional>
#include <utility>

namespace shared::qorxScripts::utils {

// Device-shape questions for layout choices. On the desktop there is no tablet and no phone;
// isPortrait asks the main screen's size afresh on every read.
class Mobile {
public:
    // The main screen's width and height in pixels; absent when no screen is known.
    using ScreenSize = std::function<std::optional<std::pair<int, int>>()>;

    static inline bool isDeviceCalculated = false;
    static inline bool _isIPad = false;
    // Installed by the window layer; unset, no screen is known and nothing is portrait.
    static inline ScreenSize screenSize;

    Mobile() = delete;

    static bool isIPad();
    static bool isIPhone() { return false; }
    // Taller than wide.
    static bool isPortrait();

    static void resetForTests();
};

}  // namespace shared::qorxScripts::utils
