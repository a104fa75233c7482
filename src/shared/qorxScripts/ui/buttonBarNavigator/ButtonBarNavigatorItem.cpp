/*
 * Builds section items that each hold a source for their view, and resolves that source when the
 * view is requested.
 */
#include "shared/qorxScripts/ui/buttonBarNavigator/ButtonBarNavigatorItem.hpp"

namespace shared::qorxScripts::ui::buttonBarNavigator {

std::shared_ptr<ButtonBarNavigatorItem> ButtonBarNavigatorItem::withFunction(ViewFunction function) {
    auto item = std::make_shared<ButtonBarNavigatorItem>();
    item->viewFunction = std::move(function);
    return item;
}

std::shared_ptr<ButtonBarNavigatorItem> ButtonBarNavigatorItem::withDisplayObject(
    platform::display::DisplayObjectPtr view) {
    auto item = std::make_shared<ButtonBarNavigatorItem>();
    item->viewInstance = std::move(view);
    return item;
}

platform::display::DisplayObjectPtr ButtonBarNavigatorItem::getView(const ButtonBarNavigator*) const {
    // A ready view is the same object on each call, whereas the function below runs anew each
    // time.
    if (viewInstance) return viewInstance;
    // A null here isn't final: the function gets its turn next.
    if (auto view = makeOfClass()) return view;
    if (viewFunction) return viewFunction();
    return nullptr;
}

}  // namespace shared::qorxScripts::ui::buttonBarNavigator
