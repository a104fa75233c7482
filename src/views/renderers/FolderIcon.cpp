#include "views/renderers/FolderIcon.hpp"

#include "shared/views/Shown.hpp"

namespace views::renderers {

using platform::ui::AssetLoader;
using shared::views::setShown;

void FolderIcon::initialize() {
    LayoutGroup::initialize();
    setButtonMode(true);
    setUseHandCursor(true);
    _folderClosedIcon = std::make_shared<AssetLoader>();
    _folderClosedIcon->setSource("theme/images/folder_closed.png");
    _folderOpenIcon = std::make_shared<AssetLoader>();
    _folderOpenIcon->setSource("theme/images/folder_open.png");
    addChild(_folderClosedIcon);
    addChild(_folderOpenIcon);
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
