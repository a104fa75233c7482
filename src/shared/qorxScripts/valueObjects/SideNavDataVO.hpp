#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Value.hpp"

namespace shared::qorxScripts::valueObjects {

// One node of a side-navigation outline.
class SideNavDataVO {
public:
    std::optional<std::string> outlinePerspective;
    std::int32_t outlineIndex = 0;
    std::int32_t outlineLevel = 0;
    std::optional<std::string> outlineType;
    std::optional<std::string> name;
    std::optional<std::string> outlineUrlLinkHref;
    std::optional<std::string> outlineBrowserType;
    std::optional<std::string> outlineInternalActionKeyword;
    std::optional<platform::runtime::ValueList> outlineInternalActionParams;
    // Absent, not empty, for a node without children.
    std::shared_ptr<std::vector<std::shared_ptr<SideNavDataVO>>> children;
};

}  // namespace shared::qorxScripts::valueObjects
