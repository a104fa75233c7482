#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/display/Rectangle.hpp"
#include "platform/ui/layout/Layout.hpp"
#include "platform/ui/layout/RowSizes.hpp"

namespace platform::ui {

// The rows of a list as a virtual layout sees them: how many there are, a renderer bound to a row
// on request (so that only the rows in view get one), and the sizes measured so far, which the
// view keeps from pass to pass (NaN: not measured yet). The heights keep their sums, so that a pass
// costs the rows in view, not the rows in the list.
class VirtualRows {
public:
    virtual ~VirtualRows() = default;
    virtual std::size_t rowCount() const = 0;
    // A renderer bound to the row, ready to be sized and placed.
    virtual display::DisplayObjectPtr show(std::size_t row) = 0;
    // Whether the row's renderer was bound anew in this pass (its natural size is to be measured).
    virtual bool boundThisPass(std::size_t row) const = 0;
    virtual RowSizes& heights() = 0;
    virtual std::vector<double>& widths() = 0;
};

// A layout that can place many rows while making renderers only for the ones in view.
class VirtualLayout : public SpacedLayout {
public:
    // Shows and places the rows that meet the visible window (scrollX, scrollY and the known
    // size of the measurements; an unknown height shows every row) and returns the size of all of
    // them: rows not shown count with their measured size, or the average one.
    virtual LayoutBoundsResult layoutRows(VirtualRows& rows, const Measurements& m, double scrollX, double scrollY) = 0;
    // The rows [first, last) that the window meets, by the sizes known now (nothing is shown).
    virtual std::pair<std::size_t, std::size_t> visibleRows(VirtualRows& rows, const Measurements& m,
                                                            double scrollY) = 0;
    // Where the row stands in the content (by the sizes known now).
    virtual display::Rectangle rowBounds(VirtualRows& rows, std::size_t row, const Measurements& m) = 0;
};

// Rows from top to bottom, `gap` apart, inside the paddings, each as wide as the view less the
// paddings, with heights of their own (each row measures itself at that width, so wrapped text
// makes a taller row). With contentJustify, rows that are wider than the view make every row as
// wide as the widest one measured so far, and the content scrolls sideways (lines that do not
// wrap). Positions are whole pixels.
class VerticalListLayout : public VirtualLayout {
public:
    bool contentJustify() const { return contentJustify_; }
    void setContentJustify(bool v) { set(contentJustify_, v); }

    LayoutBoundsResult layoutRows(VirtualRows& rows, const Measurements& m, double scrollX, double scrollY) override;
    std::pair<std::size_t, std::size_t> visibleRows(VirtualRows& rows, const Measurements& m, double scrollY) override;
    display::Rectangle rowBounds(VirtualRows& rows, std::size_t row, const Measurements& m) override;
    // Every item at once, as a plain vertical stack (for a container that does not recycle).
    LayoutBoundsResult layout(const std::vector<display::DisplayObjectPtr>& items, const Measurements& m) override;

    std::string className() const override { return "VerticalListLayout"; }

private:
    bool contentJustify_ = false;
};

using VerticalListLayoutPtr = std::shared_ptr<VerticalListLayout>;

}  // namespace platform::ui
