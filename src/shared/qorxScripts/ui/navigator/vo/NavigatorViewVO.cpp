/*
 * Works out a screen's identifier when asked: the view's own if it is an INavigatorView, else the
 * written one, which may be unset.
 */
#include "shared/qorxScripts/ui/navigator/vo/NavigatorViewVO.hpp"

#include "shared/qorxScripts/ui/navigator/interfaces/INavigatorView.hpp"

namespace shared::qorxScripts::ui::navigator::vo {

std::optional<std::string> NavigatorViewVO::viewID() const {
    if (auto* view = dynamic_cast<const interfaces::INavigatorView*>(viewWithDisplayObject.get()))
        return view->viewID();
    return _viewID;
}

}  // namespace shared::qorxScripts::ui::navigator::vo
