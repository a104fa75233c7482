#pragma once

#include <memory>
#include <thread>

#include "platform/sys/AlertService.hpp"
#include "platform/sys/HeadlessAlertService.hpp"

namespace platform::ui {

// The platform's alert service shown as the kit's alerts: installed by the application root
// while it is on a stage. A request is answered with the index of the pressed button. Without
// an application on a stage, requests go to the headless service as before. Requests from
// other threads are shown on the main thread, at its next frame.
class AlertPopUpService : public sys::AlertService, public std::enable_shared_from_this<AlertPopUpService> {
public:
    AlertPopUpService();
    void show(sys::AlertRequest request) override;
    const std::shared_ptr<sys::HeadlessAlertService>& headless() const { return headless_; }

private:
    std::thread::id mainThread_;
    std::shared_ptr<sys::HeadlessAlertService> headless_;
};

}  // namespace platform::ui
