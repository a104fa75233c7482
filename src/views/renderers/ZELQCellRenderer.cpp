/*
 * Gives the list-file cells their common base: setData checks and keeps the row's record,
 * applyRowLayout sets the look, and raiseFileRequest sends the kept record out with a request.
 */
#include "views/renderers/ZELQCellRenderer.hpp"

#include <stdexcept>

#include "shared/qorxScripts/events/FirewallsEvent.hpp"
#include "shared/themes/SharedTheme.hpp"

namespace views::renderers {

using platform::runtime::Value;
using shared::qorxScripts::valueObjects::ZELQFileVO;

void ZELQCellRenderer::setData(Value value) {
    auto record = value.asObjectOf<ZELQFileVO>();
    if (!record && !value.isNull()) throw std::invalid_argument("A list-file cell shows list-file records only.");
    stateData_ = record;
    LayoutGroupItemRenderer::setData(std::move(value));
    // Marked here explicitly, so that handing over the same record again still leads to a redraw.
    setInvalid(platform::ui::InvalidationFlag::Data);
}

void ZELQCellRenderer::applyRowLayout(platform::ui::HorizontalAlign align, double top, double right, double bottom,
                                      double left, double gap) {
    setVariant(shared::themes::SharedTheme::THEME_VARIANT_NATIVE_GRIDVIEW_ROW);
    auto layout = std::make_shared<platform::ui::HorizontalLayout>();
    layout->setHorizontalAlign(align);
    layout->setVerticalAlign(platform::ui::VerticalAlign::Middle);
    // A negative gap, the default, keeps the layout's own; 0 is applied as a real gap of none.
    if (gap >= 0) layout->setGap(gap);
    layout->setPaddingTop(top);
    layout->setPaddingRight(right);
    layout->setPaddingBottom(bottom);
    layout->setPaddingLeft(left);
    setLayout(layout);
}

void ZELQCellRenderer::raiseFileRequest(const std::string& type) {
    using shared::qorxScripts::events::FirewallsEvent;
    // The third argument is false, where the reconnect request of the firewall grid passes true to
    // bubble, so listeners belong on the cell itself.
    dispatchEvent(std::make_shared<FirewallsEvent>(type, Value(stateData_), false, true));
}

}  // namespace views::renderers
