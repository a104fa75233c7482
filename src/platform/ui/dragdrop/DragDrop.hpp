#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/display/DisplayObject.hpp"
#include "platform/runtime/Event.hpp"
#include "platform/runtime/Value.hpp"

namespace platform::ui {

// What a drag carries: values by format name, so that a drop target can tell whether it knows
// what comes ("nativeTabDragFormat").
class DragData {
public:
    void set(const std::string& format, runtime::Value value) { data_[format] = std::move(value); }
    // Null for a format the drag does not carry.
    runtime::Value get(const std::string& format) const;
    bool has(const std::string& format) const { return data_.contains(format); }
    void clear(const std::string& format) { data_.erase(format); }

private:
    std::map<std::string, runtime::Value> data_;
};

using DragDataPtr = std::shared_ptr<DragData>;

// Marks a display object that can start drags and one that can take drops: the drag and drop
// manager raises its events only on objects that are one.
class IDragSource {
public:
    virtual ~IDragSource() = default;
};
class IDropTarget {
public:
    virtual ~IDropTarget() = default;
};

// The events of a drag. On the source: "dragStart" when it starts and "dragComplete" when it ends
// (with isDropped). On a drop target the pointer is over: "dragEnter" when it arrives (a target
// that wants the drag calls acceptDrag), "dragMove" while it moves over an accepting target,
// "dragExit" when it leaves, and "dragDrop" on the accepting target when the button is released
// over it. Local coordinates are the current target's.
class DragDropEvent : public runtime::Event {
public:
    static inline const runtime::EventType<DragDropEvent> DRAG_START{"dragStart"};
    static inline const runtime::EventType<DragDropEvent> DRAG_COMPLETE{"dragComplete"};
    static inline const runtime::EventType<DragDropEvent> DRAG_ENTER{"dragEnter"};
    static inline const runtime::EventType<DragDropEvent> DRAG_MOVE{"dragMove"};
    static inline const runtime::EventType<DragDropEvent> DRAG_EXIT{"dragExit"};
    static inline const runtime::EventType<DragDropEvent> DRAG_DROP{"dragDrop"};

    DragDropEvent(std::string type, DragDataPtr dragData, bool isDropped = false, double localX = 0, double localY = 0)
        : Event(std::move(type)), dragData(std::move(dragData)), isDropped(isDropped), localX(localX), localY(localY) {}

    // The target that raised "dragEnter" takes the drag: the drop will be its.
    void acceptDrag(const display::DisplayObjectPtr& target) const;

    std::shared_ptr<runtime::Event> clone() const override {
        return std::make_shared<DragDropEvent>(type(), dragData, isDropped, localX, localY);
    }
    std::string className() const override { return "DragDropEvent"; }

    DragDataPtr dragData;
    bool isDropped;
    double localX, localY;
};

// Runs one drag at a time on a stage: an avatar follows the pointer from startDrag until the
// button is released, and the manager raises the drag events on the source and the drop targets
// it passes over (see DragDropEvent).
class DragDropManager {
public:
    // The source must be on a stage. The avatar (may be null) is shown at the pointer plus the
    // offsets, above everything, and takes no pointer input.
    static void startDrag(const display::DisplayObjectPtr& source, DragDataPtr data,
                          display::DisplayObjectPtr avatar = nullptr, double avatarOffsetX = 0,
                          double avatarOffsetY = 0);
    static bool isDragging();
    static DragDataPtr dragData();
    static display::DisplayObjectPtr dragSource();
    static display::DisplayObjectPtr dropTarget();
    static void acceptDrag(const display::DisplayObjectPtr& target);
    // Ends the drag without a drop ("dragComplete" with isDropped false).
    static void cancelDrag();
    static void resetForTests();
};

}  // namespace platform::ui
