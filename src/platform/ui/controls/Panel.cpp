/*
 * Stacks an optional header and footer around the scrolled content. The setters only swap the
 * pointer and ask for layout; measureBar then adds the bar as a part and reports its height as the
 * view port's offset, and layoutChrome later stretches and places both bars.
 */
#include "platform/ui/controls/Panel.hpp"

namespace platform::ui {

void Panel::setHeader(display::DisplayObjectPtr header) {
    if (header == header_) return;
    removePart(header_);
    header_ = std::move(header);
    setInvalid(InvalidationFlag::Layout);
}

void Panel::setFooter(display::DisplayObjectPtr footer) {
    if (footer == footer_) return;
    removePart(footer_);
    footer_ = std::move(footer);
    setInvalid(InvalidationFlag::Layout);
}

// The null checks keep a null o from matching a bar that is not set.
bool Panel::isSkinPart(const display::DisplayObject* o) const {
    return ScrollContainer::isSkinPart(o) || (header_ && o == header_.get()) || (footer_ && o == footer_.get());
}

// A bar is laid out at the panel's width when the panel has one, else at its own.
double Panel::measureBar(const display::DisplayObjectPtr& bar) {
    if (!bar) return 0;
    addPart(bar);
    auto c = std::dynamic_pointer_cast<UIControl>(bar);
    // The width goes in before validateNow, since a bar's height may depend on it.
    if (c && explicitWidth()) c->setWidth(*explicitWidth());
    if (c) c->validateNow();
    return bar->height();
}

double Panel::topViewPortOffset() { return measureBar(header_); }
double Panel::bottomViewPortOffset() { return measureBar(footer_); }

double Panel::minimumChromeWidth() {
    double w = 0;
    for (const auto& bar : {header_, footer_}) {
        auto c = std::dynamic_pointer_cast<UIControl>(bar);
        // Bars widen the panel only while it has no explicit width: controls 120 and 80 wide ask
        // for 120.
        if (c && !explicitWidth()) w = std::max(w, c->explicitWidth().value_or(c->actualWidth()));
    }
    return w;
}

void Panel::layoutChrome() {
    for (const auto& bar : {header_, footer_}) {
        if (!bar) continue;
        bar->setX(0);
        bar->setWidth(actualWidth());
        if (auto c = std::dynamic_pointer_cast<UIControl>(bar)) c->validateNow();
    }
    if (header_) header_->setY(0);
    // Placed after the loop, when the footer's height fits its final width: a height of 30 in a
    // panel of 200 puts it at 170.
    if (footer_) footer_->setY(actualHeight() - footer_->height());
}

}  // namespace platform::ui
