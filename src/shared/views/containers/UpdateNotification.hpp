#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Handle.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/HProgressBar.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "shared/feathers/controls/TitleWindow.hpp"
#include "shared/qorxScripts/updater/UpdateNotificationViews.hpp"

namespace shared::views::containers {

// The modal update dialog: "UPDATES" with "Yes" and "No", then the download's bar with "Cancel
// Download"; in the requested-download mode it starts downloading as soon as it is built. It says
// what follows a download: a system package opens in the package installer, which asks before it
// installs anything, and the program closes; for any other file its folder is opened. It only
// reports (EVENT_UPDATE_CONFIRM, EVENT_UPDATE_CANCEL); the update manager removes it.
class UpdateNotification : public feathers::controls::TitleWindow, public qorxScripts::updater::IUpdateNotification {
public:
    static inline const std::string CONFIRM_TEXT = "Do you want to download it?";
    static inline const std::string AFTER_DOWNLOAD_TEXT =
        "A system package then opens in your package installer, which asks you before it installs anything, "
        "and Korvel closes. For any other file its folder is opened.";
    static constexpr double AFTER_DOWNLOAD_WIDTH = 380;

    UpdateNotification();

    platform::runtime::EventDispatcher& events() override { return *this; }
    void setIsArbitraryDownload(bool v) override { isArbitraryDownload = v; }
    void setProgressLoaded(double v) override;
    double progressLoaded() const { return _progressLoaded; }
    double progressTotal() const { return _progressTotal; }
    double setProgressTotal(double v) { return _progressTotal = v; }

    void showArbitraryDownloadView();
    void onYesButtonClicked();
    void onCloseEvent(platform::runtime::Event&);
    void onCancelDownloadEvent(platform::runtime::Event&);

    bool isArbitraryDownload = false;
    platform::display::Handle<platform::ui::LayoutGroup> rootContainer;
    platform::display::Handle<platform::ui::Label> lblHeading;
    platform::display::Handle<platform::ui::Label> lblVersionInformation;
    platform::display::Handle<platform::ui::Label> lblConfirmMessage;
    platform::display::Handle<platform::ui::Label> lblAfterDownload;
    platform::display::Handle<platform::ui::LayoutGroup> yesNoContainer;
    platform::display::Handle<platform::ui::LayoutGroup> progressContainer;
    platform::display::Handle<platform::ui::HProgressBar> hProgressBar;
    platform::display::Handle<platform::ui::Button> btnYes;
    platform::display::Handle<platform::ui::Button> btnNo;
    platform::display::Handle<platform::ui::Button> btnCancelDownload;

    std::string className() const override { return "UpdateNotification"; }

protected:
    void initialize() override;
    void update() override;

private:
    void onYes(platform::runtime::Event&) { onYesButtonClicked(); }
    double _progressTotal = 100;
    double _progressLoaded = 0;
};

// The small banner of the header: "Update Available", then a dark strip that asks to download,
// shows the download with a cancel icon, and at last offers to install the download (a system
// package opens in the package installer and the program closes; for any other file its folder
// is shown); once the folder was shown it says that the file waits there, not installed.
class UpdateNotificationCompact : public platform::ui::LayoutGroup,
                                  public qorxScripts::updater::IUpdateNotificationCompact {
public:
    static inline const std::string INSTALLER_READY_TEXT = "Downloaded: Open it to install?";
    static inline const std::string INSTALL_TOOL_TIP =
        "A system package opens in your package installer, which asks before it installs anything, and Korvel "
        "closes; for any other file its folder is shown";
    static inline const std::string INSTALLER_SHOWN_TEXT = "Downloaded to its folder, not installed";

    UpdateNotificationCompact();

    platform::runtime::EventDispatcher& events() override { return *this; }
    void setUpdateVersion(std::optional<std::string> version) override;
    const std::optional<std::string>& updateVersion() const { return _updateVersion; }
    void setProgressLoaded(double v) override;
    void setIsInstallerReady(bool v) override;
    bool isInstallerReady() const { return _isInstallerReady; }
    void setIsInstallerShown(bool v) override;
    bool isInstallerShown() const { return _isInstallerShown; }
    double setProgressTotal(double v) { return _progressTotal = v; }

    // The progress strip's text for a percentage, halves rounded up.
    static std::string downloadingText(double percent);

    void onUpdateOpen();
    void onDownloadAccept();
    void onDownloadCancel();
    void onDownloadingCancel();
    void onDownloadCompletes();
    void onInstallAccept();

    platform::display::Handle<platform::ui::Button> btnUpdate;
    platform::display::Handle<platform::ui::LayoutGroup> containerDownloadConfirm;
    platform::display::Handle<platform::ui::LayoutGroup> containerDownloadProgress;
    platform::display::Handle<platform::ui::LayoutGroup> containerInstallConfirm;
    platform::display::Handle<platform::ui::Label> lblDownloadConfirm;
    platform::display::Handle<platform::ui::Label> lblDownloading;
    platform::display::Handle<platform::ui::HProgressBar> hProgress;
    // The icons of the strip on show, in order (for tests and the keyboard-less headless stage).
    std::vector<std::shared_ptr<platform::ui::UIControl>> stripIcons;

    std::string className() const override { return "UpdateNotificationCompact"; }

protected:
    void initialize() override;
    void update() override;

private:
    std::shared_ptr<platform::ui::LayoutGroup> generateDownloadConfirmation();
    std::shared_ptr<platform::ui::LayoutGroup> generateDownloadProgress();
    std::shared_ptr<platform::ui::LayoutGroup> generateInstallConfirmation();
    void takeOff(const platform::display::Handle<platform::ui::LayoutGroup>& strip);
    platform::display::Handle<platform::ui::LayoutGroup> addStrip(
        const std::shared_ptr<platform::ui::LayoutGroup>& strip);
    void showButton(bool on);
    std::optional<std::string> _updateVersion;
    bool _isInstallerReady = false;
    bool _isInstallerShown = false;
    double _progressTotal = 100;
    double _progressLoaded = 0;
};

// Installs both views, and the pop-up layer as the dialog's place, for the update manager.
void installUpdateNotificationViews();

}  // namespace shared::views::containers
