/*
 * Answers device questions from a record in the current SharedContext's slot: the tablet answer is
 * settled once per context and then reused, while the orientation is worked out on each call.
 */
#include "shared/qorxScripts/utils/Mobile.hpp"

#include "platform/sys/MainScreen.hpp"
#include "shared/qorxScripts/SharedContext.hpp"

namespace shared::qorxScripts::utils {

namespace {
struct Device {
    bool calculated = false;
    bool iPad = false;
};
Device& device() { return SharedContext::current().slot<Device>(); }
}  // namespace

bool& Mobile::isDeviceCalculated() { return device().calculated; }
bool& Mobile::_isIPad() { return device().iPad; }

bool Mobile::isIPad() {
    // Once the flag is set, whatever _isIPad() holds is returned unchanged.
    if (isDeviceCalculated()) return _isIPad();
    _isIPad() = false;
    isDeviceCalculated() = true;
    return false;
}

bool Mobile::isPortrait() {
    const auto size = platform::sys::MainScreen::size();
    return size && size->height > size->width;
}

}  // namespace shared::qorxScripts::utils
