#include "views/components/PopupZELQFilterOptions.hpp"

#include "views/components/ZELQFilterOptionItemRenderer.hpp"

namespace views::components {

using namespace platform::ui;
using shared::qorxScripts::events::GeneralEvent;

PopupZELQFilterOptions::PopupZELQFilterOptions() {
    using Row = ZELQFilterOptionItemRenderer;
    itemRecycler = Recycler::withFunction<Row>(
        [this] {
            auto row = std::make_shared<Row>();
            row->addEventListener(Row::EVENT_ON_USER_ACTION, this, &PopupZELQFilterOptions::onUserActionTaken);
            return row;
        },
        {}, [](Row& row, const ListViewItemState&) { row.resetFields(); },
        [this](Row& row) {
            row.removeEventListener(Row::EVENT_ON_USER_ACTION, this, &PopupZELQFilterOptions::onUserActionTaken);
        });
    setSelectable(false);
    setVariant(VARIANT_BORDERLESS);
    setItemRendererRecycler(itemRecycler);
}

void PopupZELQFilterOptions::onUserActionTaken(GeneralEvent& event) {
    // The row's event passed on as it is (the dispatcher gives a dispatched event a copy of its
    // own, with the same option).
    dispatchEvent(std::static_pointer_cast<platform::runtime::Event>(event.shared_from_this()));
}

}  // namespace views::components
