/*
 * Switches between two folder pictures by a single flag. setOpened and initialize both finish in
 * showPicture, so the picture follows the flag whichever runs first.
 */
#include "views/renderers/FolderIcon.hpp"

#include "shared/views/Shown.hpp"

namespace views::renderers {

using platform::ui::AssetLoader;
using shared::views::setShown;

void FolderIcon::initialize() {
    LayoutGroup::initialize();
    setButtonMode(true);
    setUseHandCursor(true);
    auto closed = std::make_shared<AssetLoader>();
    closed->setSource("theme/images/folder_closed.png");
    auto open = std::make_shared<AssetLoader>();
    open->setSource("theme/images/folder_open.png");
    addChild(closed);
    addChild(open);
    _folderClosedIcon = closed;
    _folderOpenIcon = open;
    // Needed even if setOpened was never called: both pictures were added unhidden, and with the
    // flag still false this leaves only the closed one.
    showPicture();
}

bool FolderIcon::setOpened(bool v) {
    if (v == _opened) return _opened;
    _opened = v;
    showPicture();
    return _opened;
}

void FolderIcon::showPicture() {
    if (!_folderClosedIcon) return;
    setShown(_folderClosedIcon, !_opened);
    setShown(_folderOpenIcon, _opened);
}

}  // namespace views::renderers
