/*
 * Keeps the stacked screens' descriptors in one collection and shows them as a horizontal row of
 * links. Adding or removing items changes the collection and marks the data invalid, and the next
 * update() hands it to the list. Clicks travel back from a row's renderer through
 * onItemBeingSelected to popToFunction, which the owner supplies. After dispose() the collection
 * and the function are null, and the methods that use them check for that.
 */
#include "shared/qorxScripts/ui/navigator/NavigatorBreadcrumb.hpp"

#include "platform/ui/skins/Skins.hpp"
#include "shared/qorxScripts/ui/navigator/renderers/BreadcrumbItemRenderer.hpp"
#include "shared/themes/SharedTheme.hpp"

namespace shared::qorxScripts::ui::navigator {

namespace ui = platform::ui;
using renderers::BreadcrumbItemRenderer;

NavigatorBreadcrumb::NavigatorBreadcrumb() {
    popToFunction = [](const std::string&) {};
    // Rows are reused for other links, so the listener the second function attaches is taken off
    // by the third, which also clears the row's fields.
    rowRecycler = ui::ListView::Recycler::withFunction<BreadcrumbItemRenderer>(
        [] { return std::make_shared<BreadcrumbItemRenderer>(); },
        [this](BreadcrumbItemRenderer& r, const ui::ListViewItemState&) {
            r.addEventListener(BreadcrumbItemRenderer::EVENT_ITEM_SELECT, this,
                               &NavigatorBreadcrumb::onItemBeingSelected);
        },
        [this](BreadcrumbItemRenderer& r, const ui::ListViewItemState&) {
            r.removeEventListener(BreadcrumbItemRenderer::EVENT_ITEM_SELECT, this,
                                  &NavigatorBreadcrumb::onItemBeingSelected);
            r.resetFields();
        });
}

const ui::UIControlPtr& NavigatorBreadcrumb::setAdditionalRightContent(ui::UIControlPtr v) {
    // Only a real change, as reported by set(), asks for a new pass; update() then does the swap
    // on the display list.
    if (_rightContent.set(std::move(v))) setInvalid(ui::InvalidationFlag::Data);
    return _rightContent.get();
}

void NavigatorBreadcrumb::addItem(const vo::NavigatorViewVOPtr& item) {
    if (!linksProvider) return;
    linksProvider->add(item);
    setInvalid(ui::InvalidationFlag::Data);
    linksProvider->updateAll();
}

int NavigatorBreadcrumb::removeItemsUntil(const vo::NavigatorViewVOPtr& item) {
    if (!linksProvider) return 0;
    // Index of the first link to go. A null or unlisted item gives -1 + 1 = 0, which empties the
    // path.
    const std::size_t k = static_cast<std::size_t>((item ? linksProvider->indexOf(item) : -1) + 1);
    int count = 0;
    while (k < linksProvider->length()) {
        // Later links move down after each removal, so k stays fixed: with five links and the item
        // at index 1, k is 2 and three removals follow.
        linksProvider->removeAt(k);
        ++count;
    }
    setInvalid(ui::InvalidationFlag::Data);
    linksProvider->updateAll();
    return count;
}

// The clicked row is the event's target, and its data holds the descriptor. A descriptor without
// an identifier is ignored.
void NavigatorBreadcrumb::onItemBeingSelected(platform::runtime::Event& e) {
    if (_disableLink || !popToFunction) return;
    auto* renderer = dynamic_cast<BreadcrumbItemRenderer*>(e.target());
    if (!renderer) return;
    if (const auto descriptor = renderer->data().asObjectOf<vo::NavigatorViewVO>())
        if (const auto id = descriptor->viewID()) popToFunction(*id);
}

void NavigatorBreadcrumb::initialize() {
    setLayout(std::make_shared<ui::AnchorLayout>());
    setBackgroundSkin(
        std::make_shared<ui::RectangleSkin>(ui::FillStyle::gradientFill({0xD2D2D2, 0xFFFFFF}, {1, 1}, {0, 255})));
    lstLinks = std::make_shared<ui::ListView>();
    lstLinks->setVariant(themes::SharedTheme::THEME_VARIANT_BREADCRUMB_LISTVIEW);
    lstLinks->setScrollPolicyX(ui::ScrollPolicy::Off);
    lstLinks->setItemRendererRecycler(rowRecycler);
    // Kept as a member because update() changes its right edge when the extra content comes or
    // goes.
    linksLayoutData = std::make_shared<ui::AnchorLayoutData>();
    linksLayoutData->setVerticalCenter(0);
    linksLayoutData->setLeft(7);
    linksLayoutData->setRight(0);
    lstLinks->setLayoutData(linksLayoutData);
    addChild(lstLinks);
    LayoutGroup::initialize();
}

void NavigatorBreadcrumb::update() {
    if (isInvalid(ui::InvalidationFlag::Data)) {
        lstLinks->setDataProvider(linksProvider);
        const double halfWidth = width() / 2;
        // On a breadcrumb 800 wide, added content sets the links' right edge to 400. Added is
        // tested before removed, so if both are reported the links stay narrowed.
        const auto done = _rightContent.apply(*this, [] {
            auto data = std::make_shared<ui::AnchorLayoutData>();
            data->setVerticalCenter(0);
            data->setRight(10);
            return data;
        });
        // The links keep to the left half while the content shows.
        if (done.added) linksLayoutData->setRight(halfWidth);
        else if (done.removed) linksLayoutData->setRight(0);
    }
    LayoutGroup::update();
}

void NavigatorBreadcrumb::dispose() {
    // With this null, addItem returns at once and removeItemsUntil reports 0.
    linksProvider = nullptr;
    popToFunction = nullptr;
}

}  // namespace shared::qorxScripts::ui::navigator
