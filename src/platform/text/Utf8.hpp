#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::text {

// Text fields keep their characters as code points so that every index (caret, selection,
// format range, line offset) counts characters, never bytes. These convert at the edges.

// Decodes UTF-8; every byte that does not start a well-formed sequence becomes U+FFFD, so that
// outside text with broken encoding still shows and never shifts later indices.
std::u32string decodeUtf8(std::string_view utf8);
std::string encodeUtf8(std::u32string_view text);
void appendUtf8(std::string& out, char32_t codePoint);
// Encodes and records the byte offset of every code point, plus one entry for the end.
std::string encodeUtf8WithOffsets(std::u32string_view text, std::vector<int>& byteOffsets);

}  // namespace platform::text
