#pragma once

#include <memory>
#include <string>

#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/navigators/StackNavigator.hpp"
#include "shared/qorxScripts/ui/navigator/NavigatorBreadcrumb.hpp"
#include "shared/qorxScripts/ui/navigator/NavigatorSectionButtons.hpp"
#include "shared/qorxScripts/ui/navigator/RootNavigatorController.hpp"

namespace shared::qorxScripts::ui::navigator {

// The frame a stack of screens lives in: the breadcrumb across the top, the section row under it,
// a thin shadow, and the stack navigator with the screens, clipped to the component. It owns the
// controller that drives them and makes it the session's current one when made and whenever
// onViewActive is called (its tab was chosen).
class RootNavigatorComponent : public platform::ui::LayoutGroup {
public:
    static inline const std::string SHADOW_PICTURE = "theme/images/designerShadowHeader.png";

    RootNavigatorComponent();

    const RootNavigatorControllerPtr& rootController() const { return _rootController; }

    // Owners: made with the component, filled by its controller before initialize() adds them.
    NavigatorBreadcrumbPtr breadcrumb = std::make_shared<NavigatorBreadcrumb>();
    NavigatorSectionButtonsPtr sectionButtons = std::make_shared<NavigatorSectionButtons>();
    platform::ui::StackNavigatorPtr viewNavigator = std::make_shared<platform::ui::StackNavigator>();

    platform::ui::UIControlPtr breadcrumbAdditionalRightContent() const;
    platform::ui::UIControlPtr setBreadcrumbAdditionalRightContent(platform::ui::UIControlPtr v);
    platform::ui::UIControlPtr sectionAdditionalLeftContent() const;
    platform::ui::UIControlPtr setSectionAdditionalLeftContent(platform::ui::UIControlPtr v);

    // Makes this component's controller the session's current one.
    void onViewActive();

    // Retires the controller and its screens.
    void dispose() override;

    std::string className() const override { return "RootNavigatorComponent"; }

protected:
    void initialize() override;
    void update() override;

private:
    RootNavigatorControllerPtr _rootController;
};

using RootNavigatorComponentPtr = std::shared_ptr<RootNavigatorComponent>;

}  // namespace shared::qorxScripts::ui::navigator
