#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/collections/ArrayCollection.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "shared/qorxScripts/ui/buttonBar/ButtonBarItem.hpp"

namespace shared::qorxScripts::ui::buttonBar {

// A row of push buttons, one per item of its first data provider, each showing its item's text
// and enabled state. Every press makes the button's item the selected one and raises
// ITEM_TRIGGER; listeners read selectedIndex and selectedItem. The buttons are made once; items
// changed later show after updateItemAtIndex or updateAllItems.
class HalvoricButtonBar : public platform::ui::LayoutGroup {
public:
    static inline const platform::runtime::EventType<platform::runtime::Event> ITEM_TRIGGER{
        "HalvoricButtonBarItemTriggered"};
    using Items = platform::collections::ArrayCollection<ButtonBarItemPtr>;
    using ItemToText = std::function<std::optional<std::string>(const ButtonBarItem&)>;

    HalvoricButtonBar();

    const std::shared_ptr<Items>& dataProvider() const { return _dataProvider; }
    const std::shared_ptr<Items>& setDataProvider(std::shared_ptr<Items> v);
    int selectedIndex() const { return _selectedIndex; }
    // Records the index only: no button changes and nothing is raised.
    int setSelectedIndex(int v);
    const ButtonBarItemPtr& selectedItem() const { return _selectedItem; }

    // Copies the text and enabled state of the data provider's item at the index to its button.
    // Throws std::out_of_range for an index outside the data provider.
    void updateItemAtIndex(int index);
    void updateAllItems();

    // Read only while the buttons are made, or (the gap) when the bar initialises.
    int buttonGap = 0;
    std::optional<std::string> buttonVariant;
    ItemToText itemToText;

    // The buttons, left to right.
    std::vector<platform::ui::ButtonPtr> buttons() const;

    std::string className() const override { return "HalvoricButtonBar"; }

protected:
    void initialize() override;
    void generateButtons();
    platform::ui::ButtonPtr createButton(const ButtonBarItemPtr& item);

private:
    void ButtonBar_button_triggerHandler(platform::runtime::Event& e);
    static void copyItem(platform::ui::Button& button, const ButtonBarItem& item);

    // In the order the buttons were made; kept for the bar's life.
    std::vector<std::pair<platform::ui::ButtonPtr, ButtonBarItemPtr>> buttonToItemState;
    bool buttonsGenerated = false;
    int _selectedIndex = 0;
    ButtonBarItemPtr _selectedItem;
    std::shared_ptr<Items> _dataProvider;
};

}  // namespace shared::qorxScripts::ui::buttonBar
