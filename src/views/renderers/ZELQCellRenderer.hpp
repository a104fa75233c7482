#pragma once

#include <memory>

#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/renderers/LayoutGroupItemRenderer.hpp"
#include "shared/qorxScripts/valueObjects/ZELQFileVO.hpp"

namespace views::renderers {

// What the four cells of the list-file grid share: the row's record (a list-file record or
// nothing), redrawn in update whenever the grid hands a record over, also the same one again, so
// that flags changed in the record show after the screen refreshes its collection.
class ZELQCellRenderer : public platform::ui::LayoutGroupItemRenderer {
public:
    using ZELQFileVOPtr = shared::qorxScripts::valueObjects::ZELQFileVOPtr;

    // Refuses anything but a list-file record or null (std::invalid_argument); the cell then
    // keeps its previous record.
    void setData(platform::runtime::Value value) override;
    const ZELQFileVOPtr& stateData() const { return stateData_; }

    std::string className() const override { return "ZELQCellRenderer"; }

protected:
    // The grid-row look and a row layout centred vertically, with the given paddings.
    void applyRowLayout(platform::ui::HorizontalAlign align, double top, double right, double bottom, double left,
                        double gap = -1);
    // Raises a list-file request of that type on the cell, carrying the record.
    void raiseFileRequest(const std::string& type);

private:
    ZELQFileVOPtr stateData_;
};

}  // namespace views::renderers
