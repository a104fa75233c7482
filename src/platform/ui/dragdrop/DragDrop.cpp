/*
 * Carries a drag from its start to its drop or cancellation. The static manager calls work on the
 * one Drag kept for the current UiContext. Once started, it listens to the stage: each mouse move
 * goes to follow(), which finds the drop target under the pointer and raises enter, move and exit
 * events. A target has to accept during its enter event or later, while it is still the current
 * one, to receive moves and the drop. Releasing the button or cancelling leads to finish(), which
 * tells the source how it ended.
 */
#include "platform/ui/dragdrop/DragDrop.hpp"

#include "platform/display/InteractiveObject.hpp"
#include "platform/display/MouseEvent.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/EventDispatcher.hpp"
#include "platform/ui/core/UiContext.hpp"

namespace platform::ui {

using display::MouseEvent;
using runtime::Event;

// Looks up with find, so that asking for an absent format adds no entry that has() would then
// report.
runtime::Value DragData::get(const std::string& format) const {
    auto it = data_.find(format);
    return it == data_.end() ? runtime::Value() : it->second;
}

void DragDropEvent::acceptDrag(const display::DisplayObjectPtr& target) const { DragDropManager::acceptDrag(target); }

namespace {

// The one drag under way. Main thread only, like every display object.
class Drag : public runtime::EventDispatcher {
public:
    // Source, stage and target are held weakly, so a drag keeps none of them alive; the data and
    // the avatar are owned until finish().
    std::weak_ptr<display::DisplayObject> source;
    DragDataPtr data;
    display::DisplayObjectPtr avatar;
    double offsetX = 0, offsetY = 0;
    std::weak_ptr<display::Stage> stage;
    std::weak_ptr<display::DisplayObject> target;
    bool accepted = false;
    bool dragging = false;

    void start(const display::DisplayObjectPtr& src, DragDataPtr d, display::DisplayObjectPtr a, double ox, double oy) {
        auto s = src->stage();
        if (!s) return;
        source = src;
        data = d ? std::move(d) : std::make_shared<DragData>();
        avatar = std::move(a);
        offsetX = ox, offsetY = oy;
        stage = s;
        dragging = true;
        accepted = false;
        target.reset();
        if (avatar) {
            // The avatar travels with the pointer, so it gives up mouse input in order not to
            // stand between the pointer and the drop targets.
            if (auto io = std::dynamic_pointer_cast<display::InteractiveObject>(avatar)) io->setMouseEnabled(false);
            if (auto oc = std::dynamic_pointer_cast<display::DisplayObjectContainer>(avatar))
                oc->setMouseChildren(false);
            s->addChild(avatar);
        }
        // Listening on the stage rather than the source keeps the drag going after the pointer has
        // left the source.
        s->addEventListener(MouseEvent::MOUSE_MOVE, this, &Drag::onMove);
        s->addEventListener(MouseEvent::MOUSE_UP, this, &Drag::onUp);
        if (dynamic_cast<IDragSource*>(src.get()))
            src->dispatchEvent(std::make_shared<DragDropEvent>(DragDropEvent::DRAG_START, data));
        // A target already under the pointer gets its enter event now, without waiting for a first
        // move.
        follow(s->mouseX(), s->mouseY());
    }

    void follow(double x, double y) {
        auto s = stage.lock();
        if (!s) return;
        if (avatar) {
            // With offsets -10 and 5, a pointer at (200, 100) puts the avatar at (190, 105).
            avatar->setX(x + offsetX);
            avatar->setY(y + offsetY);
        }
        display::DisplayObjectPtr found;
        // The hit object may be a small part of a target, so the search climbs its parents and
        // takes the nearest IDropTarget, stopping before the stage.
        for (display::DisplayObjectPtr o = s->hitTestStage(x, y); o && o.get() != s.get(); o = o->parent()) {
            if (dynamic_cast<IDropTarget*>(o.get())) {
                found = o;
                break;
            }
        }
        auto current = target.lock();
        if (found == current) {
            if (current && accepted) raise(current, DragDropEvent::DRAG_MOVE, x, y);
            return;
        }
        if (current) raise(current, DragDropEvent::DRAG_EXIT, x, y);
        // The new target is set and the old acceptance cleared before the enter event, because
        // acceptDrag() in its handler counts only for the current target and has to last beyond
        // this call.
        target = found;
        accepted = false;
        if (found) raise(found, DragDropEvent::DRAG_ENTER, x, y);
    }

