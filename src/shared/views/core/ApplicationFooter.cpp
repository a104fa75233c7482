/*
 * Builds a fixed-height bar from three parts anchored independently: a centred notice, a version
 * label at the right end and a hidden row for items supplied by others. Items arrive on the global
 * bus; the handlers subscribed in initialize() put an event's value into the row or take it out
 * again, and the first item reveals the row. Since the row's right anchor depends on how wide the
 * version label is, placeRightItems() works it out again after each update and when the row first
 * appears.
 */
#include "shared/views/core/ApplicationFooter.hpp"

#include <ctime>

#include "platform/ui/layout/AnchorLayout.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "shared/qorxScripts/events/ApplicationFooterEvent.hpp"
#include "shared/qorxScripts/events/GlobalEventDispatcher.hpp"
#include "shared/qorxScripts/ui/utils/OverlineSkin.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "shared/themes/SharedTheme.hpp"

namespace shared::views::core {

using namespace platform::ui;
using platform::display::DisplayObject;
using platform::text::TextFormat;
using qorxScripts::events::ApplicationFooterEvent;
using qorxScripts::events::GlobalEventDispatcher;

namespace {

int currentLocalYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900, so 125 becomes 2025.
    return local.tm_year + 1900;
}

// Gives an empty string when there is no metadata at all or it has no "version" entry; a version
// of "1.2.0" becomes "v1.2.0".
std::string versionText() {
    const auto& meta = qorxScripts::valueObjects::ConstantsCoreVO::APPLICATION_META();
    if (!meta) return "";
    auto found = meta->find("version");
    // Without a version the label stays empty rather than showing a bare "v".
    return found == meta->end() ? "" : "v" + found->second;
}

// Null comes back both for an event without a value and for a value that is not a display object,
// so the handlers cover both cases with one test.
std::shared_ptr<DisplayObject> displayObjectOf(const ApplicationFooterEvent& e) {
    return std::dynamic_pointer_cast<DisplayObject>(e.value);
}

}  // namespace

ApplicationFooter::ApplicationFooter() = default;

std::string ApplicationFooter::noticeText(int year) {
    return "Copyright \u00a9 2009-" + std::to_string(year) + " Halvoric Inc. All rights reserved.";
}

void ApplicationFooter::initialize() {
    setLayout(std::make_shared<AnchorLayout>());
    setBackgroundSkin(std::make_shared<qorxScripts::ui::utils::OverlineSkin>(FillStyle::solidColor(0xDDDDDD),
                                                                             LineStyle::solidColor(2, 0xE4E4E4)));
    setHeight(HEIGHT);

    lblNotice = std::make_shared<Label>(noticeText(currentLocalYear()));
    lblNotice->setTextFormat(TextFormat(themes::SharedTheme::DEFAULT_FONT, 11, 0x333333));
    lblNotice->setLayoutData(AnchorLayoutData::center());
    addChild(lblNotice);

    auto version = std::make_shared<LayoutGroup>();
    // The arguments are the top, right and bottom offsets; with no left offset the group stays at
    // the right end.
    version->setLayoutData(std::make_shared<AnchorLayoutData>(1, 5, 0));
    lblVersion = std::make_shared<Label>(versionText());
    lblVersion->setTextFormat(TextFormat(themes::SharedTheme::DEFAULT_FONT, 13, 0x666666));
    version->addChild(lblVersion);
    addChild(version);
    // Both groups are the display list's: the members only name them.
    versionContainer = version;

    auto rightLayout = std::make_shared<HorizontalLayout>();
    rightLayout->setGap(ITEM_GAP);
    rightLayout->setVerticalAlign(VerticalAlign::Middle);
    rightLayout->setHorizontalAlign(HorizontalAlign::Right);
    rightLayout->setPaddingBottom(2);
    auto rightItems = std::make_shared<LayoutGroup>();
    rightItems->setLayoutData(std::make_shared<AnchorLayoutData>(1, 5, 0));
    rightItems->setLayout(rightLayout);
    // The width is fixed and the items are pushed to the right, so a narrow item still sits next
    // to the version label.
    rightItems->setWidth(100);
    // Hidden and out of the layout until the first item comes; onRightContainerSetEvent() switches
    // both on together.
    rightItems->setVisible(false);
    rightItems->setIncludeInLayout(false);
    addChild(rightItems);
    rightItemsContainer = rightItems;

    // The row is assigned before the listeners are added, so both handlers find it from their
    // first event on.
    auto bus = GlobalEventDispatcher::getInstance();
    bus->addEventListener(ApplicationFooterEvent::SET_RIGHT_ITEM, this, &ApplicationFooter::onRightContainerSetEvent);
    bus->addEventListener(ApplicationFooterEvent::REMOVE_RIGHT_ITEM, this,
                          &ApplicationFooter::onRightContainerRemoveEvent);
    LayoutGroup::initialize();
}

void ApplicationFooter::update() {
    LayoutGroup::update();
    // The version label's place is known only once laid out: keep the row 6 pixels left of it.
    placeRightItems();
}

// Does nothing while the row is hidden, so it has to be called after the row is made visible. With
// a version label 40 wide the offset is 5 + 40 + 6 = 51.
void ApplicationFooter::placeRightItems() {
    if (!rightItemsContainer || !rightItemsContainer->visible() || !versionContainer) return;
    auto data = std::dynamic_pointer_cast<AnchorLayoutData>(rightItemsContainer->layoutData());
    if (!data) return;
    // Anchored 5 from the right edge: the footer's width less the version's x is 5 plus its width.
    const double right = 5 + versionContainer->width() + ITEM_GAP;
    // This runs on every update, so an offset that has not changed is not set again.
    if (data->right() != right) data->setRight(right);
}

void ApplicationFooter::onRightContainerSetEvent(ApplicationFooterEvent& e) {
    auto item = displayObjectOf(e);
    if (!item || !rightItemsContainer) return;
    rightItemsContainer->addChild(item);
    // Only the item that reveals the row gets here; the row stays shown when it is emptied later,
    // and further items are simply added.
    if (!rightItemsContainer->visible()) {
        rightItemsContainer->setVisible(true);
        rightItemsContainer->setIncludeInLayout(true);
        placeRightItems();
    }
}

void ApplicationFooter::onRightContainerRemoveEvent(ApplicationFooterEvent& e) {
    auto item = displayObjectOf(e);
    if (!item || !rightItemsContainer) return;
    // Something that is not in the row is left alone.
    if (item->parent().get() != rightItemsContainer.get()) return;
    rightItemsContainer->removeChild(item);
}

}  // namespace shared::views::core
