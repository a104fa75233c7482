/*
 * Draws a tree row's disclosure mark into a sprite that serves as the button's icon, and turns
 * clicks in that area into open or close events. The setters only mark the data invalid when a
 * value really changes; the next update() redraws the mark before the base class runs.
 */
#include "platform/ui/renderers/HierarchicalItemRenderer.hpp"

namespace platform::ui {

namespace {
constexpr double kMark = 12;
}

HierarchicalItemRenderer::HierarchicalItemRenderer() : disclosure_(std::make_shared<display::Sprite>()) {
    disclosure_->setMouseEnabled(false);
}

void HierarchicalItemRenderer::setBranch(bool value) {
    if (value == branch_) return;
    branch_ = value;
    setInvalid(InvalidationFlag::Data);
}

void HierarchicalItemRenderer::setHierarchyDepth(int value) {
    if (value == depth_) return;
    depth_ = value;
    setInvalid(InvalidationFlag::Data);
}

void HierarchicalItemRenderer::setOpened(bool value) {
    // An equal value raises no event, so a listener that sets the same state back causes no loop.
    if (value == opened_) return;
    opened_ = value;
    setInvalid(InvalidationFlag::Data);
    dispatchEvent(std::make_shared<runtime::Event>(value ? runtime::Event::OPEN : TREE_ROW_CLOSE));
}

// With padding 10, depth 2 and indentation 16 this is 10 + 32 + 12 = 54.
double HierarchicalItemRenderer::disclosureWidth() const { return paddingLeft_ + depth_ * indentation_ + kMark; }

void HierarchicalItemRenderer::drawDisclosure() {
    auto& g = disclosure_->graphics();
    g.clear();
    const double x = depth_ * indentation_;
    // The mark's place, also on leaves, so that texts of one depth line up.
    g.beginFill(0, 0);
    // At depth 2 and indentation 16 the transparent area is 44 wide, which gives the icon its
    // indentation.
    g.drawRect(0, 0, x + kMark, kMark);
    g.endFill();
    if (!branch_) return;
    g.beginFill(disclosureColor_);
    if (opened_) {
        g.moveTo(x + 2, 4);
        g.lineTo(x + 10, 4);
        g.lineTo(x + 6, 9);
    } else {
        g.moveTo(x + 4, 2);
        g.lineTo(x + 9, 6);
        g.lineTo(x + 4, 10);
    }
    g.endFill();
}

void HierarchicalItemRenderer::update() {
    // The mark is the button's icon; the button places it by its drawn width.
    if (isInvalid(InvalidationFlag::Data) || isInvalid(InvalidationFlag::Styles)) drawDisclosure();
    ItemRenderer::update();
}

void HierarchicalItemRenderer::handleClick(display::MouseEvent& e) {
    // Leaves never open; the base handling runs for clicks on the mark too.
    if (enabled() && branch_ && e.localX < disclosureWidth()) setOpened(!opened_);
    ItemRenderer::handleClick(e);
}

}  // namespace platform::ui
