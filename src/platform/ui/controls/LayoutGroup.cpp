/*
 * Arranges children by a layout object, or leaves them where they are and measures their extent.
 * Changes in the layout, the children or the stage size only mark the group invalid; update() then
 * refreshes the background, collects the limits in measurements(), runs the layout and saves the
 * resulting size. Listeners on the layout, children and stage are added and removed in pairs as
 * these come and go.
 */
#include "platform/ui/controls/LayoutGroup.hpp"

#include <algorithm>

#include "platform/display/Stage.hpp"

namespace platform::ui {

using runtime::Event;

LayoutGroup::LayoutGroup() {
    addEventListener(Event::ADDED_TO_STAGE, this, &LayoutGroup::onAddedToStage);
    addEventListener(Event::REMOVED_FROM_STAGE, this, &LayoutGroup::onRemovedFromStage);
}

LayoutGroup::~LayoutGroup() {
    // The layout can outlive the group if someone else holds it too, so it must not keep a
    // listener that points here.
    if (layout_) layout_->removeEventListener(Event::CHANGE, this, &LayoutGroup::onLayoutChange);
}

void LayoutGroup::applyLayout(LayoutPtr layout) {
    // The listener moves along with the pointer; otherwise changes in the old layout would go on
    // invalidating this group.
    if (layout_) layout_->removeEventListener(Event::CHANGE, this, &LayoutGroup::onLayoutChange);
    layout_ = std::move(layout);
    if (layout_) layout_->addEventListener(Event::CHANGE, this, &LayoutGroup::onLayoutChange);
    setInvalid(InvalidationFlag::Layout);
}

void LayoutGroup::setLayout(LayoutPtr layout) {
    // Goes through applyLayout() because a plain assignment would not move the change listener.
    setStyleWith("layout", layout_, std::move(layout), LayoutPtr{}, [this](LayoutPtr l) { applyLayout(std::move(l)); });
}

void LayoutGroup::setBackgroundSkin(display::DisplayObjectPtr skin) {
    setStyleValue("backgroundSkin", backgroundSkin_, std::move(skin));
}

void LayoutGroup::setDisabledBackgroundSkin(display::DisplayObjectPtr skin) {
    setStyleValue("disabledBackgroundSkin", disabledBackgroundSkin_, std::move(skin));
}

display::DisplayObjectPtr LayoutGroup::addChildAt(const display::DisplayObjectPtr& child, int index) {
    auto added = UIControl::addChildAt(child, index);
    // Listens only to a child that really ended up in this group.
    if (added && added->parent().get() == this) {
        added->addEventListener(Event::RESIZE, this, &LayoutGroup::onChildChange);
        added->addEventListener(ControlEvent::LAYOUT_DATA_CHANGE, this, &LayoutGroup::onChildChange);
    }
    setInvalid(InvalidationFlag::Layout);
    return added;
}

display::DisplayObjectPtr LayoutGroup::removeChildAt(int index) {
    // Looked up before the removal, while the index still leads to the child whose listeners have
    // to go.
    auto child = UIControl::getChildAt(index);
    child->removeEventListener(Event::RESIZE, this, &LayoutGroup::onChildChange);
    child->removeEventListener(ControlEvent::LAYOUT_DATA_CHANGE, this, &LayoutGroup::onChildChange);
    auto removed = UIControl::removeChildAt(index);
    setInvalid(InvalidationFlag::Layout);
    return removed;
}

// Leaves out the group's own parts, so they are neither arranged nor measured as content.
std::vector<display::DisplayObjectPtr> LayoutGroup::items() const {
    std::vector<display::DisplayObjectPtr> out;
    for (const auto& c : children())
        if (!isOwnPart(c.get())) out.push_back(c);
    return out;
}

void LayoutGroup::onLayoutChange(Event&) { setInvalid(InvalidationFlag::Layout); }

void LayoutGroup::onChildChange(Event&) {
    if (!ignoreChildChanges_) setInvalid(InvalidationFlag::Layout);
}

void LayoutGroup::onStageResize(Event&) { setInvalid(InvalidationFlag::Size); }

void LayoutGroup::onAddedToStage(Event&) {
    auto s = stage();
    if (!s) return;
    // Remembered so that the listener is later taken off this same stage, without asking stage()
    // again at that point.
    listenedStage_ = s;
    s->addEventListener(Event::RESIZE, this, &LayoutGroup::onStageResize);
}

void LayoutGroup::onRemovedFromStage(Event&) {
    if (auto s = listenedStage_.lock()) s->removeEventListener(Event::RESIZE, this, &LayoutGroup::onStageResize);
    listenedStage_.reset();
}

void LayoutGroup::refreshBackgroundSkin() {
    // The disabled skin needs both a disabled group and a skin set for it; otherwise the normal
    // one is used.
    auto skin = !enabled() && disabledBackgroundSkin_ ? disabledBackgroundSkin_ : backgroundSkin_;
    background_.show(*this, skin, 0);
}

Measurements LayoutGroup::measurements() const {
    Measurements m;
    m.width = explicitWidth();
    m.height = explicitHeight();
    // In Stage mode the stage's size replaces an explicit width and height, if the group is on a
    // stage.
    if (autoSizeMode() == AutoSizeMode::Stage)
        if (auto s = stage()) {
            m.width = double(s->stageWidth());
            m.height = double(s->stageHeight());
        }
    const SkinMeasure skin = background_.measure();
    // A shown skin's own width works as a minimum: an explicit minimum of 50 with a skin 80 wide
    // gives 80.
    m.minWidth = std::max(explicitMinWidth().value_or(0), std::max(skin.minWidth, background_.current() ? skin.width : 0));
    m.minHeight = std::max(explicitMinHeight().value_or(0), std::max(skin.minHeight, background_.current() ? skin.height : 0));
    m.maxWidth = explicitMaxWidth();
    m.maxHeight = explicitMaxHeight();
    return m;
}

LayoutBoundsResult LayoutGroup::runLayout(const Measurements& m) {
    LayoutBoundsResult r;
    auto content = items();
    // Laying out can resize children, and their RESIZE events would mark the group invalid again
    // in the middle of its own pass.
    ignoreChildChanges_ = true;
    struct Reset {
        bool& f;
        // Clears the flag on every way out, including the early return below and an exception.
        ~Reset() { f = false; }
    } reset{ignoreChildChanges_};
    if (layout_) return layout_->layout(content, m);
    // Without a layout the content reaches to the farthest right and bottom edges. Items at x 20
    // with width 100 and at x 90 with width 50 give 140. Starting at 0, an item wholly at negative
    // positions adds nothing.
    double w = 0, h = 0;
    for (const auto& item : content) {
        // Comes before the size is read, so that the item's width and height are up to date.
        layout_items::validate(item);
        if (!layout_items::included(item)) continue;
        w = std::max(w, item->x() + item->width());
        h = std::max(h, item->y() + item->height());
    }
    r.contentWidth = w;
    r.contentHeight = h;
    // A given width is taken as it is; only the content's width is held between minimum and
    // maximum.
    r.viewPortWidth = m.width ? *m.width : layout_items::bounded(w, m.minWidth, m.maxWidth);
    r.viewPortHeight = m.height ? *m.height : layout_items::bounded(h, m.minHeight, m.maxHeight);
    return r;
}

void LayoutGroup::layoutContent() {
    const Measurements m = measurements();
    const LayoutBoundsResult r = runLayout(m);
    // Raises even a given size to the minimum: a width of 40 with a minimum of 80 is saved as 80.
    saveMeasurements(std::max(r.viewPortWidth, m.minWidth.value_or(0)), std::max(r.viewPortHeight, m.minHeight.value_or(0)),
                     m.minWidth.value_or(0), m.minHeight.value_or(0));
    // Placed last, because the actual size depends on the measurements just saved.
    background_.layout(0, 0, actualWidth(), actualHeight());
}

void LayoutGroup::update() {
    // Must precede layoutContent(), whose minimum size comes from the skin shown at that time.
    if (isInvalid(InvalidationFlag::Styles) || isInvalid(InvalidationFlag::State)) refreshBackgroundSkin();
    layoutContent();
}

}  // namespace platform::ui
