/*
 * Accepts a grid item as a connection record, and at the next data validation hands over to the
 * derived cell's drawRecord, or to clearRecord when there is no record.
 */
#include "views/renderers/ConnectionRecordCell.hpp"

#include <stdexcept>

namespace views::renderers {

using platform::runtime::Value;
using shared::qorxScripts::valueObjects::ConnectionVO;

void ConnectionRecordCell::setData(Value value) {
    auto record = value.isNull() ? nullptr : value.asObjectOf<ConnectionVO>();
    if (!value.isNull() && !record) throw std::invalid_argument("a state cell shows connection records only");
    // Null on a cell that is already empty ends here too.
    if (record == stateData_) return;
    stateData_ = std::move(record);
    LayoutGroupItemRenderer::setData(std::move(value));
}

void ConnectionRecordCell::update() {
    if (isInvalid(platform::ui::InvalidationFlag::Data)) {
        if (stateData_) drawRecord();
        else clearRecord();
    }
    LayoutGroupItemRenderer::update();
}

}  // namespace views::renderers
