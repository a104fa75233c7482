#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shared/qorxScripts/utils/HalvoricAccess.hpp"

namespace shared::qorxScripts::utils {

// Picks, out of sibling elements, those whose "name" or "id" attribute carries a value (exact,
// letter case included; an absent value matches an element without the attribute, after the
// reader has reported it). The results are the very accessors of the list.
class ParseXMLUtil {
public:
    using List = std::vector<HalvoricAccess>;
    using Text = std::optional<std::string>;

    ParseXMLUtil() = delete;

    // The first match; an accessor that holds nothing when none matches.
    static HalvoricAccess getTagByAttributeName(const List& list, const Text& value);
    static HalvoricAccess getTagByAttributeID(const List& list, const Text& value);
    // Every match, in list order.
    static List getTagsByAttributeName(const List& list, const Text& value);
    static List getTagsByAttributeID(const List& list, const Text& value);
};

}  // namespace shared::qorxScripts::utils
