#pragma once

#include <optional>
#include <string>

#include "platform/display/TextField.hpp"
#include "platform/ui/core/SkinHolder.hpp"
#include "platform/ui/core/StyleMixins.hpp"
#include "platform/ui/core/UIControl.hpp"
#include "platform/ui/layout/Layout.hpp"

namespace platform::ui {

// Text on the screen: plain, or the small HTML subset of the text engine (bold, italic,
// underline, font colour and size, line breaks, links). Setting the text only marks the label
// invalid; the text is laid out once, at the next validation, however often it was set. With
// word wrap on and a width from its owner or layout, the label wraps between words and grows
// downwards, up to its height or maximum height when it has one. A text that does not fit its
// width (or that height) ends with an ellipsis, and the whole text becomes the label's tool tip
// unless the owner set one.
class Label : public WithTextFormats<Padded<UIControl>> {
public:
    Label();
    explicit Label(std::optional<std::string> text) : Label() { text_ = std::move(text); }

    const std::optional<std::string>& text() const { return text_; }
    void setText(std::optional<std::string> v);
    // Replaces the text with HTML; reading it gives what was set last.
    const std::optional<std::string>& htmlText() const { return htmlText_; }
    void setHtmlText(std::optional<std::string> v);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool v);
    // Whether the user can select (and copy) the text.
    bool selectable() const { return selectable_; }
    void setSelectable(bool v);

    // Styles.
    VerticalAlign verticalAlign() const { return verticalAlign_; }
    void setVerticalAlign(VerticalAlign v) { setStyleValue("verticalAlign", verticalAlign_, v, VerticalAlign::Top); }
    bool embedFonts() const { return embedFonts_; }
    void setEmbedFonts(bool v) { setStyleValue("embedFonts", embedFonts_, v); }
    const display::DisplayObjectPtr& backgroundSkin() const { return backgroundSkin_; }
    void setBackgroundSkin(display::DisplayObjectPtr s) { setStyleValue("backgroundSkin", backgroundSkin_, std::move(s)); }

    // The text field inside (null before the first validation).
    const display::TextFieldPtr& textField() const { return textField_; }
    // Whether the text shown is cut short (as of the last validation).
    bool isTruncated() const { return textField_ && textField_->isTruncated(); }

    std::optional<runtime::Value> propertyValue(const std::string& name) const override;
    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(Label)); }
    std::string className() const override { return "Label"; }

protected:
    void initialize() override;
    void update() override;
    bool isSkinPart(const display::DisplayObject* o) const override {
        return background_.holds(o) || (textField_ && o == textField_.get());
    }

private:
    std::optional<std::string> text_, htmlText_;
    bool html_ = false;
    bool wordWrap_ = false;
    bool selectable_ = false;
    VerticalAlign verticalAlign_ = VerticalAlign::Top;
    bool embedFonts_ = false;
    display::DisplayObjectPtr backgroundSkin_;
    display::TextFieldPtr textField_;
    SkinHolder background_;
    // The tool tip the label gave itself for a text cut short.
    std::optional<std::string> ownToolTip_;
};

using LabelPtr = std::shared_ptr<Label>;

// Puts a text (plain or HTML) into a field in a format: the field's default format becomes the
// format, and the text is set again so that it takes it.
void setFieldText(display::TextField& field, const std::string& text, bool html, const text::TextFormat& format);

}  // namespace platform::ui
