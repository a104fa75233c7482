/*
 * Converts between UTF-8 bytes and code points, and between byte offsets and code point indices.
 * The two index functions only look for bytes that start a character and do not validate, while
 * decodeUtf8 checks each sequence fully. Both encoders build their result through appendUtf8,
 * which thus decides how a code point is written and what replaces an invalid one.
 */
#include "platform/runtime/Utf8.hpp"

namespace platform::runtime {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
}

// Counts the bytes that are not continuation bytes (10xxxxxx). A character cut by byteEnd still
// counts, since its first byte lies before it: in 61 C3 A9 with byteEnd 2 the result is 2.
std::size_t codePointCount(std::string_view utf8, std::size_t byteEnd) {
    if (byteEnd > utf8.size()) byteEnd = utf8.size();
    std::size_t n = 0;
    for (std::size_t i = 0; i < byteEnd; ++i)
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) ++n;
    return n;
}

// Returns where the character's first byte lies: in 61 C3 A9 62, index 2 gives byte 3.
std::size_t byteOffsetOfCodePoint(std::string_view utf8, std::size_t codePoint) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
            if (n == codePoint) return i;
            ++n;
        }
    }
    return utf8.size();
}

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        int extra;
        char32_t cp;
        // The smallest code point that needs this length. It rejects overlong forms: C0 AF decodes
        // to 0x2F, which is below 0x80.
        char32_t minimum;
        if ((c & 0xE0) == 0xC0) {
            extra = 1, cp = c & 0x1F, minimum = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0F, minimum = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07, minimum = 0x10000;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The index of the last byte needed must lie inside the text, or the loop below would read
        // past its end.
        bool ok = i + static_cast<std::size_t>(extra) < n;
        if (ok) {
            for (int k = 1; k <= extra; ++k) {
                const unsigned char cc = static_cast<unsigned char>(s[i + k]);
                if ((cc & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                cp = (cp << 6) | (cc & 0x3F);
            }
        }
        if (!ok || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            // One replacement stands for one byte, not for the whole broken sequence: E2 82 41
            // gives U+FFFD, U+FFFD and 'A'.
            out.push_back(kReplacement);
            ++i;  // resynchronise on the next byte
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t cp) {
    // Surrogates and values past U+10FFFF have no valid UTF-8 form, so the output stays
    // well-formed.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // For example, U+20AC splits into 2, 02 and 2C (hex) and becomes E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string encodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) appendUtf8(out, cp);
    return out;
}

std::string encodeUtf8WithOffsets(std::u32string_view text, std::vector<int>& byteOffsets) {
    std::string out;
    out.reserve(text.size());
    byteOffsets.clear();
    byteOffsets.reserve(text.size() + 1);
    for (char32_t cp : text) {
        byteOffsets.push_back(static_cast<int>(out.size()));
        appendUtf8(out, cp);
    }
    // With the end entry, the bytes of character i run from entry i to entry i + 1, for the last
    // one too: 61 C3 A9 gives 0, 1, 3.
    byteOffsets.push_back(static_cast<int>(out.size()));
    return out;
}

}  // namespace platform::runtime
