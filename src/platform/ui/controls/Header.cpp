/*
 * Places a title in the centre of a bar with an optional view at either end. The setters store the
 * new part or text and mark the header invalid; update() fills the text field, adds and validates
 * the end views, measures, and then positions everything. initialize() must run before update(),
 * which uses the text field without a null test.
 */
#include "platform/ui/controls/Header.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/controls/Label.hpp"
#include "platform/ui/core/TextEngine.hpp"

namespace platform::ui {

Header::Header(std::optional<std::string> text) : text_(std::move(text)) { setFocusEnabled(false); }

void Header::setText(std::optional<std::string> v) {
    if (v == text_) return;
    text_ = std::move(v);
    setInvalid(InvalidationFlag::Data);
}

void Header::setLeftView(display::DisplayObjectPtr v) {
    if (v == leftView_) return;
    // The old view leaves at once, while its pointer is still known; the new one is added by the
    // next update().
    removePart(leftView_);
    leftView_ = std::move(v);
    setInvalid(InvalidationFlag::Layout);
}

void Header::setRightView(display::DisplayObjectPtr v) {
    if (v == rightView_) return;
    removePart(rightView_);
    rightView_ = std::move(v);
    setInvalid(InvalidationFlag::Layout);
}

bool Header::isSkinPart(const display::DisplayObject* o) const {
    // The null tests keep a null argument from matching an empty slot.
    return background_.holds(o) || (textField_ && o == textField_.get()) || (leftView_ && o == leftView_.get()) ||
           (rightView_ && o == rightView_.get());
}

void Header::initialize() {
    textField_ = makeTextField();
    // Lets the field take the size of its text, which update() reads as the size of the title.
    textField_->setAutoSize(text::TextFieldAutoSize::Left);
    textField_->setSelectable(false);
    textField_->setMouseEnabled(false);
    addPart(textField_);
}

void Header::update() {
    if (isInvalid(InvalidationFlag::Styles)) background_.show(*this, backgroundSkin_, 0);
    const text::TextFormat format = enabledStateTextFormat();
    if (isInvalid(InvalidationFlag::Data) || isInvalid(InvalidationFlag::Styles) || isInvalid(InvalidationFlag::State))
        setFieldText(*textField_, text_.value_or(""), false, format);
    for (const auto& v : {leftView_, rightView_}) {
        if (!v) continue;
        addPart(v);
        // An end view that is a control is validated before its size is read below, or the header
        // would be measured with an outdated one.
        if (auto c = std::dynamic_pointer_cast<UIControl>(v)) c->validateNow();
    }
    const double lw = leftView_ ? leftView_->width() : 0, rw = rightView_ ? rightView_->width() : 0;
    const double tw = textField_->width(), th = textField_->height();
    const double sides = std::max(lw, rw);
    const double contentH = std::max({th, leftView_ ? leftView_->height() : 0.0, rightView_ ? rightView_->height() : 0.0});
    const SkinMeasure skin = background_.measure();
    // The title stays centred, so the wider end view counts on both sides.
    const double measuredW = paddingLeft_ + paddingRight_ + tw + 2 * (sides > 0 ? sides + gap_ : 0);
    // With paddings of 10, a title of 100, views of 30 and 20 and a gap of 5, the measured width
    // is 10 + 10 + 100 + 2 * 35 = 190, unless the background is wider.
    saveMeasurements(std::max(measuredW, skin.width), std::max(contentH + paddingTop_ + paddingBottom_, skin.height),
                     skin.minWidth, skin.minHeight);
    const double w = actualWidth(), h = actualHeight();
    // The middle of the area inside the padding: a height of 50 with 10 above and 0 below gives
    // 30.
    const double midY = paddingTop_ + (h - paddingTop_ - paddingBottom_) / 2;
    // Centred in the full width, so unequal paddings or end views do not shift the title.
    textField_->setX(std::round((w - tw) / 2));
    textField_->setY(std::round(midY - th / 2));
    if (leftView_) leftView_->setX(paddingLeft_), leftView_->setY(std::round(midY - leftView_->height() / 2));
    if (rightView_) rightView_->setX(std::round(w - paddingRight_ - rw)), rightView_->setY(std::round(midY - rightView_->height() / 2));
    background_.layout(0, 0, w, h);
}

}  // namespace platform::ui
