#pragma once

#include <memory>
#include <string>

#include "platform/runtime/Event.hpp"
#include "platform/runtime/Value.hpp"

namespace shared::qorxScripts::updater {

// What the self-updater reports to its owner. `value` depends on the type: the "newer" flag of
// UPDATE_STATUS_AVAILABLE, the percentage of DOWNLOAD_PROGRESS, the text of DOWNLOAD_ERROR, the
// folder of INSTALLER_SHOWN. INSTALLER_READY is raised as a plain Event.
class ApplicationUpdateEvent : public platform::runtime::Event {
public:
    static inline const platform::runtime::EventType<ApplicationUpdateEvent> INITIALIZED{"initialized"};
    static inline const platform::runtime::EventType<ApplicationUpdateEvent> UPDATE_STATUS_AVAILABLE{
        "update-status-available"};
    static inline const platform::runtime::EventType<ApplicationUpdateEvent> UPDATE_ERROR{"update-check-error"};
    static inline const platform::runtime::EventType<ApplicationUpdateEvent> DOWNLOAD_ERROR{"download-file-error"};
    static inline const platform::runtime::EventType<ApplicationUpdateEvent> DOWNLOAD_STARTED{"download-started"};
    static inline const platform::runtime::EventType<ApplicationUpdateEvent> DOWNLOAD_PROGRESS{"download-progress"};
    static inline const platform::runtime::EventType<ApplicationUpdateEvent> DOWNLOADED{"downloaded"};
    static inline const platform::runtime::EventType<platform::runtime::Event> INSTALLER_READY{"event-installer-ready"};
    // The folder holding the downloaded package has been shown to the user (or named in an alert).
    static inline const platform::runtime::EventType<ApplicationUpdateEvent> INSTALLER_SHOWN{"event-installer-shown"};

    explicit ApplicationUpdateEvent(std::string type, platform::runtime::Value value = {}, bool bubbles = false,
                                    bool cancelable = true)
        : Event(std::move(type), bubbles, cancelable), value(std::move(value)) {}

    platform::runtime::Value value;

    std::shared_ptr<Event> clone() const override {
        return std::make_shared<ApplicationUpdateEvent>(type(), value, bubbles(), cancelable());
    }
    std::string className() const override { return "ApplicationUpdateEvent"; }
};

}  // namespace shared::qorxScripts::updater
