#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/collections/ArrayCollection.hpp"
#include "platform/display/Handle.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "shared/qorxScripts/ui/accordion/AccordionItem.hpp"

namespace shared::qorxScripts::ui::accordion {

// Header buttons stacked one per section, with the content of exactly one section shown right
// below its header. Pressing another header swaps the open section at once and raises
// EVENT_ITEM_CHANGED; so does a selection made by code, at the next validation. The headers are
// made from the data provider given before the accordion initialises; its look is its own.
class Accordion : public platform::ui::LayoutGroup {
public:
    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_ITEM_CHANGED{
        "accordion-item-changed"};
    static inline const std::string ONLY_CONTROLS = "Accordion currently supports FeathersControl only for its child.";
    using Items = platform::collections::ArrayCollection<AccordionItemPtr>;

    explicit Accordion(std::shared_ptr<Items> dataProvider = nullptr);

    const std::shared_ptr<Items>& dataProvider() const { return _dataProvider; }
    const std::shared_ptr<Items>& setDataProvider(std::shared_ptr<Items> v);
    int selectedIndex() const { return _selectedIndex; }
    // −1 to maxSelectedIndex; another value is ignored and reported. The change shows at the next
    // validation.
    int setSelectedIndex(int v);
    int maxSelectedIndex() const { return _dataProvider ? static_cast<int>(_dataProvider->length()) - 1 : -1; }
    const AccordionItemPtr& selectedItem() const { return _selectedItem; }
    // An item that is not in the data provider selects nothing.
    const AccordionItemPtr& setSelectedItem(const AccordionItemPtr& item);

    // The header of an item, or null.
    platform::ui::ButtonPtr itemToButtonBarItemRenderer(const AccordionItemPtr& item) const;

    std::string className() const override { return "Accordion"; }

protected:
    void initialize() override;
    void update() override;
    void setAccordionBaseStyle();
    platform::ui::ButtonPtr getAccordionButton(const AccordionItemPtr& item);
    // Shows the item's content right below its header. Throws ONLY_CONTROLS when the content is
    // missing or not a control.
    bool addViewByAccordion(const AccordionItemPtr& item);
    void updateChildrenOnSetIndex();

private:
    void accordion_button_triggerHandler(platform::runtime::Event& e);
    void removeShownContent();

    std::vector<std::pair<platform::ui::ButtonPtr, AccordionItemPtr>> buttonToItemState;
    std::shared_ptr<Items> _dataProvider;
    int _selectedIndex = -1;
    AccordionItemPtr _selectedItem;
    // Its item keeps the view while another one is shown.
    platform::display::Handle<platform::display::DisplayObject> _lastSelectedChildren;
    // A selection made by code that the next validation has still to show.
    bool _selectionPending = false;
};

}  // namespace shared::qorxScripts::ui::accordion
