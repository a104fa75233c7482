/*
 * Parses a restrict pattern once into inclusive code point ranges, then tests characters against
 * them. The constructor sorts the ranges into an admitted and an excluded list and notes whether
 * the pattern only excludes. Filtering asks the same test for each character and keeps the order
 * of those that pass.
 */
#include "platform/text/TextRestriction.hpp"

#include "platform/runtime/Utf8.hpp"

namespace platform::text {

TextRestriction::TextRestriction(std::string_view pattern) : pattern_(pattern) {
    const std::u32string p = runtime::decodeUtf8(pattern);
    bool excluding = false;
    bool sawAdmitted = false;
    std::size_t i = 0;
    // Reads one character of the pattern, taking an escaped one literally.
    auto next = [&](bool& escaped) -> char32_t {
        escaped = false;
        if (p[i] == '\\' && i + 1 < p.size()) {
            escaped = true;
            i += 2;
            return p[i - 1];
        }
        return p[i++];
    };
    while (i < p.size()) {
        bool escaped;
        const char32_t first = next(escaped);
        if (!escaped && first == '^') {
            excluding = !excluding;
            continue;
        }
        char32_t last = first;
        // A hyphen at the very end starts no range and stands for itself: "a-" admits "a" and "-".
        if (i + 1 < p.size() && p[i] == '-') {
            ++i;
            bool endEscaped;
            last = next(endEscaped);
        }
        // Set before the reversed-range check, so "z-a" admits nothing instead of passing for a
        // pattern that only excludes.
        if (!excluding) sawAdmitted = true;
        if (last < first) continue;  // a reversed range admits nothing
        (excluding ? excluded_ : admitted_).push_back({first, last});
    }
    admitsAllButExcluded_ = !p.empty() && !sawAdmitted;
}

bool TextRestriction::allows(char32_t c) const {
    // Exclusions win wherever they stand: "a-z^m" refuses "m".
    for (const Range& r : excluded_)
        if (c >= r.first && c <= r.last) return false;
    if (admitsAllButExcluded_) return true;
    for (const Range& r : admitted_)
        if (c >= r.first && c <= r.last) return true;
    return false;
}

std::u32string TextRestriction::filter(std::u32string_view text) const {
    std::u32string out;
    for (char32_t c : text)
        if (allows(c)) out.push_back(c);
    return out;
}

}  // namespace platform::text
