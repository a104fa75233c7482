#pragma once

#include <functional>
#include <memory>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/ui/core/UIControl.hpp"

namespace shared::qorxScripts::ui::navigator {

// One control of the owner's own in a container of the navigator (the breadcrumb's right end, the
// section row's left end): added at the container's next validation, and taken off there when it
// is cleared or replaced, so that a replaced control never stays behind.
class ExtraContent {
public:
    const platform::ui::UIControlPtr& get() const { return content_; }
    // True when the value changed (the container then marks its data invalid).
    bool set(platform::ui::UIControlPtr v) {
        if (v == content_) return false;
        if (content_ && shown_) toRemove_ = content_;
        content_ = std::move(v);
        return true;
    }
    struct Applied {
        bool removed = false, added = false;
    };
    // Run at the container's validation. Content that comes before another child in reading order
    // goes before it in display order too (`before`), and so in the Tab order.
    Applied apply(platform::display::DisplayObjectContainer& owner,
                  const std::function<platform::ui::LayoutDataPtr()>& layoutData,
                  const platform::display::DisplayObjectPtr& before = nullptr) {
        Applied done;
        if (toRemove_) {
            if (toRemove_->parent().get() == &owner) owner.removeChild(toRemove_);
            toRemove_ = nullptr;
            shown_ = false;
            done.removed = true;
        }
        if (content_ && !shown_) {
            content_->setLayoutData(layoutData());
            if (before && before->parent().get() == &owner) owner.addChildAt(content_, owner.getChildIndex(before));
            else owner.addChild(content_);
            shown_ = true;
            done.added = true;
        }
        return done;
    }

private:
    platform::ui::UIControlPtr content_, toRemove_;
    bool shown_ = false;
};

}  // namespace shared::qorxScripts::ui::navigator
