#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Object.hpp"

namespace views::components {

// Which control a row of the Adjust View pop-up shows.
enum class ZELQFilterOptionComponentType { Button, ToggleSwitch };

// One option of the Adjust View pop-up, shared by the tree that builds it and the row that shows
// it: a row's switch writes its new state into `componentValue` before it tells the tree.
class ZELQFilterOption : public platform::runtime::Object {
public:
    ZELQFilterOption(std::string label, std::optional<ZELQFilterOptionComponentType> componentType,
                     std::optional<std::string> componentLabel = std::nullopt,
                     std::optional<bool> componentValue = std::nullopt)
        : label(std::move(label)),
          componentType(componentType),
          componentLabel(std::move(componentLabel)),
          componentValue(componentValue) {}

    // The caption, by which the tree also tells the options apart.
    std::string label;
    std::optional<ZELQFilterOptionComponentType> componentType;
    // The button's text; none for a switch.
    std::optional<std::string> componentLabel;
    // The switch's state; none for a button.
    std::optional<bool> componentValue;

    std::string className() const override { return "ZELQFilterOption"; }
};

using ZELQFilterOptionPtr = std::shared_ptr<ZELQFilterOption>;

}  // namespace views::components
