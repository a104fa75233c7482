/*
 * Builds the frame around a stack of screens and ties its parts to one controller. The constructor
 * makes that controller and publishes it through the core model; initialize() later lays out the
 * bars and hands breadcrumb clicks to popTo(). A resize renews the navigator's clip, and disposal
 * is passed on to the controller.
 */
#include "shared/qorxScripts/ui/navigator/RootNavigatorComponent.hpp"

#include "platform/ui/controls/AssetLoader.hpp"
#include "platform/ui/layout/AnchorLayout.hpp"
#include "shared/qorxScripts/locators/CoreModelLocator.hpp"
#include "shared/qorxScripts/utils/Mobile.hpp"
#include "shared/themes/SharedTheme.hpp"

namespace shared::qorxScripts::ui::navigator {

namespace ui = platform::ui;
using shared::qorxScripts::locators::CoreModelLocator;

namespace {

// Arguments run top, right, bottom, left; nullopt leaves that edge unanchored.
std::shared_ptr<ui::AnchorLayoutData> anchors(std::optional<double> top, std::optional<double> right,
                                              std::optional<double> bottom, std::optional<double> left) {
    return std::make_shared<ui::AnchorLayoutData>(top, right, bottom, left);
}

}  // namespace

// The default member initializers have made the breadcrumb, section row and navigator before this
// body runs, so the controller can take them from the component. It must be stored before
// onViewActive(), which would otherwise publish a null pointer.
RootNavigatorComponent::RootNavigatorComponent() {
    _rootController = std::make_shared<RootNavigatorController>(*this);
    sectionButtons->setController(_rootController);
    onViewActive();
}

ui::UIControlPtr RootNavigatorComponent::breadcrumbAdditionalRightContent() const {
    return breadcrumb ? breadcrumb->additionalRightContent() : nullptr;
}

ui::UIControlPtr RootNavigatorComponent::setBreadcrumbAdditionalRightContent(ui::UIControlPtr v) {
    return breadcrumb ? breadcrumb->setAdditionalRightContent(std::move(v)) : nullptr;
}

ui::UIControlPtr RootNavigatorComponent::sectionAdditionalLeftContent() const {
    return sectionButtons ? sectionButtons->additionalLeftContent() : nullptr;
}

ui::UIControlPtr RootNavigatorComponent::setSectionAdditionalLeftContent(ui::UIControlPtr v) {
    return sectionButtons ? sectionButtons->setAdditionalLeftContent(std::move(v)) : nullptr;
}

void RootNavigatorComponent::onViewActive() {
    CoreModelLocator::getInstance()->currentNavigatorController = _rootController;
}

void RootNavigatorComponent::initialize() {
    setLayout(std::make_shared<ui::AnchorLayout>());
    const bool tablet = utils::Mobile::isIPad();
    const double header = tablet ? 108 : 64;
    breadcrumb->setHeight(tablet ? 50 : 30);
    breadcrumb->setLayoutData(anchors(0, 0, std::nullopt, 0));
    addChild(breadcrumb);
    sectionButtons->setHeight(tablet ? 58 : 34);
    // The row starts where the breadcrumb ends, and both heights add up to header: 50 + 58 = 108
    // on an iPad, 30 + 34 = 64 otherwise. Change them together.
    sectionButtons->setLayoutData(anchors(tablet ? 50 : 30, 0, std::nullopt, 0));
    addChild(sectionButtons);
    auto strip = std::make_shared<ui::LayoutGroup>();
    strip->setVariant(themes::SharedTheme::IMAGE_VARIANT_BG_SECTION_HEADER_SHADOW);
    strip->setHeight(9);
    strip->setLayoutData(anchors(header, 0, std::nullopt, 0));
    addChild(strip);
    auto shadow = std::make_shared<ui::AssetLoader>(SHADOW_PICTURE);
    shadow->setWidth(279);
    shadow->setHeight(9);
    shadow->setLayoutData(anchors(header, 0, std::nullopt, std::nullopt));
    addChild(shadow);
    // The shadow, 9 high, ends at 117 or 73, so the screens start 7 or 4 below it.
    viewNavigator->setLayoutData(anchors(tablet ? 124 : 77, 6, 14, 6));
    addChild(viewNavigator);
    // Held weakly, so this function does not keep the controller alive; a click after it is gone
    // does nothing.
    breadcrumb->popToFunction = [controller = std::weak_ptr(_rootController)](const std::string& id) {
        if (const auto c = controller.lock()) c->popTo(id);
    };
    LayoutGroup::initialize();
}

void RootNavigatorComponent::update() {
    if (isInvalid(ui::InvalidationFlag::Size))
        viewNavigator->setScrollRect(platform::display::Rectangle(0, 0, width(), height()));
    LayoutGroup::update();
}

void RootNavigatorComponent::dispose() { _rootController->dispose(); }

}  // namespace shared::qorxScripts::ui::navigator
