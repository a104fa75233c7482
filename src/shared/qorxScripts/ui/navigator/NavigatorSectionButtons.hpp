#pragma once

#include <memory>
#include <string>

#include "platform/collections/ArrayCollection.hpp"
#include "platform/ui/controls/ButtonBar.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/data/ItemEvents.hpp"
#include "shared/qorxScripts/ui/navigator/ExtraContent.hpp"
#include "shared/qorxScripts/ui/navigator/interfaces/INavigatorView.hpp"
#include "shared/qorxScripts/ui/navigator/vo/NavigatorViewVO.hpp"

namespace shared::qorxScripts::ui::navigator {

class RootNavigatorController;

// A section button in the bar's collection (the bar holds objects).
class SectionButtonRecord : public platform::runtime::Object {
public:
    explicit SectionButtonRecord(interfaces::SectionButtonItem item) : item(std::move(item)) {}
    interfaces::SectionButtonItem item;
    std::string className() const override { return "SectionButtonRecord"; }
};

using SectionButtonRecordPtr = std::shared_ptr<SectionButtonRecord>;

// The row under the breadcrumb: at its right end the top screen's section buttons followed by
// "Back" while more than one screen is stacked; at its left end one control the screen may place
// there (additionalLeftContent). "Back" pops the controller of the row's own navigator.
class NavigatorSectionButtons : public platform::ui::LayoutGroup {
public:
    using Records = platform::collections::ArrayCollection<SectionButtonRecordPtr>;

    NavigatorSectionButtons();

    // Whether the next fill appends "Back".
    bool isBackButton = false;

    // The controller "Back" pops; the row keeps no hold on it.
    void setController(std::weak_ptr<RootNavigatorController> controller) { _controller = std::move(controller); }

    const platform::ui::UIControlPtr& additionalLeftContent() const { return _leftContent.get(); }
    // A content shown before is taken off at the next validation, also when another one replaces it.
    const platform::ui::UIControlPtr& setAdditionalLeftContent(platform::ui::UIControlPtr v);

    // Empties and disables the row at once while the screen changes.
    void preTaskBeforeUpdateOnSection();
    // Fills the row for the screen of the descriptor and enables it.
    void updateOnSection(const vo::NavigatorViewVOPtr& descriptor);

    const platform::ui::ButtonBarPtr& buttonBar() const { return _buttonBar; }

    std::string className() const override { return "NavigatorSectionButtons"; }

protected:
    void initialize() override;
    void update() override;

private:
    void onButtonBarButtonClicked(platform::ui::ButtonBarEvent& e);

    ExtraContent _leftContent;
    // An owner: made in the constructor and filled by the controller before initialize() adds it.
    platform::ui::ButtonBarPtr _buttonBar;
    SectionButtonRecordPtr backButtonRef;
    std::weak_ptr<RootNavigatorController> _controller;
};

using NavigatorSectionButtonsPtr = std::shared_ptr<NavigatorSectionButtons>;

}  // namespace shared::qorxScripts::ui::navigator
