#pragma once

#include "platform/ui/controls/Button.hpp"

namespace platform::ui {

// A button that stays selected once triggered, until triggered again. Raises "change" when its
// selection changes, by the user or by code. Skins, icons and text formats may differ by
// selection as well as by state.
class ToggleButton : public Button {
public:
    explicit ToggleButton(std::optional<std::string> text = std::nullopt, bool selected = false)
        : Button(std::move(text)), selected_(selected) {}

    bool selected() const { return selected_; }
    virtual void setSelected(bool v);
    // Whether a trigger flips the selection (off: only code selects).
    bool toggleable() const { return toggleable_; }
    void setToggleable(bool v) { toggleable_ = v; }
    bool stateSelected() const override { return selected_; }

    // Styles.
    const display::DisplayObjectPtr& selectedBackgroundSkin() const { return selectedBackgroundSkin_; }
    void setSelectedBackgroundSkin(display::DisplayObjectPtr s) {
        setStyleValue("selectedBackgroundSkin", selectedBackgroundSkin_, std::move(s));
    }
    const display::DisplayObjectPtr& selectedIcon() const { return selectedIcon_; }
    void setSelectedIcon(display::DisplayObjectPtr s) { setStyleValue("selectedIcon", selectedIcon_, std::move(s)); }
    const std::optional<text::TextFormat>& selectedTextFormat() const { return selectedTextFormat_; }
    void setSelectedTextFormat(std::optional<text::TextFormat> f) {
        setStyleValue("selectedTextFormat", selectedTextFormat_, std::move(f));
    }

    std::optional<runtime::Value> propertyValue(const std::string& name) const override;
    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(ToggleButton)); }
    std::string className() const override { return "ToggleButton"; }

protected:
    void trigger() override;
    display::DisplayObjectPtr skinForCurrentState() const override;
    display::DisplayObjectPtr iconForCurrentState() const override;
    text::TextFormat textFormatForCurrentState() const override;

private:
    bool selected_;
    bool toggleable_ = true;
    display::DisplayObjectPtr selectedBackgroundSkin_, selectedIcon_;
    std::optional<text::TextFormat> selectedTextFormat_;
};

using ToggleButtonPtr = std::shared_ptr<ToggleButton>;

// A check box: a box icon that shows a check mark while selected, with its text to the right.
class Check : public ToggleButton {
public:
    using ToggleButton::ToggleButton;
    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(Check)); }
    std::string className() const override { return "Check"; }
};

using CheckPtr = std::shared_ptr<Check>;

}  // namespace platform::ui
