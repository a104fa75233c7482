#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shared::qorxScripts::valueObjects {

// The kinds of side-navigation node and the ways a node's link is followed.
enum class SideNavType { TYPE_CATEGORY, TYPE_ENTRY, TYPE_WEBKIT, TYPE_SYS_BROWSER, TYPE_INTERNAL };

// The kind's text ("category", "entry", "InternalWebkit", "SystemDefault", "InternalAction").
std::string_view toString(SideNavType type);
// The kind whose text is exactly the given one; TYPE_ENTRY for anything else, absent included.
SideNavType fromStr(const std::optional<std::string>& text);

}  // namespace shared::qorxScripts::valueObjects
