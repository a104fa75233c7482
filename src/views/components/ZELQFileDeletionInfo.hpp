#pragma once

#include <memory>

#include "platform/collections/IList.hpp"
#include "platform/ui/controls/ListView.hpp"
#include "shared/feathers/controls/TitleWindow.hpp"

namespace views::components {

// "Items Auto-cleaned": a modal window listing the list files the age clean-up removed, a row
// each with title and date. The opener sets `zelqs` before showing it; closing (the close
// button, Escape, Back) takes it off the pop-up layer. It reads and changes no store.
class ZELQFileDeletionInfo : public shared::feathers::controls::TitleWindow {
public:
    ZELQFileDeletionInfo();

    std::shared_ptr<platform::collections::IList> zelqs;
    std::shared_ptr<platform::ui::ListView::Recycler> lvRecycler;
    std::shared_ptr<platform::ui::ListView> listView;

    void onWindowCloseRequest(platform::runtime::Event&);

    std::string className() const override { return "ZELQFileDeletionInfo"; }

protected:
    void initialize() override;
    void update() override;
};

}  // namespace views::components
