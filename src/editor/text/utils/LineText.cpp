/*
 * Splits, repairs and searches UTF-8 text. The searches run on bytes but take and return
 * code-point indices: byteAt turns the start into an offset, and the code points before a hit are
 * counted to get the result. Splitting and whitespace tests can go byte by byte, since no byte of
 * a longer UTF-8 sequence has an ASCII value.
 */
#include "editor/text/utils/LineText.hpp"

#include <algorithm>

namespace editor::text::utils {

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r') continue;
        pieces.emplace_back(text.substr(from, i - from));
        // Steps onto the '\n' so that the pair counts as one break: "a\r\nb" gives two pieces, not
        // three.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        from = i + 1;
    }
    pieces.emplace_back(text.substr(from));
    return pieces;
}

std::string wellFormedUtf8(std::string text) {
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) return text;
    std::string out = platform::runtime::encodeUtf8(platform::runtime::decodeUtf8(text));
    return out == text ? text : out;
}

namespace {
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
}  // namespace

bool isBlank(std::string_view text) { return std::all_of(text.begin(), text.end(), isSpace); }

std::string leadingWhitespace(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && isSpace(text[n])) ++n;
    return std::string(text.substr(0, n));
}

int indexOf(std::string_view text, std::string_view what, int from) {
    const std::size_t at = text.find(what, byteAt(text, from));
    return at == std::string_view::npos ? -1 : codePointLength(text.substr(0, at));
}

int lastIndexOf(std::string_view text, std::string_view what, std::optional<int> from) {
    // Needed because byteAt turns a negative index into 0, which would let a match at the very
    // start through.
    if (from && *from < 0) return -1;
    const std::size_t at = text.rfind(what, from ? byteAt(text, *from) : std::string_view::npos);
    return at == std::string_view::npos ? -1 : codePointLength(text.substr(0, at));
}

}  // namespace editor::text::utils
