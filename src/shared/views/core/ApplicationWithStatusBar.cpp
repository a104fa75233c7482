/*
 * Splits the application into a content column and a status bar below it, and redirects child
 * management to the column once rootContainer is set. Before that, the child overrides act on the
 * application itself, which is why initialize() attaches the column and the bar through the base
 * class. Texts are stored first and copied to their labels in update(). Items for the right of the
 * bar wait in a list until their row exists; the row's offset then follows the version's width on
 * updates and resizes.
 */
#include "shared/views/core/ApplicationWithStatusBar.hpp"

#include <algorithm>

#include "platform/ui/layout/AnchorLayout.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "shared/qorxScripts/ui/utils/Line.hpp"
#include "shared/themes/SharedTheme.hpp"
#include "shared/views/Shown.hpp"

namespace shared::views::core {

using namespace platform::ui;
using platform::display::DisplayObjectPtr;
using platform::text::TextFormat;

namespace {
constexpr double VERSION_RIGHT = 5;
}

// Only a changed value is stored and marks the data invalid; update() then carries it to the
// label. A call before initialize() is not lost, because the label is created from the stored
// value. No text and an empty text count as different values.
const std::optional<std::string>& ApplicationWithStatusBar::setStatusText(std::optional<std::string> v) {
    if (v != _statusText) {
        _statusText = std::move(v);
        setInvalid(InvalidationFlag::Data);
    }
    return _statusText;
}

const std::optional<std::string>& ApplicationWithStatusBar::setVersionText(std::optional<std::string> v) {
    if (v != _versionText) {
        _versionText = std::move(v);
        setInvalid(InvalidationFlag::Data);
    }
    return _versionText;
}

DisplayObjectPtr ApplicationWithStatusBar::addChild(const DisplayObjectPtr& child) {
    return rootContainer ? rootContainer->addChild(child)
                         : HalvoricTemplateApplication::addChildAt(child, numChildren());
}

// Once the column is in place the index counts its children, so 0 is the top of the content;
// before that it counts the application's own children.
DisplayObjectPtr ApplicationWithStatusBar::addChildAt(const DisplayObjectPtr& child, int index) {
    return rootContainer ? rootContainer->addChildAt(child, index)
                         : HalvoricTemplateApplication::addChildAt(child, index);
}

DisplayObjectPtr ApplicationWithStatusBar::removeChild(const DisplayObjectPtr& child) {
    return rootContainer ? rootContainer->removeChild(child) : HalvoricTemplateApplication::removeChild(child);
}

DisplayObjectPtr ApplicationWithStatusBar::removeChildAt(int index) {
    return rootContainer ? rootContainer->removeChildAt(index) : HalvoricTemplateApplication::removeChildAt(index);
}

void ApplicationWithStatusBar::initialize() {
    setLayout(std::make_shared<AnchorLayout>());
    // While this is null, the child overrides work on the application itself; it is assigned again
    // only when the whole frame stands.
    rootContainer = nullptr;
    auto column = std::make_shared<LayoutGroup>();
    auto columnLayout = std::make_shared<VerticalLayout>();
    columnLayout->setGap(0);
    columnLayout->setHorizontalAlign(HorizontalAlign::Center);
    column->setLayout(columnLayout);
    // The bottom offset equals the bar's height, 24, so the content ends where the bar begins.
    column->setLayoutData(std::make_shared<AnchorLayoutData>(0, 0, statusYPos, 0));
    HalvoricTemplateApplication::addChildAt(column, numChildren());

    auto bar = std::make_shared<LayoutGroup>();
    bar->setBackgroundSkin(std::make_shared<RectangleSkin>(FillStyle::solidColor(0xDDDDDD)));
    // Without a top offset the bar keeps its own height and stays at the bottom edge, across the
    // full width.
    bar->setLayoutData(std::make_shared<AnchorLayoutData>(std::nullopt, 0, 0, 0));
    bar->setLayout(std::make_shared<AnchorLayout>());
    bar->setHeight(statusYPos);
    HalvoricTemplateApplication::addChildAt(bar, numChildren());
    // The bar and its parts are the display list's: the members only name them.
    statusBar = bar;
    auto rule = std::make_shared<qorxScripts::ui::utils::Line>(0xE4E4E4, 2);
    rule->setLayoutData(std::make_shared<AnchorLayoutData>(0, 0, std::nullopt, 0));
    bar->addChild(rule);

    statusBarText = std::make_shared<Label>(_statusText);
    statusBarText->setTextFormat(TextFormat(themes::SharedTheme::DEFAULT_FONT, 10, 0x333333));
    statusBarText->setLayoutData(AnchorLayoutData::center());
    bar->addChild(statusBarText);

    auto version = std::make_shared<LayoutGroup>();
    version->setLayoutData(std::make_shared<AnchorLayoutData>(1, VERSION_RIGHT, 0));
    versionBarText = std::make_shared<Label>(_versionText);
    versionBarText->setTextFormat(TextFormat(themes::SharedTheme::DEFAULT_FONT, 13, 0x666666));
    version->addChild(versionBarText);
    bar->addChild(version);
    versionContainer = version;
    // The version's place is known only once the bar has laid it out.
    version->addEventListener(platform::runtime::Event::RESIZE, this, &ApplicationWithStatusBar::onBarResize);
    bar->addEventListener(platform::runtime::Event::RESIZE, this, &ApplicationWithStatusBar::onBarResize);

    auto rightItems = std::make_shared<LayoutGroup>();
    rightItems->setLayoutData(std::make_shared<AnchorLayoutData>(1, 5, 0));
    rightItems->setWidth(100);
    auto rightLayout = std::make_shared<HorizontalLayout>();
    rightLayout->setGap(footerItemGap);
    rightLayout->setVerticalAlign(VerticalAlign::Middle);
    rightLayout->setHorizontalAlign(HorizontalAlign::Right);
    rightLayout->setPaddingBottom(2);
    rightItems->setLayout(rightLayout);
    setShown(rightItems, false);
    bar->addChild(rightItems);
    rightItemsContainer = rightItems;

    // From here on added children go into the column. This comes before the base class's
    // initialize(), so a child added through the overrides during that call already lands there.
    rootContainer = column;
    // The list is emptied before the loop, and the row has been assigned above, so
    // setRightButtonItem() adds each item to the row, in order of arrival, instead of queueing it
    // again.
    for (const auto& item : std::exchange(waitingItems_, {})) setRightButtonItem(item);
    HalvoricTemplateApplication::initialize();
}

// The texts go in before the base class's update and the row is placed after it, so the offset is
// taken from the version's width as that pass leaves it.
void ApplicationWithStatusBar::update() {
    if (statusBarText) statusBarText->setText(_statusText);
    if (versionBarText) versionBarText->setText(_versionText);
    HalvoricTemplateApplication::update();
    placeRightItems();
}

// Reached from update() and from the resize listeners of the bar and the version, so an unchanged
// offset is not set again. For a version 40 wide the offset is 6 + 5 + 40 = 51.
void ApplicationWithStatusBar::placeRightItems() {
    if (!rightItemsContainer || !rightItemsContainer->visible()) return;
    auto data = std::dynamic_pointer_cast<AnchorLayoutData>(rightItemsContainer->layoutData());
    // The version is anchored 5 from the right edge: the bar's width less its x is 5 plus its width,
    // known as soon as it has measured itself, before the bar places it.
    const double right = footerItemGap + VERSION_RIGHT + versionContainer->width();
    if (data && data->right() != right) data->setRight(right);
}

void ApplicationWithStatusBar::setRightButtonItem(const DisplayObjectPtr& item) {
    if (!item) return;
    if (!rightItemsContainer) {
        waitingItems_.push_back(item);
        return;
    }
    rightItemsContainer->addChild(item);
    // The first item reveals the row and requests an update, which then sets its offset; later
    // items need neither.
    if (!rightItemsContainer->visible()) {
        setShown(rightItemsContainer, true);
        setInvalid(InvalidationFlag::Data);
    }
}

// An item may still be waiting or already be in the row, so both are checked. Every waiting entry
// for it goes, even if it was queued twice, while an item that sits under another parent stays
// there.
void ApplicationWithStatusBar::removeRightButtonItem(const DisplayObjectPtr& item) {
    if (!item) return;
    std::erase(waitingItems_, item);
    if (rightItemsContainer && item->parent().get() == rightItemsContainer.get())
        rightItemsContainer->removeChild(item);
}

}  // namespace shared::views::core
