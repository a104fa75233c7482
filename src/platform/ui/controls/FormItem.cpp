/*
 * Lays out a text, an optional required marker and a content object, either side by side or
 * stacked. Setters mark the item invalid, and update() does the rest in one pass: it fits the
 * text, sizes and validates the content, saves the measured size and then places everything within
 * the actual size. A container can line up several items by reading naturalTextWidth() after
 * validating them and giving the widest back through setTextColumnWidth(), which causes another
 * layout.
 */
#include "platform/ui/controls/FormItem.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/controls/Label.hpp"
#include "platform/ui/core/TextEngine.hpp"

namespace platform::ui {

// The content is listened to from here on, but it joins the item's children in update(), and the
// text field does not exist before initialize().
FormItem::FormItem(std::optional<std::string> text, display::DisplayObjectPtr content, bool required)
    : text_(std::move(text)), content_(std::move(content)), required_(required) {
    setFocusEnabled(false);
    if (content_) content_->addEventListener(runtime::Event::RESIZE, this, &FormItem::onContentResize);
}

FormItem::~FormItem() {
    // The content is shared and may outlive the item, so the listener bound to this object has to
    // be taken off.
    if (content_) content_->removeEventListener(runtime::Event::RESIZE, this, &FormItem::onContentResize);
}

// A field that grows (a note shown under a list) makes the item, and so its form, grow with it.
void FormItem::onContentResize(runtime::Event&) {
    // update() itself sets the content's width and validates it, which can raise this event.
    // Without the check a layout could keep asking for the next one.
    if (!isValidatingNow()) setInvalid(InvalidationFlag::Layout);
}

void FormItem::setText(std::optional<std::string> v) {
    if (v == text_) return;
    text_ = std::move(v);
    setInvalid(InvalidationFlag::Data);
}

void FormItem::setContent(display::DisplayObjectPtr v) {
    if (v == content_) return;
    // The old content must lose its listener and its place while content_ still points to it. The
    // new one is added in update().
    if (content_) content_->removeEventListener(runtime::Event::RESIZE, this, &FormItem::onContentResize);
    removePart(content_);
    content_ = std::move(v);
    if (content_) content_->addEventListener(runtime::Event::RESIZE, this, &FormItem::onContentResize);
    setInvalid(InvalidationFlag::Layout);
}

void FormItem::setRequired(bool v) {
    if (v == required_) return;
    required_ = v;
    setInvalid(InvalidationFlag::Layout);
}

void FormItem::setTextColumnWidth(std::optional<double> w) {
    if (w == textColumnWidth_) return;
    textColumnWidth_ = w;
    setInvalid(InvalidationFlag::Layout);
}

// Leaves out textColumnWidth_, so a form can take the maximum again and again without its earlier
// result holding the column wide. Gives 0 before initialize() or when the text is above or below.
// A text of 60 with a marker of 6 gives 60 + 6 + 2 = 68.
double FormItem::naturalTextWidth() const {
    const bool beside = textPosition_ == RelativePosition::Left || textPosition_ == RelativePosition::Right;
    if (!textField_ || !beside) return 0;
    const double marker = required_ && requiredMarker_.current() ? requiredMarker_.current()->width() + 2 : 0;
    return (text_ && !text_->empty() ? textField_->width() : 0) + marker;
}

bool FormItem::isSkinPart(const display::DisplayObject* o) const {
    return background_.holds(o) || requiredMarker_.holds(o) || (textField_ && o == textField_.get()) ||
           (content_ && o == content_.get());
}

void FormItem::initialize() {
    textField_ = makeTextField();
    // The field takes its size from its text, which the width sums in update() and
    // naturalTextWidth() rely on.
    textField_->setAutoSize(text::TextFieldAutoSize::Left);
    textField_->setSelectable(false);
    textField_->setMouseEnabled(false);
    addPart(textField_);
}

void FormItem::update() {
    if (isInvalid(InvalidationFlag::Styles)) background_.show(*this, backgroundSkin_, 0);
    // Runs on each pass, not just for style changes, because setRequired() marks no more than the
    // layout invalid.
    requiredMarker_.show(*this, required_ ? requiredSkin_ : nullptr, int(children().size()));
    const text::TextFormat format = enabledStateTextFormat();
    // The format depends on the enabled state, so a state change has to set the text again too.
    if (isInvalid(InvalidationFlag::Data) || isInvalid(InvalidationFlag::Styles) || isInvalid(InvalidationFlag::State))
        setFieldText(*textField_, text_.value_or(""), false, format);
    textField_->setWordWrap(false);
    textField_->setAutoSize(text::TextFieldAutoSize::Left);
    if (content_) addPart(content_);
    auto control = std::dynamic_pointer_cast<UIControl>(content_);

    const bool beside = textPosition_ == RelativePosition::Left || textPosition_ == RelativePosition::Right;
    const bool hasText = text_ && !text_->empty();
    const auto& marker = requiredMarker_.current();
    // The 2 is the space between text and marker; it must match the one in naturalTextWidth() and
    // in the marker's placement below.
    const double markerW = marker ? marker->width() + 2 : 0, markerH = marker ? marker->height() : 0;
    const double textW = (hasText ? textField_->width() : 0) + markerW;
    const double textH = std::max(hasText ? textField_->height() : 0.0, markerH);
    // Whole pixels, so that the field beside the text starts and ends on the pixel grid.
    const double column = std::ceil(beside ? std::max(textW, textColumnWidth_.value_or(0)) : textW);
    const double padW = paddingLeft_ + paddingRight_, padH = paddingTop_ + paddingBottom_;
    // A field under a text column of its form keeps the gap even with no text of its own.
    const double gap = (hasText || marker || (beside && column > 0)) && content_ ? gap_ : 0;

    // The field's room: what the text leaves, when the item's width is known.
    if (control && explicitWidth() && horizontalAlign_ == HorizontalAlign::Justify)
        control->setWidth(std::max(0.0, *explicitWidth() - padW - (beside ? column + gap : 0)));
    // Must follow setWidth() and precede the reads below, as a new width can change the content's
    // height.
    if (control) control->validateNow();
    const double cw = content_ ? content_->width() : 0, ch = content_ ? content_->height() : 0;
    // Beside each other, widths add up and the larger height counts; stacked, it is the other way
    // round.
    const double w = beside ? column + gap + cw : std::max(textW, cw);
    const double h = beside ? std::max(textH, ch) : textH + gap + ch;
    const SkinMeasure skin = background_.measure();
    saveMeasurements(std::max(w + padW, skin.width), std::max(h + padH, skin.height));

    const double innerW = actualWidth() - padW, innerH = actualHeight() - padH;
    double textX = paddingLeft_, textY = paddingTop_, cx = paddingLeft_, cy = paddingTop_;
    if (beside) {
        const bool textFirst = textPosition_ == RelativePosition::Left;
        // Text on the left is pushed against the field: with a column of 90, a text of 70 and no
        // padding, it starts at 20 and the field at 90 plus the gap.
        textX = textFirst ? paddingLeft_ + column - textW : paddingLeft_ + cw + gap;
        cx = textFirst ? paddingLeft_ + column + gap : paddingLeft_;
        // The share of the free height that goes above: a text of 20 in 40 starts 10 down for
        // Middle and 20 down for Bottom.
        const double place = verticalAlign_ == VerticalAlign::Middle ? 0.5 : verticalAlign_ == VerticalAlign::Bottom ? 1 : 0;
        textY = paddingTop_ + (innerH - textH) * place;
        cy = paddingTop_ + (innerH - ch) * place;
        // The max keeps content wider than its room from being pulled left. Justify needs no
        // branch, since the width was set above.
        if (horizontalAlign_ == HorizontalAlign::Center) cx += std::max(0.0, (innerW - column - gap - cw) / 2);
        else if (horizontalAlign_ == HorizontalAlign::Right) cx += std::max(0.0, innerW - column - gap - cw);
    } else {
        // Any position other than Left, Right and Bottom is laid out as text above.
        const bool textAbove = textPosition_ != RelativePosition::Bottom;
        textY = textAbove ? paddingTop_ : paddingTop_ + ch + gap;
        cy = textAbove ? paddingTop_ + textH + gap : paddingTop_;
        if (horizontalAlign_ == HorizontalAlign::Center) cx += std::max(0.0, (innerW - cw) / 2);
        else if (horizontalAlign_ == HorizontalAlign::Right) cx += std::max(0.0, innerW - cw);
    }
    textField_->setX(std::round(textX));
    textField_->setY(std::round(textY));
    if (marker) {
        marker->setX(std::round(textX + (hasText ? textField_->width() : 0) + 2));
        marker->setY(std::round(textY + 2));
    }
    if (content_) {
        content_->setX(std::round(cx));
        content_->setY(std::round(cy));
    }
    background_.layout(0, 0, actualWidth(), actualHeight());
}

}  // namespace platform::ui
