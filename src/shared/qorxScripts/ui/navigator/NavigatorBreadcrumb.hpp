#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/collections/ArrayCollection.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/controls/ListView.hpp"
#include "platform/ui/layout/AnchorLayout.hpp"
#include "shared/qorxScripts/ui/navigator/ExtraContent.hpp"
#include "shared/qorxScripts/ui/navigator/vo/NavigatorViewVO.hpp"

namespace shared::qorxScripts::ui::navigator {

// The path of titles above a root navigator's screens, the root first: one link per stacked
// screen, "/" between them, the last one bold and inert, a click on any other calling
// popToFunction with its screen's identifier (unless disableLink). The owner may place one control
// of its own at the right end (additionalRightContent), which then narrows the links to the left
// half.
class NavigatorBreadcrumb : public platform::ui::LayoutGroup {
public:
    using Links = platform::collections::ArrayCollection<vo::NavigatorViewVOPtr>;

    NavigatorBreadcrumb();

    // Called with the identifier of a clicked link; does nothing until the owner sets it.
    std::function<void(const std::string&)> popToFunction;

    bool disableLink() const { return _disableLink; }
    bool setDisableLink(bool v) { return _disableLink = v; }

    const platform::ui::UIControlPtr& additionalRightContent() const { return _rightContent.get(); }
    // A content shown before is taken off at the next validation, also when another one replaces it.
    const platform::ui::UIControlPtr& setAdditionalRightContent(platform::ui::UIControlPtr v);

    // Appends a link; every link is drawn again (the former last one becomes a link).
    void addItem(const vo::NavigatorViewVOPtr& item);
    // Removes every link after the item (all of them for an item not listed, or null) and returns
    // how many went.
    int removeItemsUntil(const vo::NavigatorViewVOPtr& item);

    // Null once disposed.
    const std::shared_ptr<Links>& links() const { return linksProvider; }
    const platform::ui::ListViewPtr& linkList() const { return lstLinks; }

    // Forgets the links and the pop function; the breadcrumb takes no links afterwards.
    void dispose() override;

    std::string className() const override { return "NavigatorBreadcrumb"; }

protected:
    void initialize() override;
    void update() override;

private:
    void onItemBeingSelected(platform::runtime::Event& e);

    bool _disableLink = false;
    ExtraContent _rightContent;
    platform::ui::ListViewPtr lstLinks;
    std::shared_ptr<platform::ui::ListView::Recycler> rowRecycler;
    std::shared_ptr<Links> linksProvider = std::make_shared<Links>();
    std::shared_ptr<platform::ui::AnchorLayoutData> linksLayoutData;
};

using NavigatorBreadcrumbPtr = std::shared_ptr<NavigatorBreadcrumb>;

}  // namespace shared::qorxScripts::ui::navigator
