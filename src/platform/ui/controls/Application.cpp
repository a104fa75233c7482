/*
 * Ties the services a stage needs to the time its root control spends on that stage. Being added
 * installs the focus manager, claims the context's top-level slot and creates the tooltip and
 * alert services; being removed, or destroyed, gives them up through one shared release routine.
 */
#include "platform/ui/controls/Application.hpp"

#include "platform/display/Stage.hpp"
#include "platform/sys/AlertService.hpp"
#include "platform/ui/core/UiContext.hpp"
#include "platform/ui/focus/FocusManager.hpp"
#include "platform/ui/popups/AlertPopUpService.hpp"
#include "platform/ui/popups/ToolTipManager.hpp"

namespace platform::ui {

namespace {
std::weak_ptr<Application>& topLevel() { return UiContext::current().topLevelApplication(); }
}  // namespace

Application::Application() {
    setAutoSizeMode(AutoSizeMode::Stage);
    setFocusEnabled(false);
    addEventListener(runtime::Event::ADDED_TO_STAGE, this, &Application::onAddedToStage);
    addEventListener(runtime::Event::REMOVED_FROM_STAGE, this, &Application::onRemovedFromStage);
}

Application::~Application() { releaseStageServices(); }

std::shared_ptr<Application> Application::topLevelApplication() {
    auto a = topLevel().lock();
    // A registered root that has no stage counts as none.
    return a && a->stage() ? a : nullptr;
}

void Application::onAddedToStage(runtime::Event&) {
    auto s = stage();
    if (!s) return;
    focusManager_ = FocusManager::install(s);
    // The slot holds a weak pointer, so it does not keep the root alive, and a later root simply
    // replaces this one.
    topLevel() = sharedAs<Application>();
    if (!toolTips_) toolTips_ = std::make_shared<ToolTipManager>(s);
    if (!alerts_) {
        alerts_ = std::make_shared<AlertPopUpService>();
        sys::AlertService::install(alerts_);
    }
}

void Application::onRemovedFromStage(runtime::Event&) {
    releaseStageServices();
}

// Can run twice, on removal and again on destruction: each pointer is reset after use, so the
// second run finds nothing to dispose.
void Application::releaseStageServices() {
    if (focusManager_) focusManager_->dispose();
    focusManager_.reset();
    if (toolTips_) toolTips_->dispose();
    toolTips_.reset();
    // Alerts of code without windows go back to the headless service, unless another root took over.
    if (alerts_ && sys::AlertService::current() == alerts_) sys::AlertService::install(nullptr);
    alerts_.reset();
    // Another root may have claimed the slot since; its entry must stay.
    if (topLevel().lock().get() == this) topLevel().reset();
}

}  // namespace platform::ui
