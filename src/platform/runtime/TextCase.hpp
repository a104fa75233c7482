#pragma once

#include <string>
#include <string_view>

namespace platform::runtime {

// Lower-cases UTF-8 text code point by code point with the simple (one-to-one) case mapping,
// independent of the process's locale. Invalid bytes are copied unchanged.
std::string toLowerSimple(std::string_view text);

// Whether toLowerSimple(text) contains `lowered` (a text already lower-cased). Plain ASCII text is
// lowered as it is read, without a copy.
bool containsLowered(std::string_view text, std::string_view lowered);

}  // namespace platform::runtime
