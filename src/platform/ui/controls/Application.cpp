#include "platform/ui/controls/Application.hpp"

#include "platform/display/Stage.hpp"
#include "platform/ui/focus/FocusManager.hpp"

namespace platform::ui {

namespace {
std::weak_ptr<Application>& topLevel() {
    static std::weak_ptr<Application> a;
    return a;
}
}  // namespace

Application::Application() {
    setAutoSizeMode(AutoSizeMode::Stage);
    setFocusEnabled(false);
    addEventListener(runtime::Event::ADDED_TO_STAGE, this, &Application::onAddedToStage);
    addEventListener(runtime::Event::REMOVED_FROM_STAGE, this, &Application::onRemovedFromStage);
}

Application::~Application() {
    if (focusManager_) focusManager_->dispose();
}

std::shared_ptr<Application> Application::topLevelApplication() {
    auto a = topLevel().lock();
    return a && a->stage() ? a : nullptr;
}

void Application::onAddedToStage(runtime::Event&) {
    auto s = stage();
    if (!s) return;
    focusManager_ = FocusManager::install(s);
    topLevel() = sharedAs<Application>();
}

void Application::onRemovedFromStage(runtime::Event&) {
    if (focusManager_) focusManager_->dispose();
    focusManager_.reset();
    if (topLevel().lock().get() == this) topLevel().reset();
}

}  // namespace platform::ui
