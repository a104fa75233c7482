/*
 * Runs the update workflow between an ApplicationUpdater and the view that shows it. A check makes
 * the updater if there is none; its status event either releases it or leads to onUpdateAvailable,
 * which fills the banner or opens a dialog. Confirm, cancel and install events from the view go
 * back to the updater, and its progress, ready, shown and error events go to the view. The
 * applicationUpdater pointer is the shared state: it is null between workflows, so the handlers
 * test it before use.
 */
#include "shared/qorxScripts/updater/ApplicationUpdateManager.hpp"

#include "core/logging/Logger.hpp"
#include "platform/net/HttpTypes.hpp"
#include "platform/sys/AlertService.hpp"
#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/updater/ApplicationUpdateEvent.hpp"

namespace shared::qorxScripts::updater {

using core::logging::Logger;
using E = ApplicationUpdateEvent;
using N = IUpdateNotification;

// The view factories are looked up in the current SharedContext at the time of use, so they can be
// installed after a manager has been made.
UpdateNotificationViews& UpdateNotificationViews::installed() {
    return SharedContext::current().slot<UpdateNotificationViews>();
}

// The updater holds listeners bound to this manager, so they must be taken off before the manager
// goes away.
ApplicationUpdateManager::~ApplicationUpdateManager() { releaseApplicationUpdater(); }

// The banner is made on the first switch to compact mode and kept, with its listeners, when the
// mode is turned off, so switching back does not subscribe twice. Without a factory the mode still
// changes, and the code that uses the banner tests it for null.
bool ApplicationUpdateManager::setIsCompactNotification(bool v) {
    if (v == _isCompactNotification) return v;
    if (v && !_updateNotificationCompact) {
        if (auto& create = UpdateNotificationViews::installed().createBanner) _updateNotificationCompact = create();
        if (_updateNotificationCompact) {
            auto& banner = _updateNotificationCompact->events();
            banner.addEventListener(IUpdateNotificationCompact::INSTALL_ACCEPT, this,
                                    &ApplicationUpdateManager::onInstallAccept);
            banner.addEventListener(N::EVENT_UPDATE_CANCEL, this, &ApplicationUpdateManager::onUpdateCancelled);
            banner.addEventListener(N::EVENT_UPDATE_CONFIRM, this, &ApplicationUpdateManager::onUpdateConfirm);
        }
    }
    _isCompactNotification = v;
    return v;
}

void ApplicationUpdateManager::initializeUpdateCheck() {
    // An updater that is already there is used again with the settings it was given when it was
    // made.
    if (!applicationUpdater) initializeApplicationUpdater();
    if (updateCheckURL) Logger::info("Checking for updates at " + platform::net::urlForLog(*updateCheckURL));
    applicationUpdater->check();
}

void ApplicationUpdateManager::initializeApplicationUpdater() {
    // An earlier updater is cancelled and loses its listeners first, so two updaters never report
    // to this manager at once.
    releaseApplicationUpdater();
    applicationUpdater = std::make_shared<ApplicationUpdater>();
    applicationUpdater->currentVersion = currentVersion;
    applicationUpdater->updateCheckURL = updateCheckURL;
    // Read once, here: a later change of mode reaches only the next updater. In compact mode this
    // is false, and the installation waits for the banner's INSTALL_ACCEPT, which calls
    // startInstall.
    applicationUpdater->installOnceDownload = !_isCompactNotification;
    applicationUpdater->stallTimeout = stallTimeout;
    auto& u = *applicationUpdater;
    u.addEventListener(E::UPDATE_STATUS_AVAILABLE, this, &ApplicationUpdateManager::onUpdateStatusChange);
    u.addEventListener(E::UPDATE_ERROR, this, &ApplicationUpdateManager::onUpdateCheckError);
    u.addEventListener(E::DOWNLOAD_PROGRESS, this, &ApplicationUpdateManager::onDownloadProgress);
    u.addEventListener(E::DOWNLOAD_ERROR, this, &ApplicationUpdateManager::onDownloadProgressError);
    u.addEventListener(E::INSTALLER_READY, this, &ApplicationUpdateManager::onInstallerReady);
    u.addEventListener(E::INSTALLER_SHOWN, this, &ApplicationUpdateManager::onInstallerShown);
}

// Can be called repeatedly; without an updater it does nothing. The listeners added in
// initializeApplicationUpdater are removed one for one, so an event added there needs its
// counterpart here.
void ApplicationUpdateManager::releaseApplicationUpdater() {
    if (!applicationUpdater) return;
    auto& u = *applicationUpdater;
    u.removeEventListener(E::UPDATE_STATUS_AVAILABLE, this, &ApplicationUpdateManager::onUpdateStatusChange);
    u.removeEventListener(E::UPDATE_ERROR, this, &ApplicationUpdateManager::onUpdateCheckError);
    u.removeEventListener(E::DOWNLOAD_PROGRESS, this, &ApplicationUpdateManager::onDownloadProgress);
    u.removeEventListener(E::DOWNLOAD_ERROR, this, &ApplicationUpdateManager::onDownloadProgressError);
    u.removeEventListener(E::INSTALLER_READY, this, &ApplicationUpdateManager::onInstallerReady);
    u.removeEventListener(E::INSTALLER_SHOWN, this, &ApplicationUpdateManager::onInstallerShown);
    // Cancelling comes after the listeners are gone, so that nothing it raises can re-enter this
    // manager's handlers.
    u.cancelUpdate();
    // A release from inside one of the updater's own events must not destroy it under itself:
    // the last reference goes on the next turn of the frame loop.
    auto keep = std::move(applicationUpdater);
    // The posted function does nothing itself; its captured copy of the pointer is what keeps the
    // updater alive until then.
    platform::runtime::FrameLoop::instance().post([keep] {});
}

// Goes round the check: the update information is written straight into the updater and the offer
// opens the dialog, in compact mode too.
void ApplicationUpdateManager::downloadArbitraryInstaller(const std::string& url) {
    if (!applicationUpdater) initializeApplicationUpdater();
    applicationUpdater->updateInfo = UpdateInfo{url, "", "0.0.0"};
    onUpdateAvailable(true);
}

void ApplicationUpdateManager::onUpdateStatusChange(platform::runtime::Event& e) {
    lastCheckDate = Clock::now();
    const auto* update = dynamic_cast<const E*>(&e);
    // Only a true boolean counts as an offer. False, a value of another type or a plain event ends
    // the workflow. With an offer the updater is kept, because confirming needs it and its
    // updateInfo.
    if (update && update->value.isBool() && update->value.toBool()) {
        onUpdateAvailable();
    } else {
        releaseApplicationUpdater();
    }
}

// The user is shown nothing here, and lastCheckDate keeps the time of the last check that gave a
// status.
void ApplicationUpdateManager::onUpdateCheckError(platform::runtime::Event&) { releaseApplicationUpdater(); }

// Needs an updater that already has its updateInfo and otherwise returns without showing anything.
// Without a dialog factory, or when it gives null, the offer is not shown but the updater stays.
void ApplicationUpdateManager::onUpdateAvailable(bool isArbitraryDownload) {
    if (!applicationUpdater || !applicationUpdater->updateInfo) return;
    Logger::info("An update to version " + applicationUpdater->updateInfo->version + " is offered");
    if (_isCompactNotification && !isArbitraryDownload) {
        if (_updateNotificationCompact)
            _updateNotificationCompact->setUpdateVersion(applicationUpdater->updateInfo->version);
        return;
    }
    const auto& views = UpdateNotificationViews::installed();
    if (!views.createDialog) return;
    updateNotification = views.createDialog();
    if (!updateNotification) return;
    updateNotification->setIsArbitraryDownload(isArbitraryDownload);
    auto& d = updateNotification->events();
    // The listeners go on before the dialog is opened, so an event raised while it opens is not
    // missed. They are the same three that onUpdateClose takes off.
    d.addEventListener(N::EVENT_UPDATE_CANCEL, this, &ApplicationUpdateManager::onUpdateCancelled);
    d.addEventListener(N::EVENT_UPDATE_CONFIRM, this, &ApplicationUpdateManager::onUpdateConfirm);
    d.addEventListener(N::EVENT_CLOSE, this,
                       static_cast<void (ApplicationUpdateManager::*)(platform::runtime::Event&)>(
                           &ApplicationUpdateManager::onUpdateClose));
    if (views.openDialog) views.openDialog(updateNotification);
}

void ApplicationUpdateManager::onUpdateConfirm(platform::runtime::Event&) {
    if (applicationUpdater) applicationUpdater->downloadUpdate();
}

// In compact mode the updater survives the cancel, so the banner can confirm the same offer again.
// In dialog mode it is released, and the next check makes a new one.
void ApplicationUpdateManager::onUpdateCancelled(platform::runtime::Event&) {
    onUpdateClose();
    if (applicationUpdater) applicationUpdater->cancelUpdate();
    if (!_isCompactNotification) releaseApplicationUpdater();
}

void ApplicationUpdateManager::onUpdateClose(platform::runtime::Event&) { onUpdateClose(); }

void ApplicationUpdateManager::onUpdateClose() {
    if (_isCompactNotification || !updateNotification) return;
    // Moving the pointer out first makes the member null, so a close event raised during the
    // closing finds no dialog and returns. The local pointer keeps the dialog alive until
    // closeDialog is done.
    auto dialog = std::move(updateNotification);
    auto& d = dialog->events();
    d.removeEventListener(N::EVENT_UPDATE_CANCEL, this, &ApplicationUpdateManager::onUpdateCancelled);
    d.removeEventListener(N::EVENT_UPDATE_CONFIRM, this, &ApplicationUpdateManager::onUpdateConfirm);
    d.removeEventListener(N::EVENT_CLOSE, this,
                          static_cast<void (ApplicationUpdateManager::*)(platform::runtime::Event&)>(
                              &ApplicationUpdateManager::onUpdateClose));
    if (auto& close = UpdateNotificationViews::installed().closeDialog) close(dialog);
}

void ApplicationUpdateManager::onInstallAccept(platform::runtime::Event&) {
    if (applicationUpdater) applicationUpdater->startInstall();
}

// A value that is not a number is dropped, leaving the view at its last percentage.
void ApplicationUpdateManager::onDownloadProgress(platform::runtime::Event& e) {
    const auto* update = dynamic_cast<const E*>(&e);
    if (!update || !update->value.isNumber()) return;
    const double percent = update->value.toNumber();
    if (_isCompactNotification) {
        if (_updateNotificationCompact) _updateNotificationCompact->setProgressLoaded(percent);
    } else if (updateNotification) {
        updateNotification->setProgressLoaded(percent);
    }
}

// Only the banner is told; it then has an installer to offer, and accepting it arrives in
// onInstallAccept.
void ApplicationUpdateManager::onInstallerReady(platform::runtime::Event&) {
    if (_isCompactNotification && _updateNotificationCompact) _updateNotificationCompact->setIsInstallerReady(true);
}

void ApplicationUpdateManager::onInstallerShown(platform::runtime::Event&) {
    // The program keeps running after the folder was shown (the download was no system package,
    // or no installer opened it): the dialog has done its work, and the banner says where the
    // file is.
    if (_isCompactNotification && _updateNotificationCompact) _updateNotificationCompact->setIsInstallerShown(true);
    onUpdateClose();
    if (!_isCompactNotification) releaseApplicationUpdater();
}

// An event without a text still raises the alert, with an empty message. The text is copied out
// before the updater is released, and the release happens in both modes, so confirm and install do
// nothing until another updater is made.
void ApplicationUpdateManager::onDownloadProgressError(platform::runtime::Event& e) {
    const auto* update = dynamic_cast<const E*>(&e);
    const std::string text = update && update->value.isString() ? update->value.toString() : std::string();
    Logger::warning(text);
    platform::sys::AlertService::current()->show({"Error!", text, {"OK"}, {}});
    onUpdateClose();
    releaseApplicationUpdater();
}

}  // namespace shared::qorxScripts::updater
