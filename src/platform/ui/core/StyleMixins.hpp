#pragma once

#include <optional>

#include "platform/text/TextFormat.hpp"

namespace platform::ui {

// Style groups that many controls share, added to a control class by deriving from them:
// `class Label : public WithTextFormats<Padded<UIControl>>`.

// Paddings inside the control's edges.
template <class Base>
class Padded : public Base {
public:
    using Base::Base;
    double paddingTop() const { return paddingTop_; }
    void setPaddingTop(double v) { this->setStyleValue("paddingTop", paddingTop_, v); }
    double paddingRight() const { return paddingRight_; }
    void setPaddingRight(double v) { this->setStyleValue("paddingRight", paddingRight_, v); }
    double paddingBottom() const { return paddingBottom_; }
    void setPaddingBottom(double v) { this->setStyleValue("paddingBottom", paddingBottom_, v); }
    double paddingLeft() const { return paddingLeft_; }
    void setPaddingLeft(double v) { this->setStyleValue("paddingLeft", paddingLeft_, v); }
    // All four paddings.
    void setPadding(double v) {
        setPaddingTop(v);
        setPaddingRight(v);
        setPaddingBottom(v);
        setPaddingLeft(v);
    }

protected:
    double paddingWidth() const { return paddingLeft_ + paddingRight_; }
    double paddingHeight() const { return paddingTop_ + paddingBottom_; }
    double paddingTop_ = 0, paddingRight_ = 0, paddingBottom_ = 0, paddingLeft_ = 0;
};

// The format of the control's text, and the one it takes while disabled.
template <class Base>
class WithTextFormats : public Base {
public:
    using Base::Base;
    const std::optional<text::TextFormat>& textFormat() const { return textFormat_; }
    void setTextFormat(std::optional<text::TextFormat> f) { this->setStyleValue("textFormat", textFormat_, std::move(f)); }
    const std::optional<text::TextFormat>& disabledTextFormat() const { return disabledTextFormat_; }
    void setDisabledTextFormat(std::optional<text::TextFormat> f) {
        this->setStyleValue("disabledTextFormat", disabledTextFormat_, std::move(f));
    }

protected:
    // The format for the control's enabled state.
    text::TextFormat enabledStateTextFormat() const {
        if (!this->enabled() && disabledTextFormat_) return *disabledTextFormat_;
        return textFormat_.value_or(text::TextFormat());
    }
    std::optional<text::TextFormat> textFormat_, disabledTextFormat_;
};

}  // namespace platform::ui
