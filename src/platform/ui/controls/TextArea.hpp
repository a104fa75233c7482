#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/display/TextField.hpp"
#include "platform/ui/controls/ScrollContainer.hpp"
#include "platform/ui/core/StyleMixins.hpp"

namespace platform::ui {

// Several lines of text, wrapped to the visible width (unless word wrap is off) and scrolled by
// the container's scroller. Editable or read-only; the text engine's selection, word selection
// and clipboard keys work as in a text input. Setting the text only marks the area invalid, so
// a text replaced many times between two frames (a log of megabytes) is laid out once. Raises
// "change" for every change of the text, typed or set by code.
class TextArea : public WithTextFormats<ScrollContainer> {
public:
    explicit TextArea(std::string text = "");

    const std::string& text() const { return text_; }
    void setText(const std::string& v);
    bool editable() const { return editable_; }
    void setEditable(bool v);
    bool selectable() const { return selectable_; }
    void setSelectable(bool v);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool v);
    const std::optional<std::string>& restrict() const { return restrict_; }
    void setRestrict(std::optional<std::string> v);
    int maxChars() const { return maxChars_; }
    void setMaxChars(int v);

    int selectionBeginIndex() const;
    int selectionEndIndex() const;
    void selectRange(int begin, int end);

    ControlState currentState() const override;
    bool hasFocus() const { return hasFocus_; }

    // Styles.
    void setSkinForState(ControlState state, display::DisplayObjectPtr skin);
    display::DisplayObjectPtr getSkinForState(ControlState state) const;

    const display::TextFieldPtr& textField() const { return textField_; }
    // How many times the text was handed to the text engine (once per validation at most).
    std::uint64_t textApplications() const { return textApplications_; }

    display::InteractiveObjectPtr stageFocusTarget() override;
    std::optional<runtime::Value> propertyValue(const std::string& name) const override;
    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(TextArea)); }
    std::string className() const override { return "TextArea"; }

protected:
    void initialize() override;
    void update() override;
    void refreshBackgroundSkin() override;
    bool defaultTabEnabled() const override { return true; }
    // The focused border and the caret.
    bool hasFocusedLook() const override { return true; }

private:
    void onFieldChange(runtime::Event& e);
    void onFieldFocusIn(runtime::Event& e);
    void onFieldFocusOut(runtime::Event& e);
    void onFieldInput(runtime::Event& e);
    void applyLayout();

    std::string text_;
    bool editable_ = true;
    bool selectable_ = true;
    bool wordWrap_ = true;
    std::optional<std::string> restrict_;
    int maxChars_ = 0;
    bool hasFocus_ = false;
    bool revealCaret_ = false;
    std::uint64_t textApplications_ = 0;
    std::map<StateKey, display::DisplayObjectPtr> stateSkins_;
    display::TextFieldPtr textField_;
};

using TextAreaPtr = std::shared_ptr<TextArea>;

}  // namespace platform::ui
