#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::crypto {

// Standard Base64 (RFC 4648 alphabet, "=" padding to a multiple of 4 characters, no line breaks).
std::string encodeBase64(std::string_view bytes);

// The bytes of a text in exactly that form, or nothing for any other text: a character outside
// the alphabet (white space included), a length that is not a multiple of 4, or "=" anywhere but
// as the last one or two characters. Bits left over in the last character are not checked.
std::optional<std::string> decodeBase64(std::string_view text);

}  // namespace platform::crypto
