/*
 * Routes alerts through the service held by the current SysContext, and implements the headless
 * service, which logs requests and lets a caller answer them later in the order shown.
 */
#include "platform/sys/AlertService.hpp"

#include <cstdio>

#include "platform/sys/HeadlessAlertService.hpp"
#include "platform/sys/SysContext.hpp"

namespace platform::sys {

std::shared_ptr<AlertService> AlertService::current() { return SysContext::current().alerts(); }

void AlertService::install(std::shared_ptr<AlertService> service) {
    SysContext::current().setAlerts(std::move(service));
}

void HeadlessAlertService::show(AlertRequest request) {
    std::fprintf(stderr, "[alert] %s: %s\n", request.title.c_str(), request.text.c_str());
    std::lock_guard lock(mutex_);
    shown_.push_back(std::move(request));
}

std::vector<AlertRequest> HeadlessAlertService::shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
}

// Answered requests stay in shown_; answered_ marks the next one, and false means none is waiting.
bool HeadlessAlertService::answer(int buttonIndex) {
    std::function<void(int)> callback;
    {
        std::lock_guard lock(mutex_);
        if (answered_ >= shown_.size()) return false;
        callback = shown_[answered_++].onAnswer;
    }
    // Runs outside the lock because the callback may call show(), which takes it again.
    if (callback) callback(buttonIndex);
    return true;
}

}  // namespace platform::sys
