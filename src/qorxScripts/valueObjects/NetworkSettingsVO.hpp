#pragma once

#include <cstdint>
#include <optional>

#include "platform/runtime/Value.hpp"

namespace qorxScripts::valueObjects {

// The network settings every firewall socket and the ping supervision read, taken from the
// loosely typed settings record that the interface provider hands out. A field the record does
// not hold stays absent; each reader decides what absent means.
struct NetworkSettingsVO {
    // Reply time-out of a ping, ms.
    std::optional<std::int32_t> pingTimeout;
    // Poll every n-th frame while connecting and authenticating, and once authorised.
    std::optional<std::int32_t> frameSkipInit;
    std::optional<std::int32_t> frameSkipConnected;
    bool randomizeSocketKeepAliveTimer = false;
    std::optional<std::int32_t> socketKeepAliveTimerMin;
    std::optional<std::int32_t> socketKeepAliveTimerMax;
    bool randomizeSocketReconnectTimer = false;
    std::optional<std::int32_t> socketReconnectTimerMin;
    std::optional<std::int32_t> socketReconnectTimerMax;

    // Numbers (and numeric texts) are cut towards zero; a truth value is true or a non-zero
    // number.
    static NetworkSettingsVO fromValue(const platform::runtime::Value& record);
};

// The manager's settings record: {"networkSettings": {...}}.
struct KorvelSettingsVO {
    std::optional<NetworkSettingsVO> networkSettings;

    static KorvelSettingsVO fromValue(const platform::runtime::Value& record);
};

}  // namespace qorxScripts::valueObjects
