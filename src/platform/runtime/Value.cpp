/*
 * Implements a dynamically typed value: its conversions, access to list and map children,
 * comparison, and the way to and from JSON and text. The lenient conversions switch on the stored
 * type and return the caller's fallback where nothing fits; for strings they rely on parseInt and
 * parseFloat at the end. Reading a child that is absent yields one shared null, whereas writing to
 * a null value turns it into a map or a list. Text, comparison and JSON conversion recurse through
 * nested lists and maps.
 */
#include "platform/runtime/Value.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace platform::runtime {

namespace {
// get and at return references, so a miss needs an object that outlives the call. Lookups can
// therefore be chained: get("a").get("b") is null when "a" is absent.
const Value kNull;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
}  // namespace

bool Value::isWholeNumber() const {
    if (isInt()) return true;
    if (!isDouble()) return false;
    double d = std::get<double>(data_);
    // The finite test is needed because truncating infinity gives infinity again, which would pass
    // as whole.
    return std::isfinite(d) && std::trunc(d) == d;
}

double Value::toNumber(double fallback) const {
    switch (type()) {
        case Type::Int: return static_cast<double>(asInt());
        case Type::Double: return std::get<double>(data_);
        case Type::Bool: return asBool() ? 1.0 : 0.0;
        case Type::String: {
            // Leading numeric text is enough: "12px" gives 12, while "px" gives the fallback.
            auto parsed = parseFloat(asString());
            return parsed ? *parsed : fallback;
        }
        default: return fallback;
    }
}

std::int64_t Value::toInt(std::int64_t fallback) const {
    switch (type()) {
        case Type::Int: return asInt();
        case Type::Double: {
            double d = std::get<double>(data_);
            if (!std::isfinite(d)) return fallback;
            // Casting a double outside the 64-bit range is undefined behaviour. The limits lie
            // slightly inside that range, which ends near 9.223e18, so the values between also
            // give the fallback.
            if (d >= 9.2e18 || d <= -9.2e18) return fallback;
            return static_cast<std::int64_t>(d);  // truncates toward zero
        }
        case Type::Bool: return asBool() ? 1 : 0;
        case Type::String: {
            // Reads integer syntax only, so "1e3" gives 1 here but 1000 from toNumber.
            auto parsed = parseInt(asString());
            return parsed ? *parsed : fallback;
        }
        default: return fallback;
    }
}

// Numbers are true unless zero. Of the strings only the exact words count: "TRUE" or "1" gives the
// fallback.
bool Value::toBool(bool fallback) const {
    switch (type()) {
        case Type::Bool: return asBool();
        case Type::Int: return asInt() != 0;
        case Type::Double: return std::get<double>(data_) != 0.0;
        case Type::String: {
            const auto& s = asString();
            if (s == "true") return true;
            if (s == "false") return false;
            return fallback;
        }
        default: return fallback;
    }
}

std::string numberToString(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    // Whole numbers below 1e21 are written without a point or exponent, so 5.0 gives "5". The
    // longest has 21 digits, which with a sign and the terminator fits the buffer.
    if (std::trunc(d) == d && std::fabs(d) < 1e21) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", d);
        // Negative zero would be printed as "-0"; it equals 0 and is written as "0".
        return d == 0 ? "0" : buf;
    }
    char buf[64];
    // to_chars gives the shortest text that reads back as the same double, such as "0.1", and
    // ignores the locale. It writes no terminator, so the end comes from res.ptr.
    auto res = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, res.ptr);
}

