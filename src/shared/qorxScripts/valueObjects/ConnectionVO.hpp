#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/EventDispatcher.hpp"
#include "platform/runtime/Secret.hpp"
#include "shared/qorxScripts/interfaces/ISelectable.hpp"
#include "shared/qorxScripts/valueObjects/FieldLookup.hpp"
#include "shared/qorxScripts/valueObjects/FirewallStatus.hpp"
#include "shared/qorxScripts/valueObjects/KRVServiceVO.hpp"
#include "shared/qorxScripts/valueObjects/PingState.hpp"
#include "shared/qorxScripts/valueObjects/PingStateBuffer.hpp"

namespace shared::qorxScripts::valueObjects {

// One firewall connection of a loaded list: where the firewall is, how to authenticate on it,
// how it is labelled, its connection state and its recent ping results. Observers listen for
// EVENT_PROPERTY_UPDATED on the record, raised when a state flag or the ping state changes and
// after every recorded ping result. Used on the main thread only.
class ConnectionVO : public platform::runtime::EventDispatcher, public FieldLookup, public interfaces::ISelectable {
public:
    static inline const platform::runtime::EventType<platform::runtime::Event>& EVENT_PROPERTY_UPDATED =
        KRVServiceVO::EVENT_PROPERTY_UPDATED;
    static constexpr std::int32_t PING_BUFFER_SIZE = 10;

    ConnectionVO();

    // The firewall socket serving this record, set by the connection manager and cleared when the
    // socket is retired.
    std::shared_ptr<platform::runtime::Object> authClass;
    std::optional<std::string> bindedIP = std::string();
    std::optional<std::string> description;
    std::optional<std::string> hostIP;
    std::int32_t hostPort = 0;
    std::int32_t id = 0;
    std::int32_t ipPart1 = 0;
    std::int32_t ipPart2 = 0;
    std::int32_t ipPart3 = 0;
    std::int32_t ipPart4 = 0;
    std::int32_t pingPacketsLost = 0;
    std::int32_t pingPercentageLost = 0;
    std::int32_t pingTotalPackets = 0;
    std::optional<std::string> unid;
    std::optional<std::string> userName;
    // Never logged, shown or given out by name; empty when the list gives none.
    platform::runtime::Secret userPass;
    std::int32_t lastPingTime = 0;
    std::optional<std::string> hostId;
    std::optional<std::string> room;
    std::optional<std::string> rack;
    std::optional<std::string> vm;

    // The three state flags: at most one is true after any write. A change raises the event once.
    bool isConnected() const { return isConnected_; }
    void setIsConnected(bool v) { setStateFlag(isConnected_, v); }
    bool isConnecting() const { return isConnecting_; }
    void setIsConnecting(bool v) { setStateFlag(isConnecting_, v); }
    bool isDisconnectedManually() const { return isDisconnectedManually_; }
    void setIsDisconnectedManually(bool v) { setStateFlag(isDisconnectedManually_, v); }

    // Switches without an event. The selection is what a list's check box shows and keeps.
    bool isSelected() const override { return isSelected_; }
    void setIsSelected(bool v) override { isSelected_ = v; }
    bool isDebug() const { return isDebug_; }
    void setIsDebug(bool v) { isDebug_ = v; }
    bool isCoundReconnects() const { return isCoundReconnects_; }
    void setIsCoundReconnects(bool v) { isCoundReconnects_ = v; }
    std::int32_t timeReconnects() const { return timeReconnects_; }
    void setTimeReconnects(std::int32_t v) { timeReconnects_ = v; }

    // A different state (or its absence) raises the event.
    std::optional<PingState> pingState() const { return pingState_; }
    void setPingState(std::optional<PingState> v);

    // Records one ping result (repeated repeatCount times in the buffer, counted once), updates
    // the counters and the lost percentage and raises the event. After dispose() the result is
    // dropped and nothing changes.
    void updatePingStateBuffer(bool success, std::int32_t repeatCount = 1);
    // Clears the three state flags without raising the event.
    void resetStates();

    std::string location() const;
    std::string fullLabel() const;
    // The site code: unid up to its first "-"; empty when unid is absent or empty.
    std::string site() const;
    std::string firewallStatus() const;

    // Ends ping recording; listeners and fields stay.
    void dispose();
    bool isDisposed() const { return !pingStateBuffer_; }
    const PingStateBuffer* pingStateBuffer() const { return pingStateBuffer_.get(); }

    // Every field, flag and label by its name (userPass excepted).
    std::optional<platform::runtime::Value> fieldByName(std::string_view name) const override;
    // The stored fields and backing fields in declaration order (userPass and the computed labels
    // are not among them); they are not written by name.
    std::vector<std::string_view> fieldNames() const override;
    // The two class-wide values, the accessors of the properties and the operations.
    std::vector<std::string_view> memberNames() const override;

    std::string className() const override { return "ConnectionVO"; }

    // Ids restart at 0 in the live context part; tests only.
    static void resetIdsForTests();

private:
    void setStateFlag(bool& flag, bool v);
    void raise();

    bool isConnecting_ = false;
    bool isConnected_ = false;
    bool isDisconnectedManually_ = false;
    bool isDebug_ = false;
    bool isSelected_ = false;
    bool isCoundReconnects_ = false;
    std::int32_t timeReconnects_ = 0;
    std::optional<PingState> pingState_ = PingState::Disabled;
    std::unique_ptr<PingStateBuffer> pingStateBuffer_;
};

using ConnectionVOPtr = std::shared_ptr<ConnectionVO>;

}  // namespace shared::qorxScripts::valueObjects
