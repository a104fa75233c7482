#include "shared/qorxScripts/utils/Mobile.hpp"

#include "platform/sys/MainScreen.hpp"

namespace shared::qorxScripts::utils {

bool Mobile::isIPad() {
    if (isDeviceCalculated) return _isIPad;
    _isIPad = false;
    isDeviceCalculated = true;
    return false;
}

bool Mobile::isPortrait() {
    const auto size = platform::sys::MainScreen::size();
    return size && size->height > size->width;
}

void Mobile::resetForTests() {
    isDeviceCalculated = false;
    _isIPad = false;
}

}  // namespace shared::qorxScripts::utils