// This is display text, not JSON: strings are not quoted or escaped, and a map with a = 1 gives
// "{a : 1}". Use stringifyJson for text that must be parsed again.
std::string Value::toString() const {
    switch (type()) {
        case Type::Null: return "null";
        case Type::Bool: return asBool() ? "true" : "false";
        case Type::Int: return std::to_string(asInt());
        case Type::Double: return numberToString(std::get<double>(data_));
        case Type::String: return asString();
        case Type::List: {
            std::string out = "[";
            bool first = true;
            for (const auto& v : asList()) {
                if (!first) out += ",";
                first = false;
                out += v.toString();
            }
            return out + "]";
        }
        case Type::Map: {
            std::string out = "{";
            bool first = true;
            for (const auto& [k, v] : asMap()) {
                if (!first) out += ", ";
                first = false;
                out += k + " : " + v.toString();
            }
            return out + "}";
        }
        case Type::Object: return asObject()->toString();
    }
    return "null";
}

// Keeps null distinct from the string "null", which toString renders alike.
std::optional<std::string> Value::toOptionalString() const {
    if (isNull()) return std::nullopt;
    return toString();
}

// A missing key, a stored null and a value that is not a map look the same here; has tells whether
// the key exists.
const Value& Value::get(std::string_view key) const {
    if (!isMap()) return kNull;
    const auto& m = asMap();
    auto it = m.find(key);
    return it == m.end() ? kNull : it->second;
}

bool Value::has(std::string_view key) const { return isMap() && asMap().find(key) != asMap().end(); }

Value& Value::set(std::string_view key, Value v) {
    Value& slot = (*this)[key];
    slot = std::move(v);
    return slot;
}

// A missing key is inserted with a null value, so even reading through this operator can change
// the map; get does not. The key is copied into a string only when it is inserted.
Value& Value::operator[](std::string_view key) {
    if (isNull()) data_ = ValueMap{};
    auto& m = asMap();
    auto it = m.find(key);
    if (it == m.end()) it = m.emplace(std::string(key), Value()).first;
    return it->second;
}

bool Value::remove(std::string_view key) {
    if (!isMap()) return false;
    auto& m = asMap();
    auto it = m.find(key);
    if (it == m.end()) return false;
    m.erase(it);
    return true;
}

// An index past the end gives the shared null instead of failing, as does a value that is not a
// list.
const Value& Value::at(std::size_t index) const {
    if (!isList() || index >= asList().size()) return kNull;
    return asList()[index];
}

void Value::push(Value v) {
    if (isNull()) data_ = ValueList{};
    asList().push_back(std::move(v));
}

// Counts children only, so a string has size 0 whatever its length.
std::size_t Value::size() const {
    if (isList()) return asList().size();
    if (isMap()) return asMap().size();
    return 0;
}

// Integers and doubles compare by value, so 1 equals 1.0, but no other types are converted: 1 and
// "1" differ.
bool Value::looseEquals(const Value& other) const {
    if (isNumber() && other.isNumber()) {
        // Two integers are compared exactly, because as doubles 9007199254740992 and
        // 9007199254740993 would be equal.
        if (isInt() && other.isInt()) return asInt() == other.asInt();
        return toNumber() == other.toNumber();
    }
    if (type() != other.type()) return false;
    switch (type()) {
        case Type::Null: return true;
        case Type::Bool: return asBool() == other.asBool();
        case Type::String: return asString() == other.asString();
        case Type::List: {
            const auto& a = asList();
            const auto& b = other.asList();
            if (a.size() != b.size()) return false;
            for (std::size_t i = 0; i < a.size(); ++i)
                if (!a[i].looseEquals(b[i])) return false;
            return true;
        }
        case Type::Map: {
            const auto& a = asMap();
            const auto& b = other.asMap();
            if (a.size() != b.size()) return false;
            // Entries are compared position by position, which counts on both maps giving their
            // keys in the same order. The size check above keeps ib from running past its end.
            for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
                if (ia->first != ib->first || !ia->second.looseEquals(ib->second)) return false;
            return true;
        }
        case Type::Object: return asObject() == other.asObject();
        default: return false;
    }
}

