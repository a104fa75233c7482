#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display/DisplayObject.hpp"
#include "platform/runtime/EventDispatcher.hpp"
#include "platform/ui/core/LayoutData.hpp"

namespace platform::ui {

enum class HorizontalAlign { Left, Center, Right, Justify };
enum class VerticalAlign { Top, Middle, Bottom, Justify };
// A side or corner of something, for headers, skins, pop-ups and tab bars.
enum class RelativePosition { Top, Right, Bottom, Left, Auto };

// What the container knows of its own size: an explicit size is known, the rest is measured.
struct Measurements {
    std::optional<double> width;
    std::optional<double> height;
    std::optional<double> minWidth;
    std::optional<double> minHeight;
    std::optional<double> maxWidth;
    std::optional<double> maxHeight;
};

// Where a layout put its items: the area they cover and the size the container should take.
struct LayoutBoundsResult {
    double contentX = 0;
    double contentY = 0;
    double contentWidth = 0;
    double contentHeight = 0;
    double viewPortWidth = 0;
    double viewPortHeight = 0;
};

// Positions and sizes the items of a container. Raises "change" when one of its settings
// changes, which makes its container lay out again.
class Layout : public runtime::EventDispatcher {
public:
    virtual LayoutBoundsResult layout(const std::vector<display::DisplayObjectPtr>& items,
                                      const Measurements& measurements) = 0;
    std::string className() const override { return "Layout"; }

protected:
    void changed() { dispatchEvent(runtime::Event::CHANGE); }
    template <class T>
    void set(T& slot, T value) {
        if (slot == value) return;
        slot = value;
        changed();
    }
};

using LayoutPtr = std::shared_ptr<Layout>;

// A layout with a gap between its items and paddings inside its container's edges.
class SpacedLayout : public Layout {
public:
    double gap() const { return gap_; }
    void setGap(double v) { set(gap_, v); }
    double paddingTop() const { return paddingTop_; }
    void setPaddingTop(double v) { set(paddingTop_, v); }
    double paddingRight() const { return paddingRight_; }
    void setPaddingRight(double v) { set(paddingRight_, v); }
    double paddingBottom() const { return paddingBottom_; }
    void setPaddingBottom(double v) { set(paddingBottom_, v); }
    double paddingLeft() const { return paddingLeft_; }
    void setPaddingLeft(double v) { set(paddingLeft_, v); }
    // All four paddings.
    void setPadding(double v) {
        setPaddingTop(v);
        setPaddingRight(v);
        setPaddingBottom(v);
        setPaddingLeft(v);
    }

protected:
    double gap_ = 0;
    double paddingTop_ = 0, paddingRight_ = 0, paddingBottom_ = 0, paddingLeft_ = 0;
};

// Helpers shared by the layouts.
namespace layout_items {
// Validates an item that is a control, so that its size is current.
void validate(const display::DisplayObjectPtr& item);
// Whether the layout places the item (controls can opt out with includeInLayout).
bool included(const display::DisplayObjectPtr& item);
double minWidth(const display::DisplayObjectPtr& item);
double minHeight(const display::DisplayObjectPtr& item);
// Gives the item a size: a control gets it as its explicit size, another object is scaled to it.
void setWidth(const display::DisplayObjectPtr& item, double w);
void setHeight(const display::DisplayObjectPtr& item, double h);
// v within the optional bounds (the minimum wins over the maximum).
double bounded(double v, const std::optional<double>& lo, const std::optional<double>& hi);
}  // namespace layout_items

}  // namespace platform::ui
