/*
 * Shows a ping state with the shared set of dots, holding back any drawing until a state has been
 * given and the dots exist.
 */
#include "views/renderers/PingStatusIcon.hpp"

#include "views/renderers/PingStatePictures.hpp"

namespace views::renderers {

using platform::ui::AssetLoader;

void PingStatusIcon::initialize() {
    LayoutGroup::initialize();
    const auto dots = addPingStatePictures(*this);
    _imageNormal = dots[0];
    _imagePingLoss = dots[1];
    _imageFailed = dots[2];
    _imageDisabled = dots[3];
    if (stateGiven_) showPicture();
}

std::optional<PingStatusIcon::PingState> PingStatusIcon::setState(std::optional<PingState> v) {
    // The first call gets through even with no state, although that equals the initial _state;
    // later repeats stop here.
    if (stateGiven_ && v == _state) return _state;
    stateGiven_ = true;
    _state = v;
    showPicture();
    return _state;
}

void PingStatusIcon::showPicture() {
    if (!_imageNormal) return;
    showPingStatePicture({_imageNormal, _imagePingLoss, _imageFailed, _imageDisabled}, _state);
}

}  // namespace views::renderers
