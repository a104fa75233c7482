/*
 * Fills a table of three functions and hands it to SharedQorxUtils, which can then make and remove
 * controls through plain object pointers. The functions capture nothing, so they stay valid after
 * the installing call returns. Until that call has run, this table is not in place.
 */
#include "shared/qorxScripts/ui/utils/SharedQorxUtilsDisplay.hpp"

#include <chrono>
#include <memory>

#include "platform/ui/controls/ScrollContainer.hpp"
#include "platform/ui/layout/AnchorLayout.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "shared/qorxScripts/ui/utils/BusyState.hpp"
#include "shared/qorxScripts/utils/SharedQorxUtils.hpp"

namespace shared::qorxScripts::ui::utils {

namespace pui = platform::ui;
using qorxScripts::utils::SharedQorxUtils;

void installSharedQorxUtilsDisplay() {
    SharedQorxUtils::Display display;
    display.formSizedContainer = [](bool autoHideScrollBars) -> SharedQorxUtils::ObjectPtr {
        auto container = std::make_shared<pui::ScrollContainer>();
        container->setAutoHideScrollBars(autoHideScrollBars);
        auto layout = std::make_shared<pui::VerticalLayout>();
        layout->setHorizontalAlign(pui::HorizontalAlign::Center);
        layout->setVerticalAlign(pui::VerticalAlign::Top);
        layout->setPaddingTop(20);
        layout->setPaddingRight(28);
        layout->setPaddingBottom(28);
        layout->setPaddingLeft(28);
        layout->setGap(10);
        container->setLayout(layout);
        return container;
    };
    // Returns the overlay as the handle that removeBusyOverlay later needs, or null, with nothing
    // created, when the container cannot hold children. The time-out is a plain number of seconds,
    // so 1.5 means a second and a half.
    display.addBusyOverlay = [](const SharedQorxUtils::ObjectPtr& container, double timeoutSeconds,
                                bool cancelable) -> SharedQorxUtils::ObjectPtr {
        auto parent = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(container);
        if (!parent) return nullptr;
        auto overlay = std::make_shared<BusyState>();
        overlay->setIsCancelable(cancelable);
        overlay->setTimeout(BusyState::Seconds(timeoutSeconds));
        overlay->setLayoutData(pui::AnchorLayoutData::fill());
        parent->addChild(overlay);
        return overlay;
    };
    // Null or unsuitable objects fail the casts and are ignored. A second removal of the same
    // overlay does nothing either, since the container is no longer its parent.
    display.removeBusyOverlay = [](const SharedQorxUtils::ObjectPtr& container,
                                   const SharedQorxUtils::ObjectPtr& overlay) {
        auto parent = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(container);
        auto child = std::dynamic_pointer_cast<platform::display::DisplayObject>(overlay);
        // Only the container the overlay went into can give it back.
        if (parent && child && child->parent() == parent) parent->removeChild(child);
    };
    // The table is moved away here, so its functions have to be assigned before this call.
    SharedQorxUtils::installDisplay(std::move(display));
}

}  // namespace shared::qorxScripts::ui::utils
