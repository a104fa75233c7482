/*
 * Swaps the skin in one slot of a control and remembers the size each skin had before it was
 * stretched. show measures a new skin, links it to the owner's state and adds it as a part;
 * measure then answers from memory, and layout sets the size.
 */
#include "platform/ui/core/SkinHolder.hpp"

#include <algorithm>

#include "platform/ui/core/UIControl.hpp"

namespace platform::ui {

SkinMeasure SkinHolder::measureOf(const display::DisplayObjectPtr& skin) {
    // Entries of destroyed skins are dropped first, which keeps the list from growing with every
    // skin ever shown.
    std::erase_if(known_, [](const auto& k) { return k.first.expired(); });
    for (const auto& [w, m] : known_)
        if (w.lock() == skin) return m;
    SkinMeasure m;
    if (auto c = std::dynamic_pointer_cast<UIControl>(skin)) {
        // The control must be validated before its actual size can stand in for a missing explicit
        // one.
        c->validateNow();
        m.width = c->explicitWidth().value_or(c->actualWidth());
        m.height = c->explicitHeight().value_or(c->actualHeight());
        m.minWidth = c->explicitMinWidth().value_or(0);
        m.minHeight = c->explicitMinHeight().value_or(0);
        m.maxWidth = c->explicitMaxWidth().value_or(m.maxWidth);
        m.maxHeight = c->explicitMaxHeight().value_or(m.maxHeight);
    } else {
        m.width = skin->width();
        m.height = skin->height();
    }
    known_.emplace_back(skin, m);
    return m;
}

void SkinHolder::show(UIControl& owner, const display::DisplayObjectPtr& skin, int index) {
    if (skin == current_) {
        // The same skin may have lost its place in the owner, so it is added again.
        if (current_ && current_->parent().get() != &owner) owner.addPart(current_, index);
        return;
    }
    if (current_) {
        if (auto o = std::dynamic_pointer_cast<StateObserver>(current_)) o->setStateContext(nullptr);
        owner.removePart(current_);
    }
    current_ = skin;
    if (!current_) return;
    // Must precede any layout call, or the stretched size would be remembered.
    measureOf(current_);
    if (auto o = std::dynamic_pointer_cast<StateObserver>(current_)) o->setStateContext(owner.sharedAs<UIControl>());
    owner.addPart(current_, index);
}

SkinMeasure SkinHolder::measure() const {
    if (!current_) return {};
    for (const auto& [w, m] : known_)
        if (w.lock() == current_) return m;
    return {};
}

void SkinHolder::layout(double x, double y, double width, double height) const {
    if (!current_) return;
    current_->setX(x);
    current_->setY(y);
    // Negative sizes, as when a track is narrower than its thumb, become 0.
    current_->setWidth(std::max(0.0, width));
    current_->setHeight(std::max(0.0, height));
    if (auto c = std::dynamic_pointer_cast<UIControl>(current_)) c->validateNow();
}

}  // namespace platform::ui
