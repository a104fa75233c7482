#pragma once

#include <optional>
#include <string>

#include "platform/display/TextField.hpp"
#include "platform/ui/core/SkinHolder.hpp"
#include "platform/ui/core/StyleMixins.hpp"
#include "platform/ui/core/UIControl.hpp"
#include "platform/ui/layout/Layout.hpp"

namespace platform::ui {

// One row of a form: a text naming a field (beside or above it) and the field itself, with a
// marker when the field is required. With the horizontal alignment Justify the field takes all
// the width beside (or under) the text.
class FormItem : public WithTextFormats<Padded<UIControl>> {
public:
    FormItem(std::optional<std::string> text = std::nullopt, display::DisplayObjectPtr content = nullptr,
             bool required = false);
    ~FormItem() override;

    const std::optional<std::string>& text() const { return text_; }
    void setText(std::optional<std::string> v);
    const display::DisplayObjectPtr& content() const { return content_; }
    void setContent(display::DisplayObjectPtr v);
    bool required() const { return required_; }
    void setRequired(bool v);

    // Styles.
    const display::DisplayObjectPtr& requiredSkin() const { return requiredSkin_; }
    void setRequiredSkin(display::DisplayObjectPtr s) { setStyleValue("requiredSkin", requiredSkin_, std::move(s)); }
    const display::DisplayObjectPtr& backgroundSkin() const { return backgroundSkin_; }
    void setBackgroundSkin(display::DisplayObjectPtr s) { setStyleValue("backgroundSkin", backgroundSkin_, std::move(s)); }
    RelativePosition textPosition() const { return textPosition_; }
    void setTextPosition(RelativePosition v) { setStyleValue("textPosition", textPosition_, v, RelativePosition::Top); }
    HorizontalAlign horizontalAlign() const { return horizontalAlign_; }
    void setHorizontalAlign(HorizontalAlign v) { setStyleValue("horizontalAlign", horizontalAlign_, v, HorizontalAlign::Left); }
    VerticalAlign verticalAlign() const { return verticalAlign_; }
    void setVerticalAlign(VerticalAlign v) { setStyleValue("verticalAlign", verticalAlign_, v, VerticalAlign::Middle); }
    double gap() const { return gap_; }
    void setGap(double v) { setStyleValue("gap", gap_, v); }
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool v) { setStyleValue("wordWrap", wordWrap_, v); }

    // The width the text takes beside the field (its own when not set); a form gives all its
    // items the widest so that their fields line up.
    std::optional<double> textColumnWidth() const { return textColumnWidth_; }
    void setTextColumnWidth(std::optional<double> w);
    // The text's own width (after a validation).
    double naturalTextWidth() const;

    const display::TextFieldPtr& textField() const { return textField_; }
    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(FormItem)); }
    std::string className() const override { return "FormItem"; }

protected:
    void initialize() override;
    void update() override;
    bool isSkinPart(const display::DisplayObject* o) const override;

private:
    void onContentResize(runtime::Event& e);

    std::optional<std::string> text_;
    display::DisplayObjectPtr content_;
    bool required_;
    display::DisplayObjectPtr requiredSkin_, backgroundSkin_;
    RelativePosition textPosition_ = RelativePosition::Top;
    HorizontalAlign horizontalAlign_ = HorizontalAlign::Left;
    VerticalAlign verticalAlign_ = VerticalAlign::Middle;
    double gap_ = 0;
    bool wordWrap_ = false;
    std::optional<double> textColumnWidth_;
    display::TextFieldPtr textField_;
    SkinHolder background_, requiredMarker_;
};

using FormItemPtr = std::shared_ptr<FormItem>;

}  // namespace platform::ui
