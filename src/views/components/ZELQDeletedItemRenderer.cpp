/*
 * Draws one deleted-file row in two steps: initialize lays out a title that takes the spare width
 * and a date beside it, and update fills both from the row's entry when its data changes. Records
 * and maps take different paths there, and fieldText keeps a map's gaps from becoming errors.
 */
#include "views/components/ZELQDeletedItemRenderer.hpp"

#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/layout/PercentLayoutData.hpp"
#include "shared/qorxScripts/valueObjects/ZELQFileVO.hpp"
#include "shared/themes/SharedTheme.hpp"

namespace views::components {

using namespace platform::ui;
using platform::runtime::Value;
using shared::themes::SharedTheme;

namespace {

std::string fieldText(const Value& entry, const char* name) {
    // An entry that is no map, a name the map lacks and a null value all give empty text, so
    // update can use the result unchecked.
    if (!entry.isMap()) return "";
    auto found = entry.asMap().find(name);
    return found == entry.asMap().end() || found->second.isNull() ? "" : found->second.toString();
}

}  // namespace

void ZELQDeletedItemRenderer::initialize() {
    setVariant(SharedTheme::THEME_VARIANT_NATIVE_LISTVIEW_ROW);
    setHeight(30);
    auto layout = std::make_shared<HorizontalLayout>();
    layout->setVerticalAlign(VerticalAlign::Middle);
    layout->setPaddingTop(0);
    layout->setPaddingRight(6);
    layout->setPaddingBottom(2);
    layout->setPaddingLeft(6);
    setLayout(layout);
    lblTitle = std::make_shared<Label>();
    lblTitle->setLayoutData(HorizontalLayoutData::fillHorizontal());
    addChild(lblTitle);
    lblDate = std::make_shared<Label>();
    lblDate->setTextFormat(
        platform::text::TextFormat(SharedTheme::DEFAULT_FONT, SharedTheme::DEFAULT_FONT_SIZE(), 0x666666, {}, true));
    addChild(lblDate);
    LayoutGroupItemRenderer::initialize();
}

void ZELQDeletedItemRenderer::update() {
    const Value entry = data();
    if (isInvalid(InvalidationFlag::Data) && !entry.isNull()) {
        // The record cast comes first; whatever fails it goes to the map branch, where an entry
        // that is neither blanks both labels.
        if (auto record = entry.asObjectOf<shared::qorxScripts::valueObjects::ZELQFileVO>()) {
            lblTitle->setText(record->title.value_or(""));
            lblDate->setText(record->releaseDate.value_or(""));
        } else {
            lblTitle->setText(fieldText(entry, "title"));
            lblDate->setText(fieldText(entry, "date"));
        }
    }
    LayoutGroupItemRenderer::update();
}

}  // namespace views::components
