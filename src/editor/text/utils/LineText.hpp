#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Utf8.hpp"

namespace editor::text::utils {

// Helpers on a line's UTF-8 text. Every index the editor keeps counts code points; these turn such
// indices into byte offsets where a line's bytes are cut. An index past the end counts as the
// end, a negative one as the start.
inline int codePointLength(std::string_view text) { return static_cast<int>(platform::runtime::codePointCount(text)); }

inline std::size_t byteAt(std::string_view text, int index) {
    return index <= 0 ? 0 : platform::runtime::byteOffsetOfCodePoint(text, static_cast<std::size_t>(index));
}

// The first `count` code points.
inline std::string head(std::string_view text, int count) { return std::string(text.substr(0, byteAt(text, count))); }

// From code point `from` to the end.
inline std::string tail(std::string_view text, int from) { return std::string(text.substr(byteAt(text, from))); }

// Code points [from, to); empty when `to` is not after `from`.
inline std::string slice(std::string_view text, int from, int to) {
    const std::size_t a = byteAt(text, from), b = byteAt(text, to);
    return b > a ? std::string(text.substr(a, b - a)) : std::string();
}

// The one code point at the index, as text; empty outside the text.
inline std::string charAt(std::string_view text, int index) {
    return index < 0 ? std::string() : slice(text, index, index + 1);
}

// The pieces of a text between its line breaks ("\r\n", a lone "\n" or a lone "\r"), in order:
// n breaks give n + 1 pieces, so the empty text is one empty piece and a text ending in a break
// ends with an empty piece.
std::vector<std::string> splitLines(std::string_view text);

// The text with every byte that starts no well-formed UTF-8 sequence replaced by U+FFFD, as the
// line renderer shows it: outside text (a log file, an owner's change) may be broken, and every
// character count of the editor must agree with what is drawn and with what a search can read.
std::string wellFormedUtf8(std::string text);

// Whether the text is empty or only whitespace, and the whitespace it begins with.
bool isBlank(std::string_view text);
std::string leadingWhitespace(std::string_view text);

// Code-point index of the first occurrence of `what` at or after `from`, or of the last one that
// begins at or before `from` (the whole text when absent); -1 when there is none.
int indexOf(std::string_view text, std::string_view what, int from = 0);
int lastIndexOf(std::string_view text, std::string_view what, std::optional<int> from = std::nullopt);

}  // namespace editor::text::utils
