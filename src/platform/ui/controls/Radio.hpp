#pragma once

#include "platform/ui/controls/ToggleButton.hpp"
#include "platform/ui/controls/ToggleGroup.hpp"

namespace platform::ui {

// A radio button: one of a toggle group's exclusive choices. Triggering it selects it; it is
// deselected only by selecting another of its group.
class Radio : public ToggleButton {
public:
    using ToggleButton::ToggleButton;
    ~Radio() override;

    const ToggleGroupPtr& toggleGroup() const { return toggleGroup_; }
    // Leaves the old group and joins the new one.
    void setToggleGroup(ToggleGroupPtr group);

    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(Radio)); }
    std::string className() const override { return "Radio"; }

protected:
    void trigger() override;

private:
    ToggleGroupPtr toggleGroup_;
};

using RadioPtr = std::shared_ptr<Radio>;

}  // namespace platform::ui
