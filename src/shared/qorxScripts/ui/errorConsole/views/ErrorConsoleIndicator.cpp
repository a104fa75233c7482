/*
 * Turns console entries into a footer icon and a log popup. The installed handler brings each
 * report to the main thread, where showError refreshes the open popup, or marks the existing icon
 * unseen, or else creates the icon and sends it to the footer as an event. A click marks the icon
 * seen and opens the popup; closing the popup drops it, so the next error marks the icon again.
 * These steps share one State without a lock and therefore depend on running on the main thread.
 */
#include "shared/qorxScripts/ui/errorConsole/views/ErrorConsoleIndicator.hpp"

#include <exception>

#include "core/logging/Logger.hpp"
#include "platform/display/MouseEvent.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "platform/runtime/MainThread.hpp"
#include "platform/ui/controls/Application.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/events/ApplicationFooterEvent.hpp"
#include "shared/qorxScripts/events/GlobalEventDispatcher.hpp"
#include "shared/qorxScripts/ui/errorConsole/ErrorConsole.hpp"

namespace shared::qorxScripts::ui::errorConsole::views {

using platform::ui::PopUpManager;

namespace {

struct State {
    std::shared_ptr<platform::ui::AssetLoader> btnError;
    ErrorLogPopupPtr errorLogWindow;
    platform::runtime::ListenerToken indicatorClick{};
    platform::runtime::ListenerToken popupClose{};
};

State& state() { return SharedContext::current().slot<State>(); }

}  // namespace

void ErrorConsoleIndicator::install() {
    // The text passed in is ignored: showError reads the log when it runs, so a posted call also
    // shows entries that arrived in the meantime.
    ErrorConsole::setShowHandler([](const std::string&) {
        if (platform::runtime::isMainThread()) showError();
        else platform::runtime::FrameLoop::instance().post([] { showError(); });
    });
}

void ErrorConsoleIndicator::showError() {
    auto& s = state();
    try {
        if (s.errorLogWindow) {
            s.errorLogWindow->setErrorLogInfo(ErrorConsole::log());
            return;
        }
        if (s.btnError) {
            s.btnError->setSource(ICON_UNSEEN);
            return;
        }
        // Until there is an application no icon is made. The entry still waits in the log, and the
        // next error after that creates the icon.
        if (!platform::ui::Application::topLevelApplication()) return;
        s.btnError = std::make_shared<platform::ui::AssetLoader>(ICON_UNSEEN);
        s.btnError->setButtonMode(true);
        s.btnError->setUseHandCursor(true);
        s.btnError->setDoubleClickEnabled(false);
        s.btnError->setToolTip("Error Log");
        s.indicatorClick = s.btnError->addEventListener(platform::display::MouseEvent::CLICK, &onShowErrorRequest);
        events::GlobalEventDispatcher::getInstance()->dispatchEvent(std::make_shared<events::ApplicationFooterEvent>(
            events::ApplicationFooterEvent::SET_RIGHT_ITEM, s.btnError));
    } catch (const std::exception& e) {
        // ErrorConsole::error would call the handler, and through it showError, again.
        core::logging::Logger::error(std::string("ErrorConsole.showError failed to render the error indicator: ") +
                                     e.what());
    }
}

void ErrorConsoleIndicator::onShowErrorRequest(platform::runtime::Event&) {
    auto& s = state();
    if (s.btnError) s.btnError->setSource(ICON_SEEN);
    // One popup at a time: with one open, the click has only changed the icon.
    if (s.errorLogWindow) return;
    s.errorLogWindow = std::make_shared<ErrorLogPopup>();
    s.errorLogWindow->setErrorLogInfo(ErrorConsole::log());
    s.errorLogWindow->setTitle("Error Log");
    s.popupClose = s.errorLogWindow->addEventListener(platform::runtime::Event::CLOSE, &onChangeLogClosed);
    PopUpManager::addPopUp(s.errorLogWindow, platform::ui::Application::topLevelApplication(), false, true);
}

void ErrorConsoleIndicator::onChangeLogClosed(platform::runtime::Event&) {
    auto& s = state();
    // Moving the pointer out below empties the state, so a repeated close event ends here and the
    // next click builds a new popup.
    if (!s.errorLogWindow) return;
    // The close event is still being dispatched on the popup: keep it alive until it returns.
    auto popup = std::move(s.errorLogWindow);
    popup->removeEventListener(s.popupClose);
    PopUpManager::removePopUp(popup);
    // The task does nothing itself; its captured pointer holds the popup until the frame loop
    // drops the task.
    platform::runtime::FrameLoop::instance().post([popup] {});
}

const std::shared_ptr<platform::ui::AssetLoader>& ErrorConsoleIndicator::btnError() { return state().btnError; }
const ErrorLogPopupPtr& ErrorConsoleIndicator::errorLogWindow() { return state().errorLogWindow; }

void ErrorConsoleIndicator::resetForTests() {
    // Removed first, so that an error reported during the teardown doesn't bring up a new icon.
    ErrorConsole::setShowHandler(nullptr);
    auto& s = state();
    if (s.errorLogWindow) PopUpManager::removePopUp(s.errorLogWindow);
    s = State{};
}

}  // namespace shared::qorxScripts::ui::errorConsole::views
