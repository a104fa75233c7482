/*
 * Lower-cases UTF-8 text and searches in it without regard to the text's case. Both functions
 * first check whether the text is pure ASCII and then work on single bytes; other text is decoded,
 * mapped through a wide-character facet and encoded again with appendUtf8. The facet is looked up
 * once, on first need, and shared by later calls.
 */
#include "platform/runtime/TextCase.hpp"

#include <cwctype>
#include <locale>

#include "platform/runtime/Utf8.hpp"

namespace platform::runtime {

namespace {

// The C library's case tables for Unicode, taken from the C.UTF-8 locale without touching the
// process's global locale; plain ASCII mapping where that locale is missing.
const std::ctype<wchar_t>* unicodeCtype() {
    static const std::ctype<wchar_t>* facet = []() -> const std::ctype<wchar_t>* {
        try {
            // The facet belongs to the locale, so the locale is static too; a local one would
            // leave the returned pointer dangling.
            static const std::locale utf8("C.UTF-8");
            return &std::use_facet<std::ctype<wchar_t>>(utf8);
        } catch (const std::exception&) {
            // The locale constructor throws when the system lacks that locale. A null facet makes
            // toLowerSimple keep non-ASCII characters as they are.
            return nullptr;
        }
    }();
    return facet;
}

bool isAsciiText(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

}  // namespace

bool containsLowered(std::string_view text, std::string_view lowered) {
    if (!isAsciiText(text)) return toLowerSimple(text).find(lowered) != std::string::npos;
    // ASCII lowers to ASCII of the same length, byte for byte.
    if (lowered.empty()) return true;
    // Keeps the unsigned subtraction below from wrapping around.
    if (text.size() < lowered.size()) return false;
    const std::size_t last = text.size() - lowered.size();
    for (std::size_t i = 0; i <= last; ++i) {
        if (lowerAscii(text[i]) != lowered[0]) continue;
        std::size_t k = 1;
        while (k < lowered.size() && lowerAscii(text[i + k]) == lowered[k]) ++k;
        if (k == lowered.size()) return true;
    }
    return false;
}

std::string toLowerSimple(std::string_view text) {
    // Most texts are plain ASCII: lower-case a copy in place.
    if (isAsciiText(text)) {
        std::string out(text);
        for (char& c : out) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        }
        return out;
    }
    std::string out;
    out.reserve(text.size());
    const auto* facet = unicodeCtype();
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : static_cast<char>(c));
            ++i;
            continue;
        }
        // The lead byte gives the sequence length. A stray continuation byte (0x80 to 0xBF) gives
        // 0 and is copied alone.
        std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        if (len == 0 || i + len > text.size()) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        char32_t cp = len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool valid = true;
        for (std::size_t k = 1; k < len; ++k) {
            auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!valid) {
            out.push_back(static_cast<char>(c));
            // Only the lead byte is consumed, so the bytes after it are examined afresh and an
            // ASCII letter among them is still lowered.
            ++i;
            continue;
        }
        // For example, C3 89 decodes to U+00C9, maps to U+00E9 and is written as C3 A9.
        char32_t lower = facet ? static_cast<char32_t>(facet->tolower(static_cast<wchar_t>(cp))) : cp;
        appendUtf8(out, lower);
        i += len;
    }
    return out;
}

}  // namespace platform::runtime
