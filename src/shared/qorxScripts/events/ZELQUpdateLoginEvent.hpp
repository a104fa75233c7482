/*
 * Carries a user name, a password and a save choice in one event, as public fields that the
 * receiver reads directly.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Event.hpp"
#include "platform/runtime/Secret.hpp"

namespace shared::qorxScripts::events {

// The login for downloading list files, handed directly to the list updater.
class ZELQUpdateLoginEvent : public platform::runtime::Event {
public:
    static inline const platform::runtime::EventType<ZELQUpdateLoginEvent> LOGIN{"zelq-update-login-event"};

    // The parameters share the fields' names: inside the initialisers the name in brackets is the
    // parameter, and the name and password parameters are empty shells once moved from.
    ZELQUpdateLoginEvent(std::string type, std::optional<std::string> userName,
                         std::optional<platform::runtime::Secret> userPassword, bool isSaveAuthentication = false,
                         bool bubbles = false, bool cancelable = true)
        : Event(std::move(type), bubbles, cancelable),
          userName(std::move(userName)),
          userPassword(std::move(userPassword)),
          isSaveAuthentication(isSaveAuthentication) {}

    // An absent name or password differs from an empty one, so test the optional before reading
    // it.
    std::optional<std::string> userName;
    std::optional<platform::runtime::Secret> userPassword;
    bool isSaveAuthentication;

    // Passes every field on, the password included; a new field must be added here too or copies
    // would lose it.
    std::shared_ptr<Event> clone() const override {
        return std::make_shared<ZELQUpdateLoginEvent>(type(), userName, userPassword, isSaveAuthentication, bubbles(),
                                                      cancelable());
    }
    std::string className() const override { return "ZELQUpdateLoginEvent"; }
};

}  // namespace shared::qorxScripts::events
