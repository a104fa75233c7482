#pragma once

#include "platform/display/MouseEvent.hpp"
#include "platform/ui/core/SkinHolder.hpp"
#include "platform/ui/core/UIControl.hpp"

namespace platform::ui {

// A scroll bar: a track with a thumb whose length shows the visible share of the content. Drag
// the thumb, or press the track to move a page towards the pointer. Raises "change" when the
// user moves it (not when code sets the value).
class ScrollBar : public UIControl {
public:
    explicit ScrollBar(bool vertical);
    ~ScrollBar() override;

    bool vertical() const { return vertical_; }
    double value() const { return value_; }
    // Clamped to the range.
    void setValue(double v);
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    // The visible part of the content (the thumb's share).
    double page() const { return page_; }
    void setRange(double minimum, double maximum, double page);

    // Styles.
    const display::DisplayObjectPtr& trackSkin() const { return trackSkin_; }
    void setTrackSkin(display::DisplayObjectPtr skin);
    const display::DisplayObjectPtr& thumbSkin() const { return thumbSkin_; }
    void setThumbSkin(display::DisplayObjectPtr skin);
    double minThumbLength() const { return minThumbLength_; }
    void setMinThumbLength(double v) { setStyleValue("minThumbLength", minThumbLength_, v, 16.0); }

    // Where the thumb lies along the bar, and how long it is (in the bar's coordinates).
    double thumbPosition() const;
    double thumbLength() const;

    std::string className() const override { return "ScrollBar"; }

protected:
    void update() override;
    bool isSkinPart(const display::DisplayObject* o) const override { return track_.holds(o) || thumb_.holds(o); }

private:
    void onMouseDown(display::MouseEvent& e);
    void onStageMouseMove(display::MouseEvent& e);
    void onStageMouseUp(runtime::Event& e);
    void userSet(double v);
    double length() const { return vertical_ ? actualHeight() : actualWidth(); }

    bool vertical_;
    double value_ = 0, minimum_ = 0, maximum_ = 0, page_ = 0;
    display::DisplayObjectPtr trackSkin_, thumbSkin_;
    double minThumbLength_ = 16;
    SkinHolder track_, thumb_;
    bool dragging_ = false;
    double dragOffset_ = 0;
    std::weak_ptr<display::Stage> dragStage_;
};

class HScrollBar : public ScrollBar {
public:
    HScrollBar() : ScrollBar(false) {}
    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(HScrollBar)); }
    std::string className() const override { return "HScrollBar"; }
};

class VScrollBar : public ScrollBar {
public:
    VScrollBar() : ScrollBar(true) {}
    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(VScrollBar)); }
    std::string className() const override { return "VScrollBar"; }
};

}  // namespace platform::ui
