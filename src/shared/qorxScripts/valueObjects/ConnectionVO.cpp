/*
 * Keeps the changing state of one connection record and tells its listeners about it. State flags,
 * ping state and ping results come in through setters that update the fields first and raise the
 * event last, so a listener reads the new values. The labels and the firewall status are worked
 * out from the fields at each call. The lookup by name reads the same fields through a table
 * shared by all records.
 */
#include "shared/qorxScripts/valueObjects/ConnectionVO.hpp"

#include <functional>
#include <unordered_map>

#include "core/logging/Logger.hpp"
#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/valueObjects/TextForms.hpp"

namespace shared::qorxScripts::valueObjects {

using platform::runtime::Value;

namespace {
// Record ids count in the context part, so that a fresh part numbers its records from 0.
struct Ids {
    std::int32_t next = 0;
};
// Gives the number and then steps the counter, so the first record made in a context gets 0 and
// the second 1. Ids are unique within one context part, not across several.
std::int32_t nextId() { return SharedContext::current().slot<Ids>().next++; }
}  // namespace

// Records that already exist keep their ids, so new ones can repeat them after this call.
void ConnectionVO::resetIdsForTests() { SharedContext::current().slot<Ids>() = Ids{}; }

// A new record owns an empty-handed ping buffer of its own, and having that buffer is what marks
// it as not disposed.
ConnectionVO::ConnectionVO() : id(nextId()), pingStateBuffer_(std::make_unique<PingStateBuffer>(PING_BUFFER_SIZE)) {}

void ConnectionVO::raise() { dispatchEvent(std::make_shared<platform::runtime::Event>(EVENT_PROPERTY_UPDATED)); }

// The flag is a reference to one of the three members that resetStates clears, so the reset has to
// come before the write or it would wipe the new value. With connecting set, setIsConnected(true)
// clears connecting, sets connected and raises one event. Writing the value a flag already has
// raises nothing.
void ConnectionVO::setStateFlag(bool& flag, bool v) {
    if (flag == v) return;
    resetStates();
    flag = v;
    raise();
}

void ConnectionVO::resetStates() {
    isConnecting_ = false;
    isConnected_ = false;
    isDisconnectedManually_ = false;
}

// Two absent states compare equal, so clearing a state that is already absent raises no event.
void ConnectionVO::setPingState(std::optional<PingState> v) {
    if (v == pingState_) return;
    pingState_ = v;
    raise();
}

// The counters run over the life of the record, while the percentage comes from the buffer alone,
// so the two need not agree. A failed result with repeatCount 3 goes into the buffer three times
// but adds one to the total and one to the lost count.
void ConnectionVO::updatePingStateBuffer(bool success, std::int32_t repeatCount) {
    if (!pingStateBuffer_) {
        // A result can still be in the engine's queue when its connection leaves the list.
        core::logging::Logger::debug("Ping result for a disposed connection dropped (id " + std::to_string(id) + ")");
        return;
    }
    pingStateBuffer_->update(success, repeatCount);
    ++pingTotalPackets;
    if (!success) ++pingPacketsLost;
    // The cast drops any fraction, so the percentage is rounded towards zero.
    pingPercentageLost = static_cast<std::int32_t>(pingStateBuffer_->getUnsuccessfulPingPercentage());
    raise();
}

std::string ConnectionVO::location() const {
    return "Room " + orNull(room) + ", Rack " + orNull(rack) + ", Host " + orNull(hostId);
}

std::string ConnectionVO::fullLabel() const { return orNull(unid) + ", " + orNull(description); }

// Without a dash, find gives npos and substr returns the whole text: "ABC-12-3" gives "ABC" and
// "ABC" gives "ABC". A text that starts with a dash gives an empty site.
std::string ConnectionVO::site() const {
    if (!unid) return {};
    return unid->substr(0, unid->find('-'));
}

// A manual disconnect has no status of its own and reads as Disconnected, the same as a record
// with no flag set.
std::string ConnectionVO::firewallStatus() const {
    if (isConnecting_) return std::string(FirewallStatus::Refreshing);
    if (isConnected_) return std::string(FirewallStatus::Connected);
    return std::string(FirewallStatus::Disconnected);
}

// The empty pointer is the disposed mark that isDisposed and updatePingStateBuffer test. A second
// call changes nothing, and no event is raised.
void ConnectionVO::dispose() { pingStateBuffer_.reset(); }

// Each name here has a getter in fieldByName; a new field needs an entry in both places.
std::vector<std::string_view> ConnectionVO::fieldNames() const {
    return {"authClass",
            "bindedIP",
            "description",
            "hostIP",
            "hostPort",
            "id",
            "ipPart1",
            "ipPart2",
            "ipPart3",
            "ipPart4",
            "pingPacketsLost",
            "pingPercentageLost",
            "pingTotalPackets",
            "unid",
            "userName",
            "lastPingTime",
            "hostId",
            "room",
            "rack",
            "vm",
            "isConnecting",
            "isConnected",
            "isDisconnectedManually",
            "isDebug",
            "isSelected",
            "isCoundReconnects",
            "timeReconnects",
            "pingState"};
}

// Of these names, fieldByName answers just the four labels: location, fullLabel, site and
// firewallStatus.
std::vector<std::string_view> ConnectionVO::memberNames() const {
    return {"EVENT_PROPERTY_UPDATED",
            "currentId",
            "get_isConnected",
            "set_isConnected",
            "get_isConnecting",
            "set_isConnecting",
            "get_isDisconnectedManually",
            "set_isDisconnectedManually",
            "get_isSelected",
            "set_isSelected",
            "get_isCoundReconnects",
            "set_isCoundReconnects",
            "get_timeReconnects",
            "set_timeReconnects",
            "get_isDebug",
            "set_isDebug",
            "get_pingState",
            "set_pingState",
            "updatePingStateBuffer",
            "resetStates",
            "location",
            "fullLabel",
            "site",
            "firewallStatus",
            "dispose"};
}

std::optional<Value> ConnectionVO::fieldByName(std::string_view name) const {
    using Getter = std::function<Value(const ConnectionVO&)>;
    // Built on the first call and then shared: the getters capture nothing and take the record as
    // an argument. The keys are views of string literals, which live as long as the program.
    static const std::unordered_map<std::string_view, Getter> fields = {
        {"authClass", [](const ConnectionVO& c) { return Value(c.authClass); }},
        {"bindedIP", [](const ConnectionVO& c) { return Value(c.bindedIP); }},
        {"description", [](const ConnectionVO& c) { return Value(c.description); }},
        {"hostIP", [](const ConnectionVO& c) { return Value(c.hostIP); }},
        {"hostPort", [](const ConnectionVO& c) { return Value(c.hostPort); }},
        {"id", [](const ConnectionVO& c) { return Value(c.id); }},
        {"ipPart1", [](const ConnectionVO& c) { return Value(c.ipPart1); }},
        {"ipPart2", [](const ConnectionVO& c) { return Value(c.ipPart2); }},
        {"ipPart3", [](const ConnectionVO& c) { return Value(c.ipPart3); }},
        {"ipPart4", [](const ConnectionVO& c) { return Value(c.ipPart4); }},
        {"pingPacketsLost", [](const ConnectionVO& c) { return Value(c.pingPacketsLost); }},
        {"pingPercentageLost", [](const ConnectionVO& c) { return Value(c.pingPercentageLost); }},
        {"pingTotalPackets", [](const ConnectionVO& c) { return Value(c.pingTotalPackets); }},
        {"unid", [](const ConnectionVO& c) { return Value(c.unid); }},
        {"userName", [](const ConnectionVO& c) { return Value(c.userName); }},
        {"lastPingTime", [](const ConnectionVO& c) { return Value(c.lastPingTime); }},
        {"hostId", [](const ConnectionVO& c) { return Value(c.hostId); }},
        {"room", [](const ConnectionVO& c) { return Value(c.room); }},
        {"rack", [](const ConnectionVO& c) { return Value(c.rack); }},
        {"vm", [](const ConnectionVO& c) { return Value(c.vm); }},
        {"isConnected", [](const ConnectionVO& c) { return Value(c.isConnected_); }},
        {"isConnecting", [](const ConnectionVO& c) { return Value(c.isConnecting_); }},
        {"isDisconnectedManually", [](const ConnectionVO& c) { return Value(c.isDisconnectedManually_); }},
        {"isSelected", [](const ConnectionVO& c) { return Value(c.isSelected_); }},
        {"isDebug", [](const ConnectionVO& c) { return Value(c.isDebug_); }},
        {"isCoundReconnects", [](const ConnectionVO& c) { return Value(c.isCoundReconnects_); }},
        {"timeReconnects", [](const ConnectionVO& c) { return Value(c.timeReconnects_); }},
        {"pingState", [](const ConnectionVO& c) { return c.pingState_ ? Value(toText(*c.pingState_)) : Value(); }},
        {"location", [](const ConnectionVO& c) { return Value(c.location()); }},
        {"fullLabel", [](const ConnectionVO& c) { return Value(c.fullLabel()); }},
        {"site", [](const ConnectionVO& c) { return Value(c.site()); }},
        {"firewallStatus", [](const ConnectionVO& c) { return Value(c.firewallStatus()); }},
    };
    auto it = fields.find(name);
    // An unknown name gives nullopt, whereas a known field without a value, such as an absent
    // pingState, still gives a Value. Callers can so tell the two cases apart.
    if (it == fields.end()) return std::nullopt;
    return it->second(*this);
}

}  // namespace shared::qorxScripts::valueObjects
