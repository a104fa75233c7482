#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/EventDispatcher.hpp"

namespace shared::qorxScripts::valueObjects {

// One service endpoint whose reachability the client checks. Observers listen for
// EVENT_PROPERTY_UPDATED, raised when a flag or the looked-up address changes. The two flags are
// independent of each other.
class KRVServiceVO : public platform::runtime::EventDispatcher {
public:
    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_PROPERTY_UPDATED{
        "eventPropertyUpdated"};

    std::optional<std::string> hostIP;
    std::int32_t hostPort = 0;
    std::optional<std::string> expectedIP;

    bool isConnecting() const { return isConnecting_; }
    void setIsConnecting(bool v);
    bool isConnected() const { return isConnected_; }
    void setIsConnected(bool v);
    // Stored without an event.
    const std::optional<std::string>& description() const { return description_; }
    void setDescription(std::optional<std::string> v) { description_ = std::move(v); }
    // "N/A" until a name lookup found an address.
    const std::optional<std::string>& lookupIP() const { return lookupIP_; }
    void setLookupIP(std::optional<std::string> v);

    std::string className() const override { return "KRVServiceVO"; }

private:
    void raise();

    bool isConnecting_ = true;
    bool isConnected_ = false;
    std::optional<std::string> description_;
    std::optional<std::string> lookupIP_ = std::string("N/A");
};

using KRVServiceVOPtr = std::shared_ptr<KRVServiceVO>;

}  // namespace shared::qorxScripts::valueObjects
