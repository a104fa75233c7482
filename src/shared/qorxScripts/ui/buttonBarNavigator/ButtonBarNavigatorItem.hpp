#pragma once

#include <memory>
#include <string>

#include "shared/qorxScripts/ui/utils/SectionItem.hpp"

namespace shared::qorxScripts::ui::buttonBarNavigator {

class ButtonBarNavigator;

// One section of a button bar navigator: the text of its button and where its view comes from.
// The item keeps no view it made; the navigator asks for the view whenever the section is shown.
class ButtonBarNavigatorItem : public utils::SectionItem<ButtonBarNavigatorItem> {
public:
    ButtonBarNavigatorItem() = default;

    // A new T, made with no arguments, each time the view is asked for.
    template <class T>
    static std::shared_ptr<ButtonBarNavigatorItem> withClass() {
        auto item = std::make_shared<ButtonBarNavigatorItem>();
        item->viewClass = classOf<T>();
        return item;
    }
    static std::shared_ptr<ButtonBarNavigatorItem> withFunction(ViewFunction function);
    static std::shared_ptr<ButtonBarNavigatorItem> withDisplayObject(platform::display::DisplayObjectPtr view);

    // The ready view; else a new one of the type (when it is a display object); else the
    // function's result; else none.
    platform::display::DisplayObjectPtr getView(const ButtonBarNavigator* navigator) const;

    std::string className() const override { return "ButtonBarNavigatorItem"; }
};

using ButtonBarNavigatorItemPtr = std::shared_ptr<ButtonBarNavigatorItem>;

}  // namespace shared::qorxScripts::ui::buttonBarNavigator
