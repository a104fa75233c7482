#include "platform/ui/core/UiContext.hpp"

#include "platform/runtime/LivePart.hpp"
#include "platform/text/TextLayout.hpp"
#include "platform/ui/controls/AssetLibrary.hpp"
#include "platform/ui/dragdrop/DragDrop.hpp"
#include "platform/ui/popups/PopUpManager.hpp"

namespace platform::ui {

using Live = runtime::LivePart<UiContext>;

UiContext::UiContext(Options options) : textEngine_(std::move(options.textLayoutEngine)) {
    // The display part first: when this claim is refused, it goes again as the members do.
    display_.emplace();
    Live::claim(*this, "A controls kit context is live already");
}

UiContext::UiContext() : UiContext(Options{}) {}

UiContext::UiContext(ProcessOwn) {}

UiContext::~UiContext() {
    if (!Live::isLive(*this)) return;
    // Both leave listeners on stages that outlive the part.
    if (drag_ && DragDropManager::isDragging()) DragDropManager::cancelDrag();
    if (popUps_) PopUpManager::removeAllPopUps();
    drag_.reset();
    popUps_.reset();
    themes_.reset();
    assets_.reset();
    textEngine_.reset();
    topLevel_.reset();
    display_.reset();
    Live::release(*this);
}

UiContext& UiContext::current() {
    return Live::currentOrLasting([] { return new UiContext(ProcessOwn{}); });
}

}  // namespace platform::ui
