/*
 * Ties a toggle button to the bookmark flag of the row's record, in both directions. An update
 * pass copies the flag to the button; a user's change goes to the record first and is then
 * announced by an event, after which the button is set from the record again.
 */
#include "views/renderers/BookmarkRenderer.hpp"

#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "shared/themes/SharedTheme.hpp"

namespace views::renderers {

using namespace platform::ui;
using platform::runtime::Event;

void BookmarkRenderer::initialize() {
    applyRowLayout(HorizontalAlign::Center, 0, 0, 2, 0);
    toggle = std::make_shared<ToggleButton>();
    toggle->setVariant(shared::themes::SharedTheme::THEME_VARIANT_TOGGLE_BOOKMARK_BUTTON);
    toggle->addEventListener(Event::CHANGE, this, &BookmarkRenderer::onToggleChanged);
    addChild(toggle);
    ZELQCellRenderer::initialize();
}

void BookmarkRenderer::update() {
    if (isInvalid(InvalidationFlag::Data) && stateData()) toggle->setSelected(stateData()->isBookmarked());
    ZELQCellRenderer::update();
}

void BookmarkRenderer::onToggleChanged(Event&) {
    const auto record = stateData();
    // Written before the dispatch, so listeners find the new state on the record. Without a record
    // the event still goes out.
    if (record) record->setIsBookmarked(toggle->selected());
    dispatchEvent(std::make_shared<shared::qorxScripts::events::GeneralEvent>(
        EVENT_SELECTION_CHANGED, platform::runtime::Value(record), false, true));
    // A change that could not be stored went back on the record.
    if (record) toggle->setSelected(record->isBookmarked());
}

}  // namespace views::renderers
