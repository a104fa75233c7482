#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Value.hpp"

namespace shared::qorxScripts::valueObjects {

// An absent text joined into a text reads "null", as the records' text forms have always
// written it.
inline std::string orNull(const std::optional<std::string>& text) { return text ? *text : std::string("null"); }

// The truth of a loosely typed switch from a configuration object: null is false, a Boolean is
// itself, a number is true when its whole-number part is not zero (0.5 is false), a text by its
// leading decimal integer (blanks, sign, digits; no digits is 0). Anything else is false.
bool switchValue(const platform::runtime::Value& v);

// Percent-encoding of a query value: letters, digits and - _ . ! ~ * ' ( ) stay, every other byte
// becomes %XX (upper-case hex), so a plain name is unchanged.
std::string percentEncode(std::string_view text);

// & < > written as entities, so that a value cannot open or close an element of the text it is
// placed into.
std::string escapeMarkup(std::string_view text);

}  // namespace shared::qorxScripts::valueObjects
