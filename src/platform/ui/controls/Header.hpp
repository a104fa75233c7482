/*
 * Declares a title bar made of a text field, two optional end views and a background skin. Changes
 * are stored by the setters and take effect together in update(), so the text field and the shown
 * background can lag behind the properties until then.
 */
#pragma once

#include <optional>
#include <string>

#include "platform/display/TextField.hpp"
#include "platform/ui/core/SkinHolder.hpp"
#include "platform/ui/core/StyleMixins.hpp"
#include "platform/ui/core/UIControl.hpp"

namespace platform::ui {

// A bar with a title in its middle and optional views at its left and right ends (a panel's
// or an alert's title bar).
class Header : public WithTextFormats<Padded<UIControl>> {
public:
    explicit Header(std::optional<std::string> text = std::nullopt);

    const std::optional<std::string>& text() const { return text_; }
    void setText(std::optional<std::string> v);
    const display::DisplayObjectPtr& leftView() const { return leftView_; }
    // The former view is removed at once; the new one becomes a child at the next update.
    void setLeftView(display::DisplayObjectPtr v);
    const display::DisplayObjectPtr& rightView() const { return rightView_; }
    void setRightView(display::DisplayObjectPtr v);

    // Styles.
    const display::DisplayObjectPtr& backgroundSkin() const { return backgroundSkin_; }
    void setBackgroundSkin(display::DisplayObjectPtr s) { setStyleValue("backgroundSkin", backgroundSkin_, std::move(s)); }
    double gap() const { return gap_; }
    // Counts only in the measured width, once on each side of the title, and only if an end view
    // has a width above 0.
    void setGap(double v) { setStyleValue("gap", gap_, v); }

    // Null until initialize() has run.
    const display::TextFieldPtr& textField() const { return textField_; }
    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(Header)); }
    std::string className() const override { return "Header"; }

protected:
    void initialize() override;
    void update() override;
    // The title and the end views count as parts too, not just the background.
    bool isSkinPart(const display::DisplayObject* o) const override;

private:
    // With no text the field shows an empty string.
    std::optional<std::string> text_;
    display::DisplayObjectPtr leftView_, rightView_;
    display::DisplayObjectPtr backgroundSkin_;
    double gap_ = 0;
    display::TextFieldPtr textField_;
    SkinHolder background_;
};

using HeaderPtr = std::shared_ptr<Header>;

}  // namespace platform::ui
