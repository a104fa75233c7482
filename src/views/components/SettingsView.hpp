#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/collections/ArrayCollection.hpp"
#include "platform/display/Handle.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/Form.hpp"
#include "platform/ui/controls/FormItem.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/NumericStepper.hpp"
#include "platform/ui/controls/PopUpDatePicker.hpp"
#include "platform/ui/controls/PopUpListView.hpp"
#include "platform/ui/controls/ToggleButton.hpp"
#include "qorxScripts/managers/ZELQUpdater.hpp"
#include "qorxScripts/utils/StartAtLogin.hpp"
#include "shared/feathers/controls/TitleWindow.hpp"
#include "system/network/Network.hpp"
#include "views/components/SettingsPresenter.hpp"

namespace views::components {

// The list updater's preferences window ("ZELQ Updater Preferences"): the fields of the one
// preferences record in labelled rows, written back and applied only by "Save Preferences";
// closing discards every edit. Start at Login, the two "Open" buttons and "Check Updater Log" act
// at once. The bind-address list offers the machine's own IPv4 addresses. Which option a row shows
// and what a save writes are decided by SettingsPresenter; the window builds and reads the controls.
class SettingsView : public shared::feathers::controls::TitleWindow {
public:
    using Date = std::chrono::system_clock::time_point;
    using Texts = platform::collections::ArrayCollection<std::string>;

    static inline const std::string TITLE = "ZELQ Updater Preferences";
    static inline const std::string SELECT_IP_TEXT = "Select an IP to bind";
    static inline const std::string& NEVER_TEXT = SettingsPresenter::NEVER_TEXT;
    static inline const std::string NO_LOG_TEXT = "No Log File Present.";
    static inline const std::string NO_SAVED_AUTH_TEXT =
        "No saved password. You may set a password in Load List > Check for Update";
    static inline const std::vector<std::string>& UPDATE_INTERVALS = SettingsPresenter::UPDATE_INTERVALS;
    using IPCheckOption = SettingsPresenter::IPCheckOption;
    static inline const std::vector<IPCheckOption>& IP_CHECK_INTERVALS = SettingsPresenter::IP_CHECK_INTERVALS;

    // Where the local addresses come from; tests replace it.
    static std::function<korvel::system::network::RawInterfaceList()>& addressLister();
    static std::vector<std::string> bindAddressesFrom(const korvel::system::network::RawInterfaceList& list) {
        return SettingsPresenter::bindAddressesFrom(list);
    }
    static std::string lastUpdatedText(Date date) { return SettingsPresenter::lastUpdatedText(date); }

    // A new window at 80% of the application's size, as a modal, centred pop-up.
    static void openSettings();
    // Makes openSettings the IP change log's way to the settings.
    static void installOpenSettingsHandler();

    SettingsView();

    std::shared_ptr<qorxScripts::managers::ZELQUpdater> zelqUpdater;
    std::shared_ptr<qorxScripts::utils::StartAtLogin> startAtLoginUtil;
    std::shared_ptr<Texts> ipsToBind;
    std::optional<std::string> autoUpdateValue;

    // The controls are the form's children for the window's whole life: the members name them.
    platform::display::Handle<platform::ui::Form> form;
    platform::display::Handle<platform::ui::PopUpListView> ddlClean;
    platform::display::Handle<platform::ui::Check> cbDebugColumn;
    platform::display::Handle<platform::ui::Button> btnOpenDebugFolder;
    platform::display::Handle<platform::ui::Button> btnOpenAppLogFolder;
    platform::display::Handle<platform::ui::Label> lblNoLogFileMessage;
    platform::display::Handle<platform::ui::Label> lblLastUpdatedOn;
    platform::display::Handle<platform::ui::PopUpListView> ddlCheckUpdateEvery;
    platform::display::Handle<platform::ui::Label> lblNoSavedAuthMessage;
    platform::display::Handle<platform::ui::Check> cbNeedManualUpdate;
    platform::display::Handle<platform::ui::FormItem> manualUpdateDateItem;
    platform::display::Handle<platform::ui::PopUpDatePicker> dfManualUpdate;
    platform::display::Handle<platform::ui::PopUpListView> ddlPingFrequency;
    platform::display::Handle<platform::ui::Check> cbEnablePing;
    platform::display::Handle<platform::ui::NumericStepper> nsPingFailSeconds;
    platform::display::Handle<platform::ui::PopUpListView> ddlDefaultIPCheckInterval;
    platform::display::Handle<platform::ui::Check> cbReconnectOnIPChange;
    platform::display::Handle<platform::ui::PopUpListView> cmbIP2Bind;
    platform::display::Handle<platform::ui::Check> cbPreventSystemSleep;
    platform::display::Handle<platform::ui::Check> cbStartAtLogin;
    platform::display::Handle<platform::ui::Button> btnSave;
    platform::display::Handle<platform::ui::Button> btnCheckUpdaterLog;
    bool hasPingRows = false;

    void retrieveNetworkInterfaces();
    void showNoLogMessage(bool show);

    void onFormSubmit(platform::runtime::Event&);
    void onWindowCloseRequest(platform::runtime::Event&);
    void onCheckZELQFileSys(platform::runtime::Event&);
    void onSavedLoginRead(platform::runtime::Event&);
    void onStartAtLoginChange(platform::runtime::Event&);
    void onOnManualUpdateRequest(platform::runtime::Event&);
    void onDisablePing(platform::runtime::Event&);
    void onOpenDebugFolder(platform::runtime::Event&);
    void onOpenAppLogFolder(platform::runtime::Event&);
    void onCheckUpdateEveryChange(platform::runtime::Event&);
    void onCheckUpdaterLog(platform::runtime::Event&);
    void logViewWrapper_close_Handler(platform::runtime::Event& e);

    std::string className() const override { return "SettingsView"; }

protected:
    void initialize() override;
    void update() override;

private:
    void copyPreferencesIntoControls();
    void stopListening();
    // Set by the folder listing's answer: the next refresh shows the new date only.
    bool lastUpdatedOnlyPending_ = false;
    bool listeningForListing_ = false;
    bool listeningForSavedLogin_ = false;
};

}  // namespace views::components
