/*
 * Routes an alert request to where it can be shown: a call from another thread is posted to the
 * frame loop and enters show again from there, a request without a top-level application goes to
 * the headless service, and the rest open an Alert.
 */
#include "platform/ui/popups/AlertPopUpService.hpp"

#include "platform/runtime/FrameLoop.hpp"
#include "platform/ui/controls/Application.hpp"
#include "platform/ui/popups/Alert.hpp"

namespace platform::ui {

AlertPopUpService::AlertPopUpService()
    : mainThread_(std::this_thread::get_id()), headless_(std::make_shared<sys::HeadlessAlertService>()) {}

void AlertPopUpService::show(sys::AlertRequest request) {
    if (std::this_thread::get_id() != mainThread_) {
        // Controls are touched on the main thread only.
        auto self = shared_from_this();
        runtime::FrameLoop::instance().post([self, request = std::move(request)]() mutable { self->show(std::move(request)); });
        return;
    }
    if (!Application::topLevelApplication()) {
        headless_->show(std::move(request));
        return;
    }
    // Just the callback is moved out, so title, text and buttons can still be read below.
    auto onAnswer = std::move(request.onAnswer);
    std::optional<std::string> title;
    if (!request.title.empty()) title = request.title;
    Alert::show(request.text, title, request.buttons, [onAnswer](const AlertResult& r) {
        if (onAnswer) onAnswer(r.index);
    });
}

}  // namespace platform::ui
