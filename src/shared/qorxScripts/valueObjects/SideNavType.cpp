/*
 * Maps navigation kinds to texts and back. fromStr compares against toString's results, so each
 * text is written only once.
 */
#include "shared/qorxScripts/valueObjects/SideNavType.hpp"

namespace shared::qorxScripts::valueObjects {

namespace {
// A new enumerator must be added here as well, or fromStr would read its text as TYPE_ENTRY.
constexpr SideNavType kAll[] = {SideNavType::TYPE_CATEGORY, SideNavType::TYPE_ENTRY, SideNavType::TYPE_WEBKIT,
                                SideNavType::TYPE_SYS_BROWSER, SideNavType::TYPE_INTERNAL};
}

std::string_view toString(SideNavType type) {
    switch (type) {
        case SideNavType::TYPE_CATEGORY: return "category";
        case SideNavType::TYPE_ENTRY: return "entry";
        case SideNavType::TYPE_WEBKIT: return "InternalWebkit";
        case SideNavType::TYPE_SYS_BROWSER: return "SystemDefault";
        case SideNavType::TYPE_INTERNAL: return "InternalAction";
    }
    // Reached only by a value outside the enumerators.
    return "entry";
}

SideNavType fromStr(const std::optional<std::string>& text) {
    if (text)
        for (auto type : kAll)
            if (toString(type) == *text) return type;
    return SideNavType::TYPE_ENTRY;
}

}  // namespace shared::qorxScripts::valueObjects
