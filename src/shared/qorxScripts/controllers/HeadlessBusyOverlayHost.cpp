/*
 * Keeps a text journal of overlays instead of drawing them. The host's show makes an overlay that
 * writes to the host's journal through a raw pointer, with a lifetime token to tell whether the
 * host still exists. The host holds the overlay weakly, so the caller that receives it from show
 * decides how long it lives.
 */
#include "shared/qorxScripts/controllers/HeadlessBusyOverlayHost.hpp"

#include <utility>

#include "shared/qorxScripts/events/FrontlineGenericDataEvent.hpp"

namespace shared::qorxScripts::controllers {

std::shared_ptr<interfaces::IBusyOverlay> HeadlessBusyOverlayHost::show(const interfaces::BusyOverlayOptions& options) {
    auto overlay = std::make_shared<Overlay>(options);
    overlay->journal_ = &journal_;
    overlay->hostLife_ = life_.token();
    journal_.push_back(options.ipTestingMessage ? "show '" + *options.ipTestingMessage + "'"
                                                : "show " + std::to_string(options.timeout) + "s" +
                                                      (options.isCancelable ? " cancelable" : ""));
    // Weak on purpose: once the caller drops its pointer, current() returns null even if dispose
    // was never called, and no "remove" is journaled.
    last_ = overlay;
    return overlay;
}

std::shared_ptr<HeadlessBusyOverlayHost::Overlay> HeadlessBusyOverlayHost::current() const {
    auto overlay = last_.lock();
    return overlay && !overlay->disposed() ? overlay : nullptr;
}

void HeadlessBusyOverlayHost::Overlay::dispose() {
    // A second dispose must not add another "remove" to the journal.
    if (disposed_) return;
    disposed_ = true;
    options_.skipHandler = nullptr;
    options_.cancelHandler = nullptr;
    // The overlay may outlive its host; the token is checked first because journal_ would then
    // dangle.
    if (!hostLife_.expired()) journal_->push_back("remove");
}

bool HeadlessBusyOverlayHost::Overlay::pressCancel() {
    if (disposed_) return false;
    if (options_.ipTestingMessage) {
        // The handler is moved out before it runs, so a second press finds none and returns false,
        // and a handler that disposes the overlay does not destroy the function being executed.
        auto handler = std::exchange(options_.cancelHandler, nullptr);
        if (handler) handler();
        return static_cast<bool>(handler);
    }
    if (!options_.isCancelable) return false;
    std::make_shared<events::FrontlineGenericDataEvent>(events::FrontlineGenericDataEvent::CANCEL_POST_EVENT)
        ->dispatch();
    return true;
}

bool HeadlessBusyOverlayHost::Overlay::pressSkip() {
    if (disposed_ || !options_.ipTestingMessage) return false;
    auto handler = std::exchange(options_.skipHandler, nullptr);
    if (handler) handler();
    return static_cast<bool>(handler);
}

}  // namespace shared::qorxScripts::controllers
