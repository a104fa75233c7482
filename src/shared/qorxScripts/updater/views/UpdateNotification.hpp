#pragma once

#include <memory>
#include <string>

#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/HProgressBar.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "shared/feathers/controls/TitleWindow.hpp"
#include "shared/qorxScripts/updater/UpdateNotificationViews.hpp"

namespace shared::qorxScripts::updater::views {

// The modal update dialog: the offer with "Yes" and "No", then, once confirmed, the download's
// progress with "Cancel Download". It says that the package is only saved and its folder shown,
// never installed by the program. Its owner removes it.
class UpdateNotification : public feathers::controls::TitleWindow, public IUpdateNotification {
public:
    static inline const std::string OFFER_TEXT =
        "A newer version of Korvel is available. Do you want to download it now?";
    static inline const std::string SAFETY_TEXT =
        "Korvel saves the package in a new folder and opens that folder for you. It never installs or "
        "runs what it downloads, and it keeps running.";

    UpdateNotification();

    platform::runtime::EventDispatcher& events() override { return *this; }
    void setIsArbitraryDownload(bool v) override;
    bool isArbitraryDownload() const { return _isArbitraryDownload; }
    void setProgressLoaded(double percent) override;
    double progressLoaded() const { return _progressLoaded; }
    bool isDownloading() const { return _isDownloading; }

    platform::ui::LabelPtr lblMessage;
    platform::ui::LabelPtr lblSafety;
    platform::ui::ButtonPtr btnYes;
    platform::ui::ButtonPtr btnNo;
    platform::ui::ButtonPtr btnCancelDownload;
    std::shared_ptr<platform::ui::HProgressBar> progressBar;

    std::string className() const override { return "UpdateNotification"; }

protected:
    void initialize() override;
    void update() override;

private:
    void onYes(platform::runtime::Event&);
    void onNo(platform::runtime::Event&);
    std::shared_ptr<platform::ui::LayoutGroup> offerRow_, progressRow_;
    bool _isArbitraryDownload = false;
    bool _isDownloading = false;
    double _progressLoaded = 0;
};

// The compact banner of the header: "Update to x.y.z", then the progress with "Cancel Download",
// then "Show Download" once the package is saved. Declining before a download only hides it.
class UpdateNotificationCompact : public platform::ui::LayoutGroup, public IUpdateNotificationCompact {
public:
    UpdateNotificationCompact();

    platform::runtime::EventDispatcher& events() override { return *this; }
    void setUpdateVersion(std::optional<std::string> version) override;
    const std::optional<std::string>& updateVersion() const { return _updateVersion; }
    void setProgressLoaded(double percent) override;
    void setIsInstallerReady(bool v) override;
    bool isInstallerReady() const { return _isInstallerReady; }

    platform::ui::ButtonPtr btnUpdate;
    platform::ui::ButtonPtr btnDismiss;
    platform::ui::ButtonPtr btnCancelDownload;
    platform::ui::ButtonPtr btnShowDownload;
    platform::ui::LabelPtr lblSaved;
    std::shared_ptr<platform::ui::HProgressBar> progressBar;

    std::string className() const override { return "UpdateNotificationCompact"; }

protected:
    void initialize() override;
    void update() override;

private:
    enum class Stage { Hidden, Offer, Downloading, Ready };
    void show(Stage stage);
    Stage stage_ = Stage::Hidden;
    std::optional<std::string> _updateVersion;
    bool _isInstallerReady = false;
    double _progressLoaded = 0;
};

// Installs the two views (and the pop-up manager as the dialog's place) for the update manager.
void installUpdateNotificationViews();

}  // namespace shared::qorxScripts::updater::views
