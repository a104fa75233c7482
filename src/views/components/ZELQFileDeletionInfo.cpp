/*
 * Shows the removed list files in a borderless list that fills a titled window. The constructor
 * sets the title and the row recycler, initialize builds the list with that recycler, and update
 * hands over the files on a data refresh.
 */
#include "views/components/ZELQFileDeletionInfo.hpp"

#include "platform/ui/layout/AnchorLayout.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "views/components/ZELQDeletedItemRenderer.hpp"

namespace views::components {

using namespace platform::ui;

ZELQFileDeletionInfo::ZELQFileDeletionInfo() {
    setTitle("Items Auto-cleaned");
    setCloseEnabled(true);
    lvRecycler = ListView::Recycler::withClass<ZELQDeletedItemRenderer>();
}

void ZELQFileDeletionInfo::initialize() {
    TitleWindow::initialize();
    setLayout(std::make_shared<AnchorLayout>());
    listView = std::make_shared<ListView>();
    listView->setVariant(ListView::VARIANT_BORDERLESS);
    listView->setLayoutData(AnchorLayoutData::fill());
    listView->setItemRendererRecycler(lvRecycler);
    addChild(listView);
    addEventListener(platform::runtime::Event::CLOSE, this, &ZELQFileDeletionInfo::onWindowCloseRequest);
}

void ZELQFileDeletionInfo::update() {
    // The list is checked because it exists only after initialize; replacing zelqs later needs
    // another data invalidation to show.
    if (isInvalid(InvalidationFlag::Data) && listView) listView->setDataProvider(zelqs);
    TitleWindow::update();
}

void ZELQFileDeletionInfo::onWindowCloseRequest(platform::runtime::Event&) {
    PopUpManager::removePopUp(sharedAs<ZELQFileDeletionInfo>());
}

}  // namespace views::components
