#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/collections/IList.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/data/DisplayObjectRecycler.hpp"
#include "platform/ui/data/ItemEvents.hpp"

namespace platform::ui {

// A row of buttons, one per item of a collection (its text: itemToText), made by the button
// recycler (the kit's Button by default) and laid out by the bar's layout (a horizontal one by
// default). The buttons follow the collection: an item added, removed or changed shows at the
// next validation; a bar without a collection has no buttons. Every trigger of a button raises
// "itemTrigger" (a ButtonBarEvent with the item's state).
class ButtonBar : public LayoutGroup {
public:
    static inline const std::string CHILD_VARIANT_BUTTON = "buttonBar_button";

    using Recycler = DisplayObjectRecycler<ButtonBarItemState>;
    using ItemToText = std::function<std::string(const runtime::Value&)>;

    explicit ButtonBar(std::shared_ptr<collections::IList> dataProvider = nullptr);
    ~ButtonBar() override;

    const std::shared_ptr<collections::IList>& dataProvider() const { return dataProvider_; }
    void setDataProvider(std::shared_ptr<collections::IList> dataProvider);
    const std::shared_ptr<Recycler>& buttonRecycler() const { return recycler_; }
    void setButtonRecycler(std::shared_ptr<Recycler> recycler);
    const ItemToText& itemToText() const { return itemToText_; }
    void setItemToText(ItemToText fn);

    // The button of the item at the index, or of the item (null: none).
    display::DisplayObjectPtr indexToButton(int index) const;
    display::DisplayObjectPtr itemToButton(const runtime::Value& item) const;
    std::size_t buttonCount() const { return buttons_.size(); }

    void dispose() override;

    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(ButtonBar)); }
    std::string className() const override { return "ButtonBar"; }

protected:
    void update() override;

private:
    void onCollectionChange(runtime::Event&);
    void onButtonTrigger(runtime::Event& e);
    void syncButtons();
    void removeLastButton();
    void discardButtons();
    ButtonBarItemState itemState(std::size_t index) const;

    std::shared_ptr<collections::IList> dataProvider_;
    std::shared_ptr<Recycler> recycler_;
    ItemToText itemToText_;
    std::vector<display::DisplayObjectPtr> buttons_;
    struct Bound {
        std::shared_ptr<Recycler> recycler;
        ButtonBarItemState state;
    };
    std::vector<Bound> bound_;
};

using ButtonBarPtr = std::shared_ptr<ButtonBar>;

}  // namespace platform::ui
