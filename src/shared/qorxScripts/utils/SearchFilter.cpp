/*
 * Turns a typed search text into a predicate over list items. Both search forms build one matcher
 * up front with buildMatcher and capture it, so a pattern is compiled once per search rather than
 * once per item. They differ in how they get an item's text: as an optional copy or as a pointer
 * to the text in place.
 */
#include "shared/qorxScripts/utils/SearchFilter.hpp"

#include <memory>

#include "platform/runtime/Regex.hpp"
#include "shared/qorxScripts/utils/TextCase.hpp"

namespace shared::qorxScripts::utils {

using platform::runtime::Regex;

namespace {

// Empty text counts as blank. Bytes are read as unsigned, so those of a multi-byte character never
// fall in the 9 to 13 range.
bool isBlank(const std::string& text) {
    for (unsigned char c : text) {
        if (!(c == ' ' || (c >= 9 && c <= 13))) return false;
    }
    return true;
}

}  // namespace

SearchFilter::ItemFilter SearchFilter::search(const ItemToText& itemToText, const Text& text, bool isRegex) {
    if (!itemToText || !text || isBlank(*text)) return {};
    auto matcher = buildMatcher(*text, isRegex);
    return [itemToText, matcher](const platform::runtime::Value& item) {
        Text value = itemToText(item);
        return value.has_value() && matcher(*value);
    };
}

SearchFilter::ItemFilter SearchFilter::searchIn(const ItemTextIn& itemText, const Text& text, bool isRegex) {
    if (!itemText || !text || isBlank(*text)) return {};
    auto matcher = buildMatcher(*text, isRegex);
    return [itemText, matcher](const platform::runtime::Value& item) {
        const std::string* value = itemText(item);
        return value != nullptr && matcher(*value);
    };
}

SearchFilter::TextMatcher SearchFilter::buildMatcher(const std::string& text, bool isRegex) {
    if (isRegex) {
        try {
            // Shared ownership lets copies of the returned matcher use the same compiled pattern.
            auto regex = std::make_shared<Regex>(text, "im");
            regex->setLimits(kMatchLimit, kDepthLimit);
            (void)regex->test("");
            // Most items of a long list hold no match: those are told apart quickly.
            regex->enableQuickRejection();
            return [regex](const std::string& value) {
                try {
                    // Undecidable within the limits, or not valid UTF-8: not a match.
                    return regex->matchesWithinLimits(value);
                } catch (const std::exception&) {
                    return false;  // no memory for the match block: not a match either
                }
            };
        } catch (const std::exception&) {
            // Not a pattern: search for the typed characters themselves.
        }
    }
    // The item's text is compared with an already lowered needle, so the lowering here must stay.
    const std::string lowered = toLowerSimple(text);
    return [lowered](const std::string& value) { return platform::runtime::containsLowered(value, lowered); };
}

// For example, a.b becomes ^a\.b$. Under the "m" flag set in buildMatcher, ^ and $ also match at
// line breaks, so one whole line of a longer text is enough.
std::string SearchFilter::exact(const std::string& text) {
    std::string out = "^";
    for (char c : text) {
        switch (c) {
            case '[': case ']': case '{': case '}': case '(': case ')': case '*': case '+':
            case '?': case '.': case '\\': case '^': case '$': case '|':
                out.push_back('\\');
                break;
            default:
                break;
        }
        out.push_back(c);
    }
    out += "$";
    return out;
}

}  // namespace shared::qorxScripts::utils
