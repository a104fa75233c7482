#pragma once

#include "platform/runtime/Value.hpp"
#include "platform/ui/renderers/LayoutGroupItemRenderer.hpp"
#include "shared/qorxScripts/valueObjects/ConnectionVO.hpp"

namespace views::renderers {

// What the firewall grid's state cells share: their item is one connection record (or none), and
// they draw it when it is assigned, not when it changes. Assigning the record a cell already
// shows marks nothing, so only the grid's refresh of a changed row (reset, item cleared, the
// record again) redraws it.
class ConnectionRecordCell : public platform::ui::LayoutGroupItemRenderer {
public:
    // Takes a ConnectionVO or null. Anything else is a wiring fault of the grid and throws
    // std::invalid_argument before the cell changes, so it keeps showing its previous record.
    void setData(platform::runtime::Value value) override;
    const shared::qorxScripts::valueObjects::ConnectionVOPtr& stateData() const { return stateData_; }

protected:
    // At a validation with new data: the record's face, or the empty cell.
    virtual void drawRecord() = 0;
    virtual void clearRecord() = 0;
    void update() override;

    shared::qorxScripts::valueObjects::ConnectionVOPtr stateData_;
};

}  // namespace views::renderers
