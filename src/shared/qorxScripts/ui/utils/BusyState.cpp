/*
 * Stores the settings of a wait and paints the sheet that covers the container. A changed time-out
 * or message marks the data invalid, whereas the cancelable flag is merely stored.
 */
#include "shared/qorxScripts/ui/utils/BusyState.hpp"

#include <cmath>
#include <memory>

#include "platform/ui/skins/Skins.hpp"

namespace shared::qorxScripts::ui::utils {

using platform::ui::InvalidationFlag;

bool BusyState::setIsCancelable(bool v) {
    _isCancelable = v;
    return _isCancelable;
}

BusyState::Seconds BusyState::setTimeout(Seconds v) {
    if (v == _timeout && !std::isnan(v.count())) return _timeout;
    _timeout = v;
    setInvalid(InvalidationFlag::Data);
    return _timeout;
}

const std::optional<std::string>& BusyState::setIpTestingMessage(std::optional<std::string> v) {
    if (v == _ipTestingMessage) return _ipTestingMessage;
    _ipTestingMessage = std::move(v);
    setInvalid(InvalidationFlag::Data);
    return _ipTestingMessage;
}

// The sheet has no size of its own here; whoever adds it supplies the layout data that stretches
// it.
void BusyState::initialize() {
    setBackgroundSkin(
        std::make_shared<platform::ui::RectangleSkin>(platform::ui::FillStyle::solidColor(0xCCCCCC, 0.8)));
    LayoutGroup::initialize();
}

}  // namespace shared::qorxScripts::ui::utils
