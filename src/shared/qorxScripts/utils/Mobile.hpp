#pragma once

namespace shared::qorxScripts::utils {

// Device-shape questions for layout choices. On the desktop there is no tablet and no phone;
// isPortrait asks the main screen's size afresh on every read (platform::sys::MainScreen, which
// the window fills; without a window no screen is known and nothing is portrait).
class Mobile {
public:
    // Both the live context part's.
    static bool& isDeviceCalculated();
    static bool& _isIPad();

    Mobile() = delete;

    static bool isIPad();
    static bool isIPhone() { return false; }
    // Taller than wide.
    static bool isPortrait();
};

}  // namespace shared::qorxScripts::utils
