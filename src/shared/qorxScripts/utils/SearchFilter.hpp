#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/runtime/Value.hpp"

namespace shared::qorxScripts::utils {

// Narrows a list to the items whose text matches what the user typed. The typed text is a
// regular expression (case-insensitive, multi-line) by default, or a plain case-insensitive
// substring; a text that does not compile falls back to the substring test.
//
// The filter is a predicate a collection installs as its filter function; an empty function
// means "no filter": every item shows.
class SearchFilter {
public:
    using Text = std::optional<std::string>;
    using TextMatcher = std::function<bool(const std::string& value)>;
    using ItemToText = std::function<Text(const platform::runtime::Value& item)>;
    using ItemFilter = std::function<bool(const platform::runtime::Value& item)>;
    // The item's text where the item keeps it, or null when it has none.
    using ItemTextIn = std::function<const std::string*(const platform::runtime::Value& item)>;

    // Limits for matching one item: far above what a typed search needs, low enough that a
    // pathological pattern gives up at once instead of stalling the refresh.
    static constexpr std::uint32_t kMatchLimit = 200'000;
    static constexpr std::uint32_t kDepthLimit = 2'000;

    SearchFilter() = delete;

    // The item filter for the typed text: empty (no filter) for a null or blank text or a null
    // itemToText. An item whose text is null is hidden; an item the matcher cannot decide
    // within its limits counts as not matching.
    static ItemFilter search(const ItemToText& itemToText, const Text& text, bool isRegex = true);
    // The same filter for items that keep their text: it is read in place, so that narrowing a
    // long list copies no title.
    static ItemFilter searchIn(const ItemTextIn& itemText, const Text& text, bool isRegex = true);
    static TextMatcher buildMatcher(const std::string& text, bool isRegex);
    // "^" + the text with every pattern character escaped + "$".
    static std::string exact(const std::string& text);
};

}  // namespace shared::qorxScripts::utils
