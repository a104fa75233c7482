#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/Handle.hpp"
#include "platform/runtime/Timer.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/HProgressBar.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "shared/qorxScripts/interfaces/IBusyOverlay.hpp"

namespace shared::views::containers {

// The small modal box shown over everything while a server request runs. With a time-out it
// shows a bar that advances a step a second, and "Cancel" when cancelable; once the time-out has
// passed it offers "Cancel" in any case, so that a request that never answers can be ended. With
// no time-out and a message it is the connection check: the message with "Skip" and "Cancel" for
// the callbacks given. Only the busy overlay host (GenericCoreControls) makes and removes it.
class BusyComponent : public platform::ui::LayoutGroup, public qorxScripts::interfaces::IBusyOverlay {
public:
    BusyComponent();

    int timeout() const { return _timeout; }
    int setTimeout(int v);
    bool isCancelable() const { return _isCancelable; }
    bool setIsCancelable(bool v);

    std::optional<std::string> ipTestingMessage;
    std::function<void()> cancelHandler;
    std::function<void()> skipHandler;

    // Ends the time-out and drops the callbacks; the box stays until its owner removes it.
    void stopTimerProgress();
    // Stops the time-out, takes the box off the pop-up layer and disposes its controls.
    void dispose() override;

    std::shared_ptr<platform::ui::HProgressBar> hProgress;
    platform::ui::ButtonPtr btnCancel;
    std::shared_ptr<platform::runtime::Timer> timeoutTimer;
    platform::display::Handle<platform::ui::LayoutGroup> normalBusyContainer;
    platform::display::Handle<platform::ui::LayoutGroup> ipTestingBusyContainer;
    platform::ui::LabelPtr lblIpTestingMessage;
    platform::ui::ButtonPtr btnIpTestSkip;
    platform::ui::ButtonPtr btnIpTestCancel;

    void onCancelRequest(platform::runtime::Event&);
    void onIpTestingSkip(platform::runtime::Event&);
    void onIpTestingCancel(platform::runtime::Event&);
    void onTimerTick(platform::runtime::Event&);
    void onTimerCompletes(platform::runtime::Event&);

    std::string className() const override { return "BusyComponent"; }

protected:
    void initialize() override;
    void update() override;

private:
    void showCancel();
    int _timeout = 0;
    bool _isCancelable = false;
    bool expired_ = false;
    bool disposed_ = false;
};

// Puts the busy overlay on screen for GenericCoreControls: a modal, centred pop-up over the
// top-level application.
class BusyOverlayHost : public qorxScripts::interfaces::IBusyOverlayHost {
public:
    std::shared_ptr<qorxScripts::interfaces::IBusyOverlay> show(
        const qorxScripts::interfaces::BusyOverlayOptions& options) override;
};

}  // namespace shared::views::containers
