#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/display/KeyboardEvent.hpp"
#include "platform/display/TextField.hpp"
#include "platform/ui/core/SkinHolder.hpp"
#include "platform/ui/core/StyleMixins.hpp"
#include "platform/ui/core/UIControl.hpp"
#include "platform/ui/layout/Layout.hpp"

namespace platform::ui {

class TextCallout;

// A one-line text field over a background skin: a prompt while it is empty, a password mask,
// a character restriction and a maximum length for what the user types or pastes. Its states
// are Enabled, Focused, Disabled and Error (an error string is set); skins may differ per
// state. "change" follows every change of the text, typed or set by code; Enter raises
// "enter". While it has the focus and an error string, the error shows beside it.
class TextInput : public WithTextFormats<Padded<UIControl>> {
public:
    // The variant of the callout that shows the error string.
    static inline const std::string ERROR_CALLOUT_VARIANT = "textInput_errorCallout";

    explicit TextInput(std::string text = "", std::optional<std::string> prompt = std::nullopt);
    ~TextInput() override;
    void dispose() override;

    const std::string& text() const { return text_; }
    void setText(const std::string& v);
    const std::optional<std::string>& prompt() const { return prompt_; }
    void setPrompt(std::optional<std::string> v);
    bool displayAsPassword() const { return displayAsPassword_; }
    void setDisplayAsPassword(bool v);
    const std::optional<std::string>& restrict() const { return restrict_; }
    void setRestrict(std::optional<std::string> v);
    int maxChars() const { return maxChars_; }
    void setMaxChars(int v);
    bool editable() const { return editable_; }
    void setEditable(bool v);
    bool selectable() const { return selectable_; }
    void setSelectable(bool v);
    const std::optional<std::string>& errorString() const { return errorString_; }
    void setErrorString(std::optional<std::string> v);

    // The selection, in code points; the caret sits at the end.
    int selectionBeginIndex() const;
    int selectionEndIndex() const;
    int caretIndex() const;
    void selectRange(int begin, int end);
    void selectAll();

    ControlState currentState() const override;
    bool hasFocus() const { return hasFocus_; }

    // Styles.
    const display::DisplayObjectPtr& backgroundSkin() const { return backgroundSkin_; }
    void setBackgroundSkin(display::DisplayObjectPtr s) {
        setStyleValue("backgroundSkin", backgroundSkin_, std::move(s));
    }
    void setSkinForState(ControlState state, display::DisplayObjectPtr skin);
    display::DisplayObjectPtr getSkinForState(ControlState state) const;
    const std::optional<text::TextFormat>& promptTextFormat() const { return promptTextFormat_; }
    void setPromptTextFormat(std::optional<text::TextFormat> f) {
        setStyleValue("promptTextFormat", promptTextFormat_, std::move(f));
    }
    VerticalAlign verticalAlign() const { return verticalAlign_; }
    void setVerticalAlign(VerticalAlign v) { setStyleValue("verticalAlign", verticalAlign_, v, VerticalAlign::Middle); }
    bool embedFonts() const { return embedFonts_; }
    void setEmbedFonts(bool v) { setStyleValue("embedFonts", embedFonts_, v); }

    const display::TextFieldPtr& textField() const { return textField_; }
    // The callout that shows the error while focused (null when none shows).
    std::shared_ptr<TextCallout> errorCallout() const { return errorCallout_.lock(); }

    display::InteractiveObjectPtr stageFocusTarget() override;
    std::optional<runtime::Value> propertyValue(const std::string& name) const override;
    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(TextInput)); }
    std::string className() const override { return "TextInput"; }

protected:
    void initialize() override;
    void update() override;
    bool defaultTabEnabled() const override { return true; }
    // The focused border and the caret.
    bool hasFocusedLook() const override { return true; }
    bool isSkinPart(const display::DisplayObject* o) const override;

private:
    void onFieldChange(runtime::Event& e);
    void onFieldFocusIn(runtime::Event& e);
    void onFieldFocusOut(runtime::Event& e);
    void onKeyDown(display::KeyboardEvent& e);
    void refreshErrorCallout();
    display::DisplayObjectPtr skinForCurrentState() const;

    std::string text_;
    std::optional<std::string> prompt_;
    bool displayAsPassword_ = false;
    std::optional<std::string> restrict_;
    int maxChars_ = 0;
    bool editable_ = true;
    bool selectable_ = true;
    std::optional<std::string> errorString_;
    bool hasFocus_ = false;
    std::optional<std::pair<int, int>> pendingSelection_;

    display::DisplayObjectPtr backgroundSkin_;
    std::map<StateKey, display::DisplayObjectPtr> stateSkins_;
    std::optional<text::TextFormat> promptTextFormat_;
    VerticalAlign verticalAlign_ = VerticalAlign::Middle;
    bool embedFonts_ = false;

    display::TextFieldPtr textField_, promptField_;
    SkinHolder background_;
    std::weak_ptr<TextCallout> errorCallout_;
};

using TextInputPtr = std::shared_ptr<TextInput>;

}  // namespace platform::ui
