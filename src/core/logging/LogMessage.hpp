#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/runtime/Value.hpp"

namespace core::logging {

// The message of one log call: a text, read where the caller keeps it (a burst of lines made
// beforehand costs no copy per line), or any other value, which prints as its text form. Lives
// only for the call it is made for, so it holds references, never a copy of a text.
class LogMessage {
public:
    using Value = platform::runtime::Value;

    LogMessage(const char* text) : text_(text) {}
    LogMessage(const std::string& text) : text_(text) {}
    LogMessage(std::string_view text) : text_(text) {}
    LogMessage(const Value& value) : value_(&value) {}
    LogMessage(std::nullptr_t) : owned_(Value()), value_(&*owned_) {}
    // Numbers, lists, maps, records, optional texts: whatever else a Value holds.
    template <class T>
    requires(std::is_constructible_v<Value, T&&> && !std::is_convertible_v<T&&, std::string_view> &&
             !std::is_same_v<std::remove_cvref_t<T>, Value> && !std::is_same_v<std::remove_cvref_t<T>, std::nullptr_t>)
        LogMessage(T&& other)
        : owned_(Value(std::forward<T>(other))), value_(&*owned_) {}

    // It may point into itself.
    LogMessage(const LogMessage&) = delete;
    LogMessage& operator=(const LogMessage&) = delete;

    // The text as it is given; absent for a message that is a value.
    const std::optional<std::string_view>& text() const { return text_; }
    // The value a message that is no plain text stands for; null for a text.
    const Value* value() const { return value_; }

private:
    std::optional<std::string_view> text_;
    std::optional<Value> owned_;
    const Value* value_ = nullptr;
};

}  // namespace core::logging
