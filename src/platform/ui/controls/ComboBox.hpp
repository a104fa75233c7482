#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/collections/IList.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/ListView.hpp"
#include "platform/ui/controls/TextInput.hpp"
#include "platform/ui/data/ItemEvents.hpp"
#include "platform/ui/data/SingleSelection.hpp"
#include "platform/ui/popups/DropDownPopUpAdapter.hpp"

namespace platform::ui {

// A text input with a drop-down list of items beside it: the input shows the selected item's text;
// the button opens the list, and so does typing, which picks out the first item whose text starts
// with what was typed (ignoring case). Enter, or leaving the input, takes the item picked out, or,
// when none matches and allowCustomSelectedItem is on, the typed text itself as the selected item
// (at index -1); Escape closes the list and shows the selection again. Choosing an item in the list
// selects it. The selection follows the collection as a drop-down list's does; "change" follows
// every real change of it. Without items the list does not open.
class ComboBox : public UIControl {
public:
    static inline const std::string CHILD_VARIANT_TEXT_INPUT = "comboBox_textInput";
    static inline const std::string CHILD_VARIANT_BUTTON = "comboBox_button";
    static inline const std::string CHILD_VARIANT_LIST_VIEW = "comboBox_listView";

    using ItemToText = std::function<std::string(const runtime::Value&)>;

    explicit ComboBox(std::shared_ptr<collections::IList> dataProvider = nullptr);

    const std::shared_ptr<collections::IList>& dataProvider() const { return selection_.list(); }
    void setDataProvider(std::shared_ptr<collections::IList> dataProvider);
    int selectedIndex() const { return custom_ ? -1 : selection_.index(); }
    void setSelectedIndex(int index);
    // The selected item, or the custom text (see allowCustomSelectedItem).
    runtime::Value selectedItem() const;
    // An item of the collection selects it; another one becomes the custom item when allowed.
    void setSelectedItem(const runtime::Value& item);
    const ItemToText& itemToText() const { return itemToText_; }
    void setItemToText(ItemToText fn);
    bool allowCustomSelectedItem() const { return allowCustom_; }
    void setAllowCustomSelectedItem(bool v) { allowCustom_ = v; }
    const std::optional<std::string>& prompt() const { return prompt_; }
    void setPrompt(std::optional<std::string> v);

    // Styles.
    const std::optional<std::string>& customTextInputVariant() const { return customTextInputVariant_; }
    void setCustomTextInputVariant(std::optional<std::string> v) {
        setStyleValue("customTextInputVariant", customTextInputVariant_, std::move(v));
    }
    const std::optional<std::string>& customButtonVariant() const { return customButtonVariant_; }
    void setCustomButtonVariant(std::optional<std::string> v) {
        setStyleValue("customButtonVariant", customButtonVariant_, std::move(v));
    }
    const std::optional<std::string>& customListViewVariant() const { return customListViewVariant_; }
    void setCustomListViewVariant(std::optional<std::string> v) {
        setStyleValue("customListViewVariant", customListViewVariant_, std::move(v));
    }
    double maxListHeight() const { return maxListHeight_; }
    void setMaxListHeight(double v) { setStyleValue("maxListHeight", maxListHeight_, v, 300.0); }

    void openListView();
    void closeListView();
    bool isOpen() const { return popUpAdapter_->active(); }
    const std::shared_ptr<TextInput>& textInput() const { return textInput_; }
    const std::shared_ptr<Button>& button() const { return button_; }
    const std::shared_ptr<ListView>& listView() const { return listView_; }

    display::InteractiveObjectPtr stageFocusTarget() override { return textInput_->stageFocusTarget(); }
    // Its text input shows the focus by its own border.
    bool hasFocusedLook() const override { return true; }
    void dispose() override;

    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(ComboBox)); }
    std::string className() const override { return "ComboBox"; }

protected:
    void initialize() override;
    void update() override;
    bool isSkinPart(const display::DisplayObject* o) const override {
        return o == textInput_.get() || o == button_.get();
    }

private:
    void onButtonTrigger(runtime::Event&);
    void onListTrigger(ListViewEvent& e);
    void onAdapterClose(runtime::Event&);
    void onTextChange(runtime::Event&);
    void onInputKeyDown(display::KeyboardEvent& e);
    void onInputFocusOut(runtime::Event&);
    void commitTyped();
    void showSelection();
    std::string textOf(const runtime::Value& item) const;
    int firstMatch(const std::string& typed) const;

    SingleSelection selection_;
    std::optional<runtime::Value> custom_;
    bool allowCustom_ = true;
    ItemToText itemToText_;
    std::optional<std::string> prompt_;
    std::optional<std::string> customTextInputVariant_, customButtonVariant_, customListViewVariant_;
    double maxListHeight_ = 300;
    std::shared_ptr<TextInput> textInput_;
    std::shared_ptr<Button> button_;
    std::shared_ptr<ListView> listView_;
    DropDownPopUpAdapterPtr popUpAdapter_;
    bool typing_ = false;
    bool showing_ = false;
};

using ComboBoxPtr = std::shared_ptr<ComboBox>;

}  // namespace platform::ui
