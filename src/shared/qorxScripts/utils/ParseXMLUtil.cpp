/*
 * Filters a list of elements by one attribute. The four public methods differ only in the
 * attribute name and in whether matching stops at the first hit; the single-result ones then
 * unwrap that list through first.
 */
#include "shared/qorxScripts/utils/ParseXMLUtil.hpp"

namespace shared::qorxScripts::utils {

namespace {

ParseXMLUtil::List matching(const ParseXMLUtil::List& list, const char* attribute, const ParseXMLUtil::Text& value,
                            bool firstOnly) {
    ParseXMLUtil::List found;
    for (const auto& element : list) {
        if (element.att(attribute) == value) {
            found.push_back(element);
            // Stopping here also means that later elements are not asked for the attribute.
            if (firstOnly) break;
        }
    }
    return found;
}

// The empty case needs its own answer because front() on an empty vector is undefined.
HalvoricAccess first(const ParseXMLUtil::List& found) { return found.empty() ? HalvoricAccess() : found.front(); }

}  // namespace

HalvoricAccess ParseXMLUtil::getTagByAttributeName(const List& list, const Text& value) {
    return first(matching(list, "name", value, true));
}

HalvoricAccess ParseXMLUtil::getTagByAttributeID(const List& list, const Text& value) {
    return first(matching(list, "id", value, true));
}

ParseXMLUtil::List ParseXMLUtil::getTagsByAttributeName(const List& list, const Text& value) {
    return matching(list, "name", value, false);
}

ParseXMLUtil::List ParseXMLUtil::getTagsByAttributeID(const List& list, const Text& value) {
    return matching(list, "id", value, false);
}

}  // namespace shared::qorxScripts::utils