nlohmann::json Value::toJson() const {
    switch (type()) {
        case Type::Null: return nullptr;
        case Type::Bool: return asBool();
        case Type::Int: return asInt();
        case Type::Double: {
            double d = std::get<double>(data_);
            if (!std::isfinite(d)) return nullptr;  // JSON has no NaN or infinity
            return d;
        }
        case Type::String: return asString();
        case Type::List: {
            auto j = nlohmann::json::array();
            for (const auto& v : asList()) j.push_back(v.toJson());
            return j;
        }
        case Type::Map: {
            auto j = nlohmann::json::object();
            for (const auto& [k, v] : asMap()) j[k] = v.toJson();
            return j;
        }
        // An object is written as its text, so fromJson brings it back as a string and not as an
        // object.
        case Type::Object: return asObject()->toString();
    }
    return nullptr;
}

Value Value::fromJson(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return {};
        case nlohmann::json::value_t::boolean: return j.get<bool>();
        case nlohmann::json::value_t::number_integer: return j.get<std::int64_t>();
        // The JSON parser stores non-negative integers as unsigned, so ordinary numbers such as 5
        // arrive here and must become signed integers.
        case nlohmann::json::value_t::number_unsigned: {
            auto u = j.get<std::uint64_t>();
            // Above the signed maximum a cast would turn the number negative; a double keeps its
            // magnitude but may lose the last digits.
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return static_cast<double>(u);
            return static_cast<std::int64_t>(u);
        }
        case nlohmann::json::value_t::number_float: return j.get<double>();
        case nlohmann::json::value_t::string: return j.get<std::string>();
        case nlohmann::json::value_t::array: {
            ValueList l;
            l.reserve(j.size());
            for (const auto& e : j) l.push_back(fromJson(e));
            return l;
        }
        case nlohmann::json::value_t::object: {
            ValueMap m;
            for (auto it = j.begin(); it != j.end(); ++it) m.emplace(it.key(), fromJson(it.value()));
            return m;
        }
        // Reached by kinds that JSON text cannot hold, such as binary data; they become null.
        default: return {};
    }
}

Value Value::parseJson(std::string_view text) {
    try {
        return fromJson(nlohmann::json::parse(text));
    } catch (const nlohmann::json::exception& e) {
        // The library's exception is replaced by a standard one with the same message, so callers
        // need not know the library.
        throw std::invalid_argument(e.what());
    }
}

std::string Value::stringifyJson(int indent) const { return toJson().dump(indent); }

// Reads optional space, a sign, an optional 0x and then digits up to the first other character:
// "42px" gives 42 and "-0x1F" gives -31. Without a digit, as in "0x" or "px", there is no result.
std::optional<std::int64_t> parseInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    std::uint64_t value = 0;
    bool any = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else break;
        any = true;
        // Tested before the multiplication, since unsigned arithmetic would wrap unnoticed. In
        // base 10, 1844674407370955161 may still take a 5, reaching the maximum, but not a 6.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / base) return std::nullopt;
        value = value * base + digit;
    }
    if (!any) return std::nullopt;
    constexpr auto maxPositive = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (negative) {
        // The negative range reaches one further than the positive one. That last value,
        // 9223372036854775808, does not fit a signed integer before negation, so the minimum is
        // returned directly.
        if (value > maxPositive + 1) return std::nullopt;
        return value == maxPositive + 1 ? std::numeric_limits<std::int64_t>::min()
                                        : -static_cast<std::int64_t>(value);
    }
    if (value > maxPositive) return std::nullopt;
    return static_cast<std::int64_t>(value);
}

// from_chars accepts neither leading space nor a plus sign, so both are skipped first. It stops
// where the number ends, giving 3.5 for "3.5em", and knows no 0x prefix: "0x10" gives 0, unlike in
// parseInt.
std::optional<double> parseFloat(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    std::string_view rest = text.substr(i);
    if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
    double value = 0;
    auto res = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (res.ec != std::errc() && res.ec != std::errc::result_out_of_range) return std::nullopt;
    return value;
}

}  // namespace platform::runtime
