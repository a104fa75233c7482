#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/Event.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/controls/TreeView.hpp"
#include "qorxScripts/managers/KorvelConnectionManager.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"

namespace views::components {

// The firewall list's location tree: sites, their locations and their firewalls, with an
// "Adjust View" button over its top right corner that opens the Adjust View pop-up (expand all,
// collapse all, "Disconnected Only"). The screen binds `treeZELQ` to the connection collection's
// `treeCollection`; the tree never filters by itself: "Disconnected Only" goes to the state
// filter over the global bus. Each shown firewall row passes its record's changes to
// `onItemBeingUpdated`, so that the screen refreshes that row alone.
class ZELQTreeListView : public platform::ui::LayoutGroup {
public:
    static inline const std::string OPT_EXPAND_ALL = "Expand All";
    static inline const std::string OPT_COLLAPSE_ALL = "Collapse All";
    static inline const std::string OPT_DISCONNECT_ONLY = "Disconnected Only";

    ZELQTreeListView();

    // Open or close every site and every location. Nothing while no list is loaded or the inner
    // tree is not bound to the loaded list's tree yet (the screen binds it a moment after it
    // shows the tree).
    void expandAllTreeZELQ();
    void collapseAllTreeZELQ();

    static std::shared_ptr<platform::ui::Button> getZELQFilterButton();
    void onFilterPopup(platform::runtime::Event& event);
    void onFilterOption(shared::qorxScripts::events::GeneralEvent& event);
    void onTreeItemBeingUpdated(platform::runtime::Event& event);

    std::function<void(platform::runtime::Event&)> onItemBeingUpdated;
    std::shared_ptr<platform::ui::TreeView> treeZELQ;
    // The "Disconnected Only" switch; the screen keeps it equal to "state filter is Disconnected".
    bool isDisconnected = false;
    std::shared_ptr<platform::ui::TreeView::Recycler> treeZELQItemRendererRecycler;
    std::shared_ptr<qorxScripts::managers::KorvelConnectionManager> connectionsManager;

    std::string className() const override { return "ZELQTreeListView"; }

protected:
    void initialize() override;

private:
    void toggleAll(bool open);
};

}  // namespace views::components
