#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/runtime/Object.hpp"

namespace platform::runtime {

class Value;
using ValueList = std::vector<Value>;
using ValueMap = std::map<std::string, Value, std::less<>>;

// The one dynamic value of the program: event payloads, shared-object data and other loosely
// typed maps. Lists and maps are held by value; objects by shared reference.
class Value {
public:
    enum class Type { Null, Bool, Int, Double, String, List, Map, Object };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : data_(b) {}
    Value(int i) : data_(static_cast<std::int64_t>(i)) {}
    Value(unsigned i) : data_(static_cast<std::int64_t>(i)) {}
    Value(long i) : data_(static_cast<std::int64_t>(i)) {}
    Value(long long i) : data_(static_cast<std::int64_t>(i)) {}
    Value(unsigned long i) : data_(static_cast<std::int64_t>(i)) {}
    Value(double d) : data_(d) {}
    Value(const char* s) : data_(std::string(s)) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(std::string_view s) : data_(std::string(s)) {}
    Value(ValueList l) : data_(std::move(l)) {}
    Value(ValueMap m) : data_(std::move(m)) {}
    Value(std::shared_ptr<Object> o) {
        if (o) data_ = std::move(o);
    }
    template <class T>
        requires std::is_base_of_v<Object, T>
    Value(std::shared_ptr<T> o) : Value(std::static_pointer_cast<Object>(std::move(o))) {}
    template <class T>
    Value(const std::optional<T>& o) {
        if (o) *this = Value(*o);
    }

    static Value list(std::initializer_list<Value> items = {}) { return Value(ValueList(items)); }
    static Value map(std::initializer_list<std::pair<const std::string, Value>> items = {}) {
        return Value(ValueMap(items));
    }

    Type type() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInt() const { return type() == Type::Int; }
    bool isDouble() const { return type() == Type::Double; }
    bool isNumber() const { return isInt() || isDouble(); }
    bool isString() const { return type() == Type::String; }
    bool isList() const { return type() == Type::List; }
    bool isMap() const { return type() == Type::Map; }
    bool isObject() const { return type() == Type::Object; }
    // A number with no fractional part, whether held as an integer or as a double.
    bool isWholeNumber() const;

    // Checked accessors: the value must be of that type (std::bad_variant_access otherwise).
    bool asBool() const { return std::get<bool>(data_); }
    std::int64_t asInt() const { return std::get<std::int64_t>(data_); }
    const std::string& asString() const { return std::get<std::string>(data_); }
    const ValueList& asList() const { return std::get<ValueList>(data_); }
    ValueList& asList() { return std::get<ValueList>(data_); }
    const ValueMap& asMap() const { return std::get<ValueMap>(data_); }
    ValueMap& asMap() { return std::get<ValueMap>(data_); }
    const std::shared_ptr<Object>& asObject() const { return std::get<std::shared_ptr<Object>>(data_); }
    template <class T>
    std::shared_ptr<T> asObjectOf() const {
        return isObject() ? std::dynamic_pointer_cast<T>(asObject()) : nullptr;
    }

    // Lenient conversions for loosely typed data: numbers from numbers and numeric texts
    // (doubles truncate toward zero), booleans from booleans and numbers; the fallback otherwise.
    double toNumber(double fallback = 0.0) const;
    std::int64_t toInt(std::int64_t fallback = 0) const;
    bool toBool(bool fallback = false) const;
    // The text form: null is "null", whole doubles have no ".0", lists and maps as JSON-like text,
    // objects by their own toString().
    std::string toString() const;
    // Text or absent: a null value is absent, a text is itself, anything else its text form.
    std::optional<std::string> toOptionalString() const;

    // Map access. get() returns null for a missing key or a non-map; set() turns null into a map.
    const Value& get(std::string_view key) const;
    bool has(std::string_view key) const;
    Value& set(std::string_view key, Value v);
    Value& operator[](std::string_view key);
    bool remove(std::string_view key);
    // List access. at() returns null when out of range or not a list.
    const Value& at(std::size_t index) const;
    void push(Value v);
    std::size_t size() const;

    // Loose equality: null equals null; numbers by amount (1 == 1.0); texts by content; lists and
    // maps element by element; objects by identity; a bool equals only a bool.
    bool looseEquals(const Value& other) const;
    friend bool operator==(const Value& a, const Value& b) { return a.looseEquals(b); }

    nlohmann::json toJson() const;
    static Value fromJson(const nlohmann::json& j);
    // Throws std::invalid_argument with the parser's message on malformed JSON.
    static Value parseJson(std::string_view text);
    std::string stringifyJson(int indent = -1) const;

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, ValueList, ValueMap,
                 std::shared_ptr<Object>>
        data_;
};

// The standard integer parse: leading white space, an optional sign, then "0x" and hexadecimal
// digits or decimal digits; parsing stops at the first character that does not fit. Absent when
// no digit was read.
std::optional<std::int64_t> parseInt(std::string_view text);
// A leading decimal number (white space, sign, digits, fraction, exponent); absent when none.
std::optional<double> parseFloat(std::string_view text);
// The text form of a double as the program writes it: whole numbers without ".0", NaN as "NaN",
// infinities as "Infinity"/"-Infinity", otherwise the shortest text that reads back exactly.
std::string numberToString(double d);

}  // namespace platform::runtime
