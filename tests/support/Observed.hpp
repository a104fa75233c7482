/*
 * Two scope guards that capture output by replacing the installed receiver: the constructor puts
 * in a collecting hook or service, the destructor takes it out. Neither remembers what was
 * installed before, so an object that ends inside another's life leaves the outer one cut off.
 * Tests read the whole record, or use take() for what came since the last take().
 */
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/logging/Trace.hpp"
#include "platform/sys/HeadlessAlertService.hpp"
#include "support/LogLines.hpp"

namespace korvel::testing {

// Collects the trace lines written while it lives, instead of printing them.
class TraceLines {
public:
    TraceLines() {
        // The hook holds this, which is why copying is deleted.
        core::logging::Trace::setHook([this](const platform::runtime::Value& value, core::logging::CallerPosition&) {
            lines_.push_back(value.toString());
        });
    }
    ~TraceLines() { core::logging::Trace::setHook({}); }
    TraceLines(const TraceLines&) = delete;
    TraceLines& operator=(const TraceLines&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    std::vector<std::string> take() { return std::exchange(lines_, {}); }

private:
    std::vector<std::string> lines_;
};

// Records the alerts shown while it lives ("title: text"); answer() closes the oldest open one.
class Alerts {
public:
    Alerts() : service_(std::make_shared<platform::sys::HeadlessAlertService>()) {
        platform::sys::AlertService::install(service_);
    }
    ~Alerts() { platform::sys::AlertService::install(nullptr); }
    Alerts(const Alerts&) = delete;
    Alerts& operator=(const Alerts&) = delete;

    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (const auto& request : service_->shown()) out.push_back(request.title + ": " + request.text);
        return out;
    }
    std::vector<std::string> take() {
        auto all = shown();
        // With three alerts shown and seen_ at 2, this returns the third, and seen_ moves to 3.
        // The service's list must not shrink between calls, or begin() + seen_ would pass its end.
        std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
        seen_ = all.size();
        return fresh;
    }
    bool answer(int button = 0) { return service_->answer(button); }
    const std::shared_ptr<platform::sys::HeadlessAlertService>& service() const { return service_; }

private:
    std::shared_ptr<platform::sys::HeadlessAlertService> service_;
    std::size_t seen_ = 0;
};

}  // namespace korvel::testing
