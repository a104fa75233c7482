#pragma once

#include <memory>

#include "platform/display/DisplayObject.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/runtime/EventDispatcher.hpp"

namespace platform::ui {

// Shows a pop-up's content as a drop-down under the control that opened it (above it when there
// is no room below), at least as wide as that control, not modal. A press outside both (with
// closeOnPointerActiveOutside) or Escape closes it, and so does taking the origin off the stage.
// A focus that went into the content comes back to the origin when it closes.
// Raises "open" when the content shows and "close" when it goes, whoever closed it.
class DropDownPopUpAdapter : public runtime::EventDispatcher {
public:
    ~DropDownPopUpAdapter() override;

    bool active() const { return static_cast<bool>(content_); }
    const display::DisplayObjectPtr& content() const { return content_; }
    // Shows the content by the origin (an open adapter closes its old content first).
    void open(const display::DisplayObjectPtr& content, const display::DisplayObjectPtr& origin);
    void close();

    bool closeOnPointerActiveOutside() const { return closeOnPointerActiveOutside_; }
    void setCloseOnPointerActiveOutside(bool v) { closeOnPointerActiveOutside_ = v; }
    bool fitContentMinWidthToOrigin() const { return fitContentMinWidthToOrigin_; }
    void setFitContentMinWidthToOrigin(bool v) { fitContentMinWidthToOrigin_ = v; }
    // Places the content by the origin again (after either changed size).
    void layout();

    std::string className() const override { return "DropDownPopUpAdapter"; }

private:
    void onStageMouseDown(runtime::Event& e);
    void onStageKeyDown(display::KeyboardEvent& e);
    void onContentResize(runtime::Event& e);
    void onOriginRemoved(runtime::Event& e);
    void onContentRemoved(runtime::Event& e);
    void stopWatching();
    void returnFocusTo(const display::DisplayObjectPtr& origin);

    display::DisplayObjectPtr content_;
    std::weak_ptr<display::DisplayObject> origin_;
    std::weak_ptr<display::Stage> stage_;
    bool closeOnPointerActiveOutside_ = true;
    bool fitContentMinWidthToOrigin_ = true;
    bool closing_ = false;
};

using DropDownPopUpAdapterPtr = std::shared_ptr<DropDownPopUpAdapter>;

}  // namespace platform::ui
