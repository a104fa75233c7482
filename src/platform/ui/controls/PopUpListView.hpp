#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/collections/IList.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/ListView.hpp"
#include "platform/ui/data/ItemEvents.hpp"
#include "platform/ui/data/SingleSelection.hpp"
#include "platform/ui/popups/DropDownPopUpAdapter.hpp"

namespace platform::ui {

// A drop-down list: a button that shows the selected item's text (or the prompt) and opens a list
// of all items under itself; choosing an item selects it and closes the list, a press outside or
// Escape closes it unchanged. A collection set on it selects its first item, and the selection
// follows the collection's changes. "change" follows every change of the selection, by the user or
// by code, and only a real one; "open" and "close" follow the list. While it has the focus, Up and
// Down choose the item before or after without opening the list; while the list is open they (and
// the page, Home and End keys) move its highlight, and Enter picks the highlighted item. With no
// items the list does not open. The keyboard stays on the button throughout.
class PopUpListView : public UIControl {
public:
    static inline const std::string CHILD_VARIANT_BUTTON = "popUpListView_button";
    static inline const std::string CHILD_VARIANT_LIST_VIEW = "popUpListView_listView";

    using ItemToText = std::function<std::string(const runtime::Value&)>;

    explicit PopUpListView(std::shared_ptr<collections::IList> dataProvider = nullptr);

    const std::shared_ptr<collections::IList>& dataProvider() const { return selection_.list(); }
    void setDataProvider(std::shared_ptr<collections::IList> dataProvider);
    int selectedIndex() const { return selection_.index(); }
    void setSelectedIndex(int index) { selection_.select(index); }
    runtime::Value selectedItem() const { return selection_.item(); }
    // An item not in the collection selects nothing.
    void setSelectedItem(const runtime::Value& item) { selection_.selectItem(item); }
    int maxSelectedIndex() const { return selection_.maxIndex(); }
    const ItemToText& itemToText() const { return itemToText_; }
    void setItemToText(ItemToText fn);
    const std::optional<std::string>& prompt() const { return prompt_; }
    void setPrompt(std::optional<std::string> v);
    // How the list's renderers are made (null: the list's default).
    void setItemRendererRecycler(std::shared_ptr<ListView::Recycler> recycler) { recycler_ = std::move(recycler); }

    // Styles.
    const std::optional<std::string>& customButtonVariant() const { return customButtonVariant_; }
    void setCustomButtonVariant(std::optional<std::string> v) {
        setStyleValue("customButtonVariant", customButtonVariant_, std::move(v));
    }
    const std::optional<std::string>& customListViewVariant() const { return customListViewVariant_; }
    void setCustomListViewVariant(std::optional<std::string> v) {
        setStyleValue("customListViewVariant", customListViewVariant_, std::move(v));
    }
    // The tallest the open list may be; it scrolls beyond.
    double maxListHeight() const { return maxListHeight_; }
    void setMaxListHeight(double v) { setStyleValue("maxListHeight", maxListHeight_, v, 300.0); }

    void openListView();
    void closeListView();
    bool isOpen() const { return popUpAdapter_->active(); }
    const std::shared_ptr<Button>& button() const { return button_; }
    // The open list (null while closed).
    const std::shared_ptr<ListView>& listView() const { return listView_; }
    const DropDownPopUpAdapterPtr& popUpAdapter() const { return popUpAdapter_; }

    display::InteractiveObjectPtr stageFocusTarget() override { return button_; }
    void dispose() override;

    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(PopUpListView)); }
    std::string className() const override { return "PopUpListView"; }

protected:
    void initialize() override;
    void update() override;
    bool isSkinPart(const display::DisplayObject* o) const override { return o == button_.get(); }

private:
    void onButtonTrigger(runtime::Event& e);
    void onListTrigger(ListViewEvent& e);
    void onAdapterClose(runtime::Event& e);
    void onKeyDown(display::KeyboardEvent& e);
    std::string textOf(const runtime::Value& item) const;

    SingleSelection selection_;
    ItemToText itemToText_;
    std::optional<std::string> prompt_;
    std::shared_ptr<ListView::Recycler> recycler_;
    std::optional<std::string> customButtonVariant_, customListViewVariant_;
    double maxListHeight_ = 300;
    std::shared_ptr<Button> button_;
    std::shared_ptr<ListView> listView_;
    DropDownPopUpAdapterPtr popUpAdapter_;
};

using PopUpListViewPtr = std::shared_ptr<PopUpListView>;

}  // namespace platform::ui
