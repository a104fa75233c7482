#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/collections/IList.hpp"
#include "platform/runtime/Value.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/controls/ToggleButton.hpp"

namespace shared::qorxScripts::ui::toggleButtonbar {

// A row of toggle buttons, one per item of its first non-empty data provider, with exactly the
// selected item's button shown selected. A choice by the user raises ITEM_TRIGGER (listeners read
// selectedIndex and selectedItem); a selection set by code moves the highlight and raises
// nothing. The buttons are made once: a later data provider is searched but makes no buttons.
class ToggleButtonBar : public platform::ui::LayoutGroup {
public:
    static inline const platform::runtime::EventType<platform::runtime::Event> ITEM_TRIGGER{
        "toggleButtonBarItemTriggered"};
    using ItemToText = std::function<std::string(const platform::runtime::Value&)>;

    ToggleButtonBar();

    const std::shared_ptr<platform::collections::IList>& dataProvider() const { return _dataProvider; }
    const std::shared_ptr<platform::collections::IList>& setDataProvider(
        std::shared_ptr<platform::collections::IList> v);
    int selectedIndex() const { return _selectedIndex; }
    // Moves the highlight and the selected item; an index outside the data provider is ignored and
    // reported.
    int setSelectedIndex(int v);
    // None until a choice or a selection by code.
    const platform::runtime::Value& selectedItem() const { return _selectedItem; }

    // Gap between buttons; read once, when the bar initialises.
    int buttonGap = 0;
    // The text of an item's button; applied when the buttons are made.
    ItemToText itemToText;

    // The buttons, left to right (child i stands for item i).
    std::vector<platform::ui::ToggleButtonPtr> buttons() const;

    std::string className() const override { return "ToggleButtonBar"; }

protected:
    void initialize() override;
    void generateButtons();
    platform::ui::ToggleButtonPtr createButton(const platform::runtime::Value& item, bool selected = false);

private:
    void toggleButtonBar_button_triggerHandler(platform::runtime::Event& e);
    int indexOf(const platform::runtime::Value& item) const;
    // Shows the button of the index selected and every other one not.
    void highlight(int index);

    std::unordered_map<const platform::ui::ToggleButton*, platform::runtime::Value> buttonToItemState;
    bool buttonsGenerated = false;
    int _selectedIndex = 0;
    platform::runtime::Value _selectedItem;
    std::shared_ptr<platform::collections::IList> _dataProvider;
};

using ToggleButtonBarPtr = std::shared_ptr<ToggleButtonBar>;

}  // namespace shared::qorxScripts::ui::toggleButtonbar
