/*
 * Keeps no position of its own: the arrows and a click both look up the parent row's grid, data
 * provider and index at the moment they need them. New data or a change in the watched collection
 * marks the Data flag, and the next update() subscribes to the current collection and shows or
 * hides the arrows. A click goes through move(), which checks the bounds again and hands the
 * reordering to the collection. The arrows are not touched there, so they rely on the collection's
 * CHANGE event to catch up.
 */
#include "shared/views/renderers/GridRowOrderingRenderer.hpp"

#include "core/logging/Logger.hpp"
#include "platform/collections/CollectionEvent.hpp"
#include "platform/display/MouseEvent.hpp"
#include "platform/ui/controls/GridView.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/renderers/GridViewRowRenderer.hpp"
#include "shared/themes/SharedTheme.hpp"
#include "shared/views/Shown.hpp"

namespace shared::views::renderers {

using namespace platform::ui;
using platform::runtime::Value;

namespace {

struct RowPlace {
    std::shared_ptr<platform::collections::IList> list;
    int rowIndex = -1;
};

// Gives a null list and -1 outside a grid row. A row without a grid still reports its index, so
// callers have to test the list as well.
RowPlace placeOf(const GridRowOrderingRenderer& cell) {
    auto row = std::dynamic_pointer_cast<GridViewRowRenderer>(cell.parent());
    if (!row) return {};
    auto grid = row->gridViewOwner();
    return {grid ? grid->dataProvider() : nullptr, row->rowIndex()};
}

// Starts hidden and out of the layout, so no arrow shows before update() has worked out the row's
// place.
std::shared_ptr<AssetLoader> arrow(const std::string& source) {
    auto loader = std::make_shared<AssetLoader>(source);
    loader->setWidth(20);
    loader->setHeight(16);
    loader->setButtonMode(true);
    loader->setUseHandCursor(true);
    loader->setVisible(false);
    loader->setIncludeInLayout(false);
    return loader;
}

}  // namespace

void GridRowOrderingRenderer::setData(Value value) {
    LayoutGroupItemRenderer::setData(std::move(value));
    setInvalid(InvalidationFlag::Data);
}

void GridRowOrderingRenderer::initialize() {
    setVariant(themes::SharedTheme::THEME_VARIANT_NATIVE_GRIDVIEW_ROW);
    auto layout = std::make_shared<HorizontalLayout>();
    layout->setHorizontalAlign(HorizontalAlign::Center);
    layout->setVerticalAlign(VerticalAlign::Middle);
    layout->setPaddingBottom(2);
    layout->setGap(4);
    setLayout(layout);
    auto up = arrow("theme/images/icoArrowUp.png");
    up->addEventListener(platform::display::MouseEvent::CLICK, this, &GridRowOrderingRenderer::onBtnUpClicked);
    addChild(up);
    btnUp = up;
    auto down = arrow("theme/images/icoArrowDown.png");
    down->addEventListener(platform::display::MouseEvent::CLICK, this, &GridRowOrderingRenderer::onBtnDownClicked);
    addChild(down);
    btnDown = down;
    LayoutGroupItemRenderer::initialize();
}

// Listens to one collection at a time. The same list returns early, so repeated updates add no
// second listener; a null list just ends the old subscription. The weak pointer keeps the cell
// from prolonging the collection's life.
void GridRowOrderingRenderer::watch(const std::shared_ptr<platform::collections::IList>& list) {
    auto current = watched_.lock();
    if (current == list) return;
    using platform::collections::CollectionEvent;
    if (current)
        current->removeEventListener(CollectionEvent::CHANGE, this, &GridRowOrderingRenderer::onCollectionChange);
    watched_ = list;
    if (list) list->addEventListener(CollectionEvent::CHANGE, this, &GridRowOrderingRenderer::onCollectionChange);
}

// The grid binds a row again only when its item or index changed; the arrows also depend on the
// collection's length.
void GridRowOrderingRenderer::onCollectionChange(platform::runtime::Event&) { setInvalid(InvalidationFlag::Data); }

void GridRowOrderingRenderer::update() {
    if (isInvalid(InvalidationFlag::Data) && btnUp) {
        const auto place = placeOf(*this);
        watch(place.list);
        const int length = place.list ? static_cast<int>(place.list->length()) : 0;
        // In a list of three, row 0 gets only the down arrow, row 1 both and row 2 only the up
        // arrow.
        if (length <= 1 || place.rowIndex < 0) {
            setShown(btnUp, false);
            setShown(btnDown, false);
        } else {
            setShown(btnUp, place.rowIndex != 0);
            setShown(btnDown, place.rowIndex != length - 1);
        }
    }
    LayoutGroupItemRenderer::update();
}

void GridRowOrderingRenderer::onBtnUpClicked(platform::runtime::Event&) { move(-1); }
void GridRowOrderingRenderer::onBtnDownClicked(platform::runtime::Event&) { move(+1); }

void GridRowOrderingRenderer::move(int offset) {
    const auto place = placeOf(*this);
    if (!place.list) {
        core::logging::Logger::warning("GridRowOrderingRenderer: the cell is not in a grid's row");
        return;
    }
    const int from = place.rowIndex;
    const int to = from + offset;
    // `from` needs its own test: -1 with an offset of +1 gives 0, which would pass as a target.
    // Moving row 2 of 3 down gives 3 and is refused.
    if (from < 0 || to < 0 || to >= static_cast<int>(place.list->length())) return;
    place.list->moveItem(static_cast<std::size_t>(from), static_cast<std::size_t>(to));
}

}  // namespace shared::views::renderers
