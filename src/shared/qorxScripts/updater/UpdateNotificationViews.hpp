#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/EventDispatcher.hpp"

namespace shared::qorxScripts::updater {

// What the update manager drives of the modal update dialog. The dialog raises
// EVENT_UPDATE_CONFIRM ("Yes"), EVENT_UPDATE_CANCEL ("No", "Cancel Download") and never closes
// itself: its owner takes it off the screen.
class IUpdateNotification {
public:
    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_UPDATE_CONFIRM{
        "event-update-notification-confirmed"};
    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_UPDATE_CANCEL{
        "event-update-cancel"};
    static inline const platform::runtime::EventType<platform::runtime::Event> EVENT_CLOSE{
        "event-close-update-notification"};

    virtual ~IUpdateNotification() = default;
    virtual platform::runtime::EventDispatcher& events() = 0;
    virtual void setIsArbitraryDownload(bool v) = 0;
    virtual void setProgressLoaded(double percent) = 0;
};

// What the manager drives of the compact banner in the header. It raises the dialog's confirm
// and cancel types and INSTALL_ACCEPT when the user asks for the downloaded package (whose folder
// is then shown: nothing is installed).
class IUpdateNotificationCompact {
public:
    static inline const platform::runtime::EventType<platform::runtime::Event> INSTALL_ACCEPT{"event-install-accept"};

    virtual ~IUpdateNotificationCompact() = default;
    virtual platform::runtime::EventDispatcher& events() = 0;
    virtual void setUpdateVersion(std::optional<std::string> version) = 0;
    virtual void setProgressLoaded(double percent) = 0;
    virtual void setIsInstallerReady(bool v) = 0;
    // The package's folder was shown to the user (or named in an alert when it could not be).
    virtual void setIsInstallerShown(bool v) = 0;
};

// How the manager makes and shows its views; the application shell installs the real ones.
// Without them (headless), the manager runs its workflow and shows nothing.
struct UpdateNotificationViews {
    std::function<std::shared_ptr<IUpdateNotification>()> createDialog;
    std::function<std::shared_ptr<IUpdateNotificationCompact>()> createBanner;
    // A modal, centred pop-up over the top-level application, and its removal.
    std::function<void(const std::shared_ptr<IUpdateNotification>&)> openDialog;
    std::function<void(const std::shared_ptr<IUpdateNotification>&)> closeDialog;

    static UpdateNotificationViews& installed();
};

}  // namespace shared::qorxScripts::updater