    void raise(const display::DisplayObjectPtr& on, const std::string& type, double x, double y, bool dropped = false) {
        const auto local = on->globalToLocal({x, y});
        on->dispatchEvent(std::make_shared<DragDropEvent>(type, data, dropped, local.x, local.y));
    }

    void finish(bool drop) {
        if (!dragging) return;
        // Cleared before any event goes out, so that a handler calling cancelDrag() returns at
        // once instead of ending the drag twice.
        dragging = false;
        auto s = stage.lock();
        if (s) {
            s->removeEventListener(MouseEvent::MOUSE_MOVE, this, &Drag::onMove);
            s->removeEventListener(MouseEvent::MOUSE_UP, this, &Drag::onUp);
        }
        auto current = target.lock();
        // A release over a target that has not accepted counts as no drop: it gets an exit event,
        // and the source hears isDropped false.
        const bool dropped = drop && current && accepted;
        if (dropped && s) raise(current, DragDropEvent::DRAG_DROP, s->mouseX(), s->mouseY(), true);
        else if (current && s) raise(current, DragDropEvent::DRAG_EXIT, s->mouseX(), s->mouseY());
        if (avatar)
            if (auto parent = avatar->parent()) parent->removeChild(avatar);
        auto src = source.lock();
        // The state is emptied before the source hears of the end, so its handler can start
        // another drag; the event takes its data from this copy.
        auto d = data;
        avatar.reset();
        target.reset();
        source.reset();
        data.reset();
        accepted = false;
        if (src && dynamic_cast<IDragSource*>(src.get()))
            src->dispatchEvent(std::make_shared<DragDropEvent>(DragDropEvent::DRAG_COMPLETE, d, dropped));
    }

    void onMove(MouseEvent& e) { follow(e.stageX, e.stageY); }
    void onUp(MouseEvent& e) {
        // The release position decides the target even if no move came before it, and a target
        // entered here can still accept and get the drop.
        follow(e.stageX, e.stageY);
        finish(true);
    }
};

}  // namespace

struct DragSession {
    std::shared_ptr<Drag> drag = std::make_shared<Drag>();
};

namespace {

// Returns a reference into the context's session, made on first use, so that resetForTests() can
// put a new Drag in its place.
std::shared_ptr<Drag>& drag() {
    auto& slot = UiContext::current().drag();
    if (!slot) slot = std::make_shared<DragSession>();
    return slot->drag;
}

}  // namespace

void DragDropManager::startDrag(const display::DisplayObjectPtr& source, DragDataPtr data,
                                display::DisplayObjectPtr avatar, double avatarOffsetX, double avatarOffsetY) {
    if (!source) return;
    // A drag still running ends without a drop, and its source is told before the new one begins.
    if (drag()->dragging) drag()->finish(false);
    drag()->start(source, std::move(data), std::move(avatar), avatarOffsetX, avatarOffsetY);
}

bool DragDropManager::isDragging() { return drag()->dragging; }
DragDataPtr DragDropManager::dragData() { return drag()->data; }
display::DisplayObjectPtr DragDropManager::dragSource() { return drag()->source.lock(); }
display::DisplayObjectPtr DragDropManager::dropTarget() { return drag()->target.lock(); }

void DragDropManager::acceptDrag(const display::DisplayObjectPtr& target) {
    if (drag()->dragging && target && target == drag()->target.lock()) drag()->accepted = true;
}

void DragDropManager::cancelDrag() { drag()->finish(false); }

void DragDropManager::resetForTests() {
    drag()->finish(false);
    drag() = std::make_shared<Drag>();
}

}  // namespace platform::ui
