#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::runtime {

// Texts are UTF-8; wherever a count of characters matters (caret, selection, format range,
// line offset, "first N characters") it counts code points. These convert at the edges.

// Decodes UTF-8; every byte that does not start a well-formed sequence becomes U+FFFD, so that
// outside text with broken encoding still shows and never shifts later indices.
std::u32string decodeUtf8(std::string_view utf8);
// Code points in the UTF-8 text before the byte offset.
std::size_t codePointCount(std::string_view utf8, std::size_t byteEnd = std::string_view::npos);
// The byte offset of the code point index (the text's length when past its end).
std::size_t byteOffsetOfCodePoint(std::string_view utf8, std::size_t codePoint);
std::string encodeUtf8(std::u32string_view text);
void appendUtf8(std::string& out, char32_t codePoint);
// Encodes and records the byte offset of every code point, plus one entry for the end.
std::string encodeUtf8WithOffsets(std::u32string_view text, std::vector<int>& byteOffsets);

}  // namespace platform::runtime
