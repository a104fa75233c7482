/*
 * Turns a log entry into one line of JSON or a dynamic record, and supplies the two time values a
 * dispatch stores in it: epochMillisNow() reads the clock once, and formatLocalDate() derives the
 * text from that reading. Both forms leave out an absent level, entity or source and null custom
 * data, so readers must expect missing keys.
 */
#include "core/logging/LogEntry.hpp"

#include <chrono>
#include <cmath>
#include <ctime>

#include <nlohmann/json.hpp>

namespace core::logging {

namespace {
// Bytes that are not valid UTF-8 become the replacement character, where the library's default
// would throw out of the log call. Line breaks in the text come out escaped.
void appendJsonString(std::string& out, const std::string& text) {
    out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
}  // namespace

std::string LogEntry::toJson() const {
    std::string out = "{\"message\":";
    appendJsonString(out, message);
    out += ",\"date\":";
    appendJsonString(out, date);
    out += ",\"time\":";
    out += platform::runtime::numberToString(time);
    if (level) {
        out += ",\"level\":";
        out += std::to_string(*level);
    }
    if (entity) {
        out += ",\"entity\":";
        appendJsonString(out, *entity);
    }
    if (!custom.isNull()) {
        out += ",\"custom\":";
        out += custom.toJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    if (source) {
        out += ",\"source\":";
        appendJsonString(out, *source);
    }
    out += '}';
    return out;
}

platform::runtime::Value LogEntry::toValue() const {
    platform::runtime::Value v = platform::runtime::Value::map();
    v.set("message", message);
    v.set("date", date);
    v.set("time", time);
    if (level) v.set("level", static_cast<int>(*level));
    if (entity) v.set("entity", *entity);
    if (!custom.isNull()) v.set("custom", custom);
    if (source) v.set("source", *source);
    return v;
}

// The reference is to this thread's cache, whose text changes with a later call for another
// second: copy it to keep it.
const std::string& formatLocalDate(double epochMs) {
    thread_local std::time_t cachedSecond = -1;
    thread_local std::string cachedText;
    // Rounds down, so 1999 ms still belongs to second 1.
    auto second = static_cast<std::time_t>(std::floor(epochMs / 1000.0));
    if (second != cachedSecond) {
        std::tm local{};
        localtime_r(&second, &local);
        char buf[32];
        std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
        cachedText.assign(buf, n);
        cachedSecond = second;
    }
    return cachedText;
}

double epochMillisNow() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace core::logging
