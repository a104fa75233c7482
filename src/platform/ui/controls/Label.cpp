#include "platform/ui/controls/Label.hpp"

#include <algorithm>

#include "platform/ui/core/TextEngine.hpp"

namespace platform::ui {

void setFieldText(display::TextField& field, const std::string& text, bool html, const text::TextFormat& format) {
    field.setDefaultTextFormat(format);
    if (html) field.setHtmlText(text);
    else field.setText(text);
    // Text set before with another format keeps it: give the whole text the new one.
    if (!html && field.length() > 0) field.setTextFormat(format);
}

Label::Label() {
    // A label is read, not operated: no focus, no tab stop.
    setFocusEnabled(false);
}

void Label::setText(std::optional<std::string> v) {
    if (!html_ && v == text_) return;
    text_ = std::move(v);
    htmlText_.reset();
    html_ = false;
    setInvalid(InvalidationFlag::Data);
}

void Label::setHtmlText(std::optional<std::string> v) {
    if (html_ && v == htmlText_) return;
    htmlText_ = std::move(v);
    text_.reset();
    html_ = true;
    setInvalid(InvalidationFlag::Data);
}

void Label::setWordWrap(bool v) {
    if (!setStyle("wordWrap", [this] { setWordWrap(false); })) return;
    if (v == wordWrap_) return;
    wordWrap_ = v;
    setInvalid(InvalidationFlag::Size);
}

void Label::setSelectable(bool v) {
    if (v == selectable_) return;
    selectable_ = v;
    setInvalid(InvalidationFlag::Data);
}

std::optional<runtime::Value> Label::propertyValue(const std::string& name) const {
    if (name == "text") return text_ ? runtime::Value(*text_) : runtime::Value();
    return std::nullopt;
}

void Label::initialize() {
    textField_ = makeTextField();
    textField_->setAutoSize(text::TextFieldAutoSize::Left);
    addPart(textField_);
}

void Label::update() {
    const bool data = isInvalid(InvalidationFlag::Data), styles = isInvalid(InvalidationFlag::Styles),
               state = isInvalid(InvalidationFlag::State);
    if (styles) background_.show(*this, backgroundSkin_, 0);
    if (data || styles || state) {
        textField_->setSelectable(selectable_);
        textField_->setMouseEnabled(selectable_);
        textField_->setEmbedFonts(embedFonts_);
        const text::TextFormat format = enabledStateTextFormat();
        setFieldText(*textField_, html_ ? htmlText_.value_or("") : text_.value_or(""), html_, format);
    }
    const double padW = paddingLeft_ + paddingRight_, padH = paddingTop_ + paddingBottom_;
    if (explicitWidth()) {
        // A label of a given width wraps in it, or aligns its one line in it; what does not fit
        // (a line too long, a word too long for its line, lines below a given height) ends with
        // an ellipsis instead of running out of the label.
        textField_->setEllipsize(true);
        textField_->setWordWrap(wordWrap_);
        textField_->setAutoSize(wordWrap_ ? text::TextFieldAutoSize::Left : text::TextFieldAutoSize::None);
        textField_->setWidth(std::max(0.0, *explicitWidth() - padW));
        if (!wordWrap_) textField_->setHeight(textField_->textHeight() + 2 * text::TextFieldModel::GUTTER);
        const std::optional<double> tallest = explicitHeight() ? explicitHeight() : explicitMaxHeight();
        if (wordWrap_ && tallest && textField_->height() > *tallest - padH) {
            textField_->setAutoSize(text::TextFieldAutoSize::None);
            textField_->setHeight(std::max(0.0, *tallest - padH));
        }
    } else {
        textField_->setEllipsize(false);
        textField_->setWordWrap(false);
        textField_->setAutoSize(text::TextFieldAutoSize::Left);
    }
    // A text cut short offers itself whole as the tool tip, unless the owner gave one.
    if (toolTip() == ownToolTip_) {
        ownToolTip_ = textField_->isTruncated() ? std::optional<std::string>(textField_->text()) : std::nullopt;
        setToolTip(ownToolTip_);
    }
    const SkinMeasure skin = background_.measure();
    saveMeasurements(std::max(textField_->width() + padW, skin.width),
                     std::max(textField_->height() + padH, skin.height));
    double y = paddingTop_;
    const double free = actualHeight() - padH - textField_->height();
    if (verticalAlign_ == VerticalAlign::Middle) y += std::max(0.0, free / 2);
    else if (verticalAlign_ == VerticalAlign::Bottom) y += std::max(0.0, free);
    textField_->setX(paddingLeft_);
    textField_->setY(std::round(y));
    background_.layout(0, 0, actualWidth(), actualHeight());
}

}  // namespace platform::ui
