#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Event.hpp"
#include "platform/runtime/Object.hpp"
#include "platform/runtime/Value.hpp"
#include "platform/ui/core/UIControl.hpp"

namespace shared::qorxScripts::ui::navigator::vo {

// Describes one screen for a navigator: its identifier and title, the view itself, the handlers
// to attach to the view while it is stacked, data to write into it, and whether its tab may be
// closed. A plain record filled field by field and shared by reference, never copied.
class NavigatorViewVO : public platform::runtime::Object {
public:
    using ViewFactory = std::function<platform::ui::UIControlPtr()>;
    using Listener = std::function<void(platform::runtime::Event&)>;

    // Shown by the breadcrumb and announced when the screen comes on top.
    std::optional<std::string> viewTitle;
    // Ways the view could be made; no navigator reads them.
    ViewFactory viewWithClass;
    ViewFactory viewWithFunction;
    // The view the navigator shows; a push needs one. An owner: it is made before it is shown.
    platform::ui::UIControlPtr viewWithDisplayObject;
    // Event type to handler, attached to the view while it is on the stack.
    std::map<std::string, Listener> viewListeners;
    // Member name to value, written into the view when it is pushed (through its data table).
    platform::runtime::ValueMap viewData;

    // The view's own identifier when the view is a navigator view, whatever was written; the
    // written one otherwise.
    std::optional<std::string> viewID() const;
    const std::optional<std::string>& setViewID(std::optional<std::string> v) {
        _viewID = std::move(v);
        return _viewID;
    }
    // What was written, also when the view's own identifier wins.
    const std::optional<std::string>& writtenViewID() const { return _viewID; }

    bool isNativeTabCloseable() const { return _isNativeTabCloseable; }
    bool setIsNativeTabCloseable(bool v) { return _isNativeTabCloseable = v; }

    std::string className() const override { return "NavigatorViewVO"; }

private:
    std::optional<std::string> _viewID;
    bool _isNativeTabCloseable = true;
};

using NavigatorViewVOPtr = std::shared_ptr<NavigatorViewVO>;

}  // namespace shared::qorxScripts::ui::navigator::vo
