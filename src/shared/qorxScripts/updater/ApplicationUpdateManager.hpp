#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Object.hpp"
#include "shared/qorxScripts/updater/ApplicationUpdater.hpp"
#include "shared/qorxScripts/updater/UpdateNotificationViews.hpp"

namespace shared::qorxScripts::updater {

// The update workflow the user sees: a check through an updater made on demand, the offer in the
// compact banner (the product's mode) or in the modal dialog, the user's confirm, cancel and
// "show the download" choices passed back, the download's progress, and an "Error!" alert when
// the download fails.
class ApplicationUpdateManager : public platform::runtime::Object {
public:
    using Clock = std::chrono::system_clock;

    ApplicationUpdateManager() = default;
    ~ApplicationUpdateManager() override;

    std::optional<std::string> updateCheckURL;
    std::string currentVersion;
    // When the last check ended with a status (not with an error).
    std::optional<Clock::time_point> lastCheckDate;

    bool isCompactNotification() const { return _isCompactNotification; }
    bool setIsCompactNotification(bool v);
    const std::shared_ptr<IUpdateNotificationCompact>& updateNotificationCompact() const {
        return _updateNotificationCompact;
    }

    std::shared_ptr<IUpdateNotification> updateNotification;
    ApplicationUpdaterPtr applicationUpdater;
    // Copied into every updater; tests shorten it.
    std::chrono::milliseconds stallTimeout = ApplicationUpdater::DEFAULT_STALL_TIMEOUT;

    void initializeUpdateCheck();
    void initializeApplicationUpdater();
    void releaseApplicationUpdater();
    void downloadArbitraryInstaller(const std::string& url);
    void onUpdateAvailable(bool isArbitraryDownload = false);

    void onUpdateStatusChange(platform::runtime::Event& e);
    void onUpdateCheckError(platform::runtime::Event& e);
    void onDownloadProgress(platform::runtime::Event& e);
    void onDownloadProgressError(platform::runtime::Event& e);
    void onUpdateClose(platform::runtime::Event& e);
    void onUpdateClose();
    void onInstallerReady(platform::runtime::Event& e);
    void onInstallerShown(platform::runtime::Event& e);
    void onUpdateCancelled(platform::runtime::Event& e);
    void onUpdateConfirm(platform::runtime::Event& e);
    void onInstallAccept(platform::runtime::Event& e);

    std::string className() const override { return "ApplicationUpdateManager"; }

private:
    bool _isCompactNotification = false;
    std::shared_ptr<IUpdateNotificationCompact> _updateNotificationCompact;
};

using ApplicationUpdateManagerPtr = std::shared_ptr<ApplicationUpdateManager>;

}  // namespace shared::qorxScripts::updater
