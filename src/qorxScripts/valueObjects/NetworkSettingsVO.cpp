/*
 * Turns a loosely typed settings record into typed fields. The outer record is unpacked first and
 * its nested map, if there is one, goes on to the field-by-field reader. Numbers keep "absent"
 * apart from zero, whereas flags fold it into false.
 */
#include "qorxScripts/valueObjects/NetworkSettingsVO.hpp"

#include <limits>

namespace qorxScripts::valueObjects {

using platform::runtime::Value;

namespace {

// A missing field and an explicit null both give nullopt, so a reader can apply its own default.
std::optional<std::int32_t> integerField(const Value& record, const char* name) {
    if (!record.has(name)) return std::nullopt;
    const Value& v = record.get(name);
    if (v.isNull()) return std::nullopt;
    const std::int64_t n = v.toInt(0);
    // Clamped before the cast: 3000000000 becomes 2147483647, where a bare narrowing would wrap to
    // -1294967296.
    if (n > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (n < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(n);
}

// Only booleans and numbers can give true; the text "true" gives false.
bool truthField(const Value& record, const char* name) {
    const Value& v = record.get(name);
    if (v.isBool()) return v.asBool();
    if (v.isNumber()) return v.toNumber(0) != 0;
    return false;
}

}  // namespace

NetworkSettingsVO NetworkSettingsVO::fromValue(const Value& record) {
    NetworkSettingsVO s;
    s.pingTimeout = integerField(record, "pingTimeout");
    s.frameSkipInit = integerField(record, "frameSkipInit");
    s.frameSkipConnected = integerField(record, "frameSkipConnected");
    s.randomizeSocketKeepAliveTimer = truthField(record, "randomizeSocketKeepAliveTimer");
    s.socketKeepAliveTimerMin = integerField(record, "socketKeepAliveTimerMin");
    s.socketKeepAliveTimerMax = integerField(record, "socketKeepAliveTimerMax");
    s.randomizeSocketReconnectTimer = truthField(record, "randomizeSocketReconnectTimer");
    s.socketReconnectTimerMin = integerField(record, "socketReconnectTimerMin");
    s.socketReconnectTimerMax = integerField(record, "socketReconnectTimerMax");
    return s;
}

KorvelSettingsVO KorvelSettingsVO::fromValue(const Value& record) {
    KorvelSettingsVO s;
    const Value& network = record.get("networkSettings");
    // Anything but a map leaves the settings absent, while an empty map gives settings that are
    // present with every number absent.
    if (network.isMap()) s.networkSettings = NetworkSettingsVO::fromValue(network);
    return s;
}

}  // namespace qorxScripts::valueObjects
