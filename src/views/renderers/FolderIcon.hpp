#pragma once

#include <memory>
#include <string>

#include "platform/display/Handle.hpp"
#include "platform/ui/controls/AssetLoader.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"

namespace views::renderers {

// A closed or open folder, both pictures loaded once and one shown. `setOpened` may come before
// the control is built (its row updates before the children validate): the picture then follows
// once it is.
class FolderIcon : public platform::ui::LayoutGroup {
public:
    bool opened() const { return _opened; }
    bool setOpened(bool v);

    platform::display::Handle<platform::ui::AssetLoader> _folderClosedIcon;
    platform::display::Handle<platform::ui::AssetLoader> _folderOpenIcon;

    std::string className() const override { return "FolderIcon"; }

protected:
    void initialize() override;

private:
    void showPicture();
    bool _opened = false;
};

}  // namespace views::renderers
