/*
 * Builds the preferences window, fills it from the updater's record and saves the user's choices
 * back. initialize creates the controls and must run before update, which copies the stored values
 * into them when the data is invalid. Submitting gathers the selections into a Chosen, has
 * SettingsPresenter::edited apply them to a copy of the record and hands that copy to the updater;
 * the window closes once it is accepted. Two updater events, the file listing and the reading of
 * stored settings, can arrive while the window is open, so both ways of closing first stop
 * listening.
 */
#include "views/components/SettingsView.hpp"

#include "app/AppContext.hpp"
#include "core/logging/Logger.hpp"
#include "platform/fs/File.hpp"
#include "platform/ui/controls/Application.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/layout/PercentLayoutData.hpp"
#include "platform/ui/popups/Alert.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"
#include "shared/qorxScripts/utils/DesktopOpener.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsSharedQorx.hpp"
#include "shared/qorxScripts/valueObjects/ViewTypes.hpp"
#include "shared/themes/SharedTheme.hpp"
#include "shared/views/Shown.hpp"
#include "shared/views/containers/FormHeader.hpp"
#include "shared/views/korvel/LogWindow.hpp"
#include "shared/views/popups/IPChangeLog.hpp"

namespace views::components {

using namespace platform::ui;
using core::logging::Logger;
using platform::runtime::Event;
using platform::runtime::Value;
using platform::text::TextFormat;
using qorxScripts::managers::ZELQUpdater;
using qorxScripts::valueObjects::ConstantsKorvelVO;
using shared::themes::SharedTheme;
using shared::views::setShown;
namespace network = korvel::system::network;

namespace {

// Items are plain strings held as Values; anything that is not a string shows as empty text.
std::shared_ptr<PopUpListView> dropDown(std::vector<std::string> items) {
    auto list = std::make_shared<PopUpListView>(std::make_shared<SettingsView::Texts>(std::move(items)));
    list->setMinWidth(200);
    list->setItemToText([](const Value& v) { return v.isString() ? v.asString() : std::string(); });
    return list;
}

// Gives empty text when the selected item is not a string, so callers rely on the index to tell
// whether a row has a selection.
std::string selectedText(const PopUpListView& list) {
    const Value item = list.selectedItem();
    return item.isString() ? item.asString() : std::string();
}

std::shared_ptr<LayoutGroup> row(std::shared_ptr<LinearLayout> layout) {
    auto group = std::make_shared<LayoutGroup>();
    group->setLayout(std::move(layout));
    return group;
}

}  // namespace

namespace {
// The default source of interfaces asks the system directly. Keeping it in a slot of the current
// AppContext ties a replacement to that context instead of the whole process.
struct AddressLister {
    std::function<network::RawInterfaceList()> lister = [] { return network::Network::networkInterfacesNative(true); };
};
}  // namespace

// Returns a reference, so assigning to it changes what retrieveNetworkInterfaces calls the next
// time a window is built.
std::function<network::RawInterfaceList()>& SettingsView::addressLister() {
    return app::AppContext::current().slot<AddressLister>().lister;
}

void SettingsView::openSettings() {
    auto application = Application::topLevelApplication();
    // With no top-level application there is nothing to size the window by or attach it to, so the
    // call does nothing.
    if (!application) return;
    auto view = std::make_shared<SettingsView>();
    // The window takes 80 percent of the application in both directions: 1000 by 700 gives 800 by
    // 560.
    view->setSize(application->width() * 0.8, application->height() * 0.8);
    PopUpManager::addPopUp(view, application, true, true);
}

// Lets the IP change log open this window through a stored callback, without depending on this
// class itself.
void SettingsView::installOpenSettingsHandler() {
    shared::views::popups::IPChangeLog::openSettingsHandler() = [] { openSettings(); };
}

SettingsView::SettingsView() {
    try {
        startAtLoginUtil = std::make_shared<qorxScripts::utils::StartAtLogin>();
    } catch (const std::exception& e) {
        // The box then stays off and does nothing; the rest of the window works.
        Logger::warning(std::string("Start at login is not available: ") + e.what());
    }
    // The prompt text takes index 0 before any address is added. SettingsPresenter::edited reads
    // index 0 as "no address", so this entry has to stay first.
    ipsToBind = std::make_shared<Texts>(std::vector<std::string>{SELECT_IP_TEXT});
    zelqUpdater = ZELQUpdater::getInstance();
    setCloseEnabled(true);
    setTitle(TITLE);
}

// Called on both ways out of the window, so that later updater events do not reach a closed view.
// The flags are cleared together with the registrations they describe.
void SettingsView::stopListening() {
    if (!zelqUpdater) return;
    zelqUpdater->removeEventListener(ZELQUpdater::EVENT_COLLECTION_UPDATED, this, &SettingsView::onCheckZELQFileSys);
    zelqUpdater->removeEventListener(ZELQUpdater::EVENT_STORED_SETTINGS_READ, this, &SettingsView::onSavedLoginRead);
    listeningForListing_ = listeningForSavedLogin_ = false;
}

// Creates every control, then calls the base class, then starts the work that needs those
// controls: listing addresses and registering with the updater. Values are mostly left to
// copyPreferencesIntoControls, which runs from update.
void SettingsView::initialize() {
    auto column = std::make_shared<VerticalLayout>();
    column->setHorizontalAlign(HorizontalAlign::Center);
    column->setGap(6);
    column->setPaddingBottom(10);
    setLayout(column);

    auto madeForm = std::make_shared<Form>();
    form = madeForm;
    form->setLayoutData(VerticalLayoutData::fillHorizontal(80));
    form->addEventListener(ControlEvent::SUBMIT, this, &SettingsView::onFormSubmit);
    addChild(form);

    auto header = [this](const std::string& text) {
        form->addChild(std::make_shared<shared::views::containers::FormHeader>(text));
    };
    // Returns the form item so a caller can adjust or hide the whole row, label included, as the
    // manual date row does.
    auto item = [this](const std::string& label, platform::display::DisplayObjectPtr content) {
        auto formItem = std::make_shared<FormItem>(label, std::move(content), false);
        formItem->setTextPosition(RelativePosition::Left);
        form->addChild(formItem);
        return formItem;
    };
    auto middleRow = [] {
        auto layout = std::make_shared<HorizontalLayout>();
        layout->setGap(6);
        layout->setVerticalAlign(VerticalAlign::Middle);
        return row(layout);
    };

    header("Cleanup");
    auto clean = dropDown(ConstantsKorvelVO::suggestedCleanCollection);
    ddlClean = clean;
    item("Suggest Cleaning ZELQ Files Older Than:", clean);

    header("Debug Information");
    const auto debugColumn = std::make_shared<Check>();
    item("Enable Firewall Debugging", debugColumn);
    cbDebugColumn = debugColumn;
    auto debugRow = middleRow();
    const auto openDebugFolder = std::make_shared<Button>("Open");
    openDebugFolder->addEventListener(ControlEvent::TRIGGER, this, &SettingsView::onOpenDebugFolder);
    debugRow->addChild(openDebugFolder);
    btnOpenDebugFolder = openDebugFolder;
    const auto noLogFileMessage = std::make_shared<Label>(NO_LOG_TEXT);
    noLogFileMessage->setTextFormat(TextFormat("Arial", 12, 0xFF0000));
    setShown(noLogFileMessage, false);
    debugRow->addChild(noLogFileMessage);
    lblNoLogFileMessage = noLogFileMessage;
    item("Open Firewall Debug Logs Folder", debugRow);
    auto appLogRow = middleRow();
    const auto openAppLogFolder = std::make_shared<Button>("Open");
    openAppLogFolder->addEventListener(ControlEvent::TRIGGER, this, &SettingsView::onOpenAppLogFolder);
    appLogRow->addChild(openAppLogFolder);
    btnOpenAppLogFolder = openAppLogFolder;
    item("Open Application Logs Folder", appLogRow);

    header("ZELQ Update Check");
    const auto lastUpdatedOn = std::make_shared<Label>();
    item("ZELQ Last Updated On", lastUpdatedOn);
    lblLastUpdatedOn = lastUpdatedOn;
    auto intervalColumn = row(std::make_shared<VerticalLayout>());
    auto checkEvery = dropDown(UPDATE_INTERVALS);
    ddlCheckUpdateEvery = checkEvery;
    ddlCheckUpdateEvery->addEventListener(Event::CHANGE, this, &SettingsView::onCheckUpdateEveryChange);
    intervalColumn->addChild(ddlCheckUpdateEvery);
    const auto noSavedAuthMessage = std::make_shared<Label>(NO_SAVED_AUTH_TEXT);
    noSavedAuthMessage->setWordWrap(true);
    noSavedAuthMessage->setTextFormat(TextFormat(SharedTheme::DEFAULT_FONT, SharedTheme::DEFAULT_FONT_SIZE(), 0xFF0000));
    noSavedAuthMessage->setLayoutData(VerticalLayoutData::fillHorizontal(90));
    // The note starts hidden. Its visibility doubles as the save lock, since onFormSubmit returns
    // while it is visible.
    setShown(noSavedAuthMessage, false);
    intervalColumn->addChild(noSavedAuthMessage);
    lblNoSavedAuthMessage = noSavedAuthMessage;
    // The row spans the form, so that the group under its text has a width and the note wraps
    // within it instead of running out of the window.
    auto intervalItem = item("Check For Update Every", intervalColumn);
    intervalItem->setHorizontalAlign(HorizontalAlign::Justify);
    intervalItem->setLayoutData(VerticalLayoutData::fillHorizontal());
    const auto needManualUpdate = std::make_shared<Check>();
    needManualUpdate->addEventListener(Event::CHANGE, this, &SettingsView::onOnManualUpdateRequest);
    item("I Need an Update Check", needManualUpdate);
    cbNeedManualUpdate = needManualUpdate;
    auto manualDate = std::make_shared<PopUpDatePicker>();
    dfManualUpdate = manualDate;
    // The picker starts at the current time, so a save passes a date along even when no manual
    // check was asked for; the check box tells the two cases apart.
    dfManualUpdate->setSelectedDate(std::chrono::system_clock::now());
    // The listener lives in the picker itself, so capturing a shared_ptr would make the picker
    // keep itself alive. The weak pointer avoids that cycle.
    dfManualUpdate->addEventListener(Event::CHANGE, [weak = std::weak_ptr<PopUpDatePicker>(manualDate)](Event&) {
        if (auto picker = weak.lock()) picker->closeDatePicker();
    });
    const auto manualUpdateDate = item("", manualDate);
    setShown(manualUpdateDate, false);
    manualUpdateDateItem = manualUpdateDate;

    using shared::qorxScripts::valueObjects::ConstantsSharedQorx;
    using shared::qorxScripts::valueObjects::ViewTypes;
    Logger::debug("ConstantsSharedQorx.viewType: " + ConstantsSharedQorx::viewType().value_or("null"));
    // An absent view type also differs from NATIVE, so the ping rows are built in that case too.
    hasPingRows = ConstantsSharedQorx::viewType() != std::optional<std::string>(ViewTypes::NATIVE);
    if (hasPingRows) {
        header("Firewall Ping");
        std::vector<std::string> labels;
        // A null option still gets an empty label. Skipping it would shift the rows against
        // pingFrequencyCollection, which both shownFor and edited index by row number.
        for (const auto& option : ConstantsKorvelVO::pingFrequencyCollection())
            labels.push_back(option ? option->label : "");
        auto pingFrequency = dropDown(std::move(labels));
        ddlPingFrequency = pingFrequency;
        item("Frequency of Packets", pingFrequency);
        const auto enablePing = std::make_shared<Check>();
        enablePing->addEventListener(Event::CHANGE, this, &SettingsView::onDisablePing);
        item("Enable Ping", enablePing);
        cbEnablePing = enablePing;
        auto failures =
            std::make_shared<NumericStepper>(zelqUpdater->updaterPrefVO->pingConsecutiveFailureNumber, 1, 10, 1);
        nsPingFailSeconds = failures;
        nsPingFailSeconds->setEditable(false);
        item("Number of Consecutive Failures", failures);
    }

    header("Automatic IP Check");
    std::vector<std::string> ipCheckLabels;
    // The labels keep the order of IP_CHECK_INTERVALS, because the selected row is used as an
    // index into that table when saving.
    for (const auto& option : IP_CHECK_INTERVALS) ipCheckLabels.push_back(option.label);
    auto ipCheck = dropDown(std::move(ipCheckLabels));
    ddlDefaultIPCheckInterval = ipCheck;
    item("Check IP Every", ipCheck);
    const auto reconnectOnIPChange = std::make_shared<Check>();
    item("Reconnect if IP Changes", reconnectOnIPChange);
    cbReconnectOnIPChange = reconnectOnIPChange;

    header("Select an IP to Bind");
    // The list is built on the shared ipsToBind collection, not on a copy of strings, so
    // retrieveNetworkInterfaces can fill it afterwards.
    auto bind = std::make_shared<PopUpListView>(ipsToBind);
    cmbIP2Bind = bind;
    cmbIP2Bind->setMinWidth(200);
    cmbIP2Bind->setItemToText([](const Value& v) { return v.isString() ? v.asString() : std::string(); });
    item("Select or Enter IP", bind);

    header("General");
    const auto preventSystemSleep = std::make_shared<Check>();
    item("Prevent System from Sleep", preventSystemSleep);
    cbPreventSystemSleep = preventSystemSleep;
    const auto startAtLogin = std::make_shared<Check>();
    // This box acts as soon as it changes; its state is not part of the preferences that a save
    // writes.
    startAtLogin->addEventListener(Event::CHANGE, this, &SettingsView::onStartAtLoginChange);
    item("Start at Login", startAtLogin);
    cbStartAtLogin = startAtLogin;

    auto footer = std::make_shared<LayoutGroup>();
    footer->setVariant(SharedTheme::THEME_VARIANT_TITLE_WINDOW_FOOTER);
    const auto saveButton = std::make_shared<Button>("Save Preferences");
    saveButton->setVariant(SharedTheme::THEME_VARIANT_LARGE_BUTTON);
    footer->addChild(saveButton);
    const auto checkUpdaterLog = std::make_shared<Button>("Check Updater Log");
    checkUpdaterLog->setVariant(SharedTheme::THEME_VARIANT_LARGE_BUTTON);
    checkUpdaterLog->addEventListener(ControlEvent::TRIGGER, this, &SettingsView::onCheckUpdaterLog);
    footer->addChild(checkUpdaterLog);
    btnCheckUpdaterLog = checkUpdaterLog;
    setFooter(footer);
    // Save has no trigger listener of its own. Making it the form's submit button is what leads a
    // click to onFormSubmit.
    form->setSubmitButton(saveButton);
    btnSave = saveButton;

    addEventListener(Event::CLOSE, this, &SettingsView::onWindowCloseRequest);
    TitleWindow::initialize();
    // Needs cmbIP2Bind and ipsToBind, and reads the stored address to select it, so it comes after
    // the controls are made.
    retrieveNetworkInterfaces();

    if (SettingsPresenter::isNeverUpdated(zelqUpdater->updaterPrefVO->lastUpdatedDate)) {
        // The listener goes in before getZELQFileSys is called, so an event sent during that call
        // is not missed.
        zelqUpdater->addEventListener(ZELQUpdater::EVENT_COLLECTION_UPDATED, this, &SettingsView::onCheckZELQFileSys);
        listeningForListing_ = true;
        zelqUpdater->getZELQFileSys();
    }
    // Until the saved list login has been read, nobody can say that none is saved.
    if (zelqUpdater->isReadingStoredSettings()) {
        zelqUpdater->addEventListener(ZELQUpdater::EVENT_STORED_SETTINGS_READ, this, &SettingsView::onSavedLoginRead);
        listeningForSavedLogin_ = true;
    }
}

// Adds the bindable addresses behind the prompt entry and then selects the stored one. The order
// matters, because the lookup can find an address only after it has been added.
void SettingsView::retrieveNetworkInterfaces() {
    network::RawInterfaceList list;
    try {
        list = addressLister()();
    } catch (const std::exception& e) {
        // A failed listing is logged and the list stays as constructed, so the window still opens
        // and the rest of it can be used.
        Logger::warning(std::string("The local addresses cannot be listed: ") + e.what());
    }
    for (auto& address : bindAddressesFrom(list)) ipsToBind->add(std::move(address));
    const auto& stored = zelqUpdater->updaterPrefVO->ipToBind;
    if (!cmbIP2Bind) return;
    if (stored) {
        cmbIP2Bind->setSelectedIndex(ipsToBind->indexOf(*stored));
    } else {
        cmbIP2Bind->setSelectedIndex(0);
    }
}

// Data invalidation has two meanings here: a full copy of the preferences, or a refresh of the
// date alone after a listing arrives.
void SettingsView::update() {
    if (isInvalid(InvalidationFlag::Data)) {
        // autoUpdateValue is empty until the first full copy. If the listing arrives before that,
        // the full copy still runs, so the controls are not left unfilled.
        if (lastUpdatedOnlyPending_ && autoUpdateValue.has_value()) {
            lblLastUpdatedOn->setText(lastUpdatedText(zelqUpdater->updaterPrefVO->lastUpdatedDate));
        } else {
            // A full copy overwrites unsaved edits in the rows it sets, which is why
            // onCheckZELQFileSys asks for the date alone.
            copyPreferencesIntoControls();
        }
        lastUpdatedOnlyPending_ = false;
    }
    TitleWindow::update();
}

// Sets the rows from the presenter's Shown and from plain flags in the record. The bound address
// is not touched here, since retrieveNetworkInterfaces selects it once, when the window is built.
void SettingsView::copyPreferencesIntoControls() {
    const auto& p = *zelqUpdater->updaterPrefVO;
    const auto shown = SettingsPresenter::shownFor(p, ConstantsKorvelVO::suggestedCleanCollection,
                                                   ConstantsKorvelVO::pingFrequencyCollection());
    ddlClean->setSelectedIndex(shown.clean);
    ddlCheckUpdateEvery->setSelectedIndex(shown.interval);
    // Read back after the selection is set, as the baseline for detecting a change on save.
    // Opening at "24 Hour(s)" and saving "1 Hour(s)" marks the timer as changed; saving "24
    // Hour(s)" does not.
    autoUpdateValue = selectedText(*ddlCheckUpdateEvery);
    lblLastUpdatedOn->setText(lastUpdatedText(p.lastUpdatedDate));
    if (hasPingRows) {
        cbEnablePing->setSelected(shown.pingEnabled);
        ddlPingFrequency->setEnabled(cbEnablePing->selected());
        // Absent values leave the control as it is, for instance when the stored failure count is
        // 0.
        if (shown.pingFrequency) ddlPingFrequency->setSelectedIndex(*shown.pingFrequency);
        if (shown.pingFailures) nsPingFailSeconds->setValue(*shown.pingFailures);
    }
    cbDebugColumn->setSelected(p.isShowDebug);
    cbPreventSystemSleep->setSelected(p.isPreventSystemSleep);
    // Start at login comes from the system helper, not from the preferences, and the box stays off
    // when the helper could not be created.
    cbStartAtLogin->setSelected(startAtLoginUtil && startAtLoginUtil->isAddedToLogin());
    cbReconnectOnIPChange->setSelected(p.isReconnectIfIPChanges);
    // A stored value without a matching option leaves the row's current selection alone.
    if (shown.ipCheck >= 0) ddlDefaultIPCheckInterval->setSelectedIndex(shown.ipCheck);
}

void SettingsView::showNoLogMessage(bool show) { setShown(lblNoLogFileMessage, show); }

// Collects the rows, applies them to a copy and closes the window only when the updater accepts
// the result. Nothing is written while the missing-login note is visible.
void SettingsView::onFormSubmit(Event&) {
    if (lblNoSavedAuthMessage->visible()) return;
    SettingsPresenter::Chosen chosen{
        .clean = ddlClean->selectedIndex(),
        .cleanText = selectedText(*ddlClean),
        .interval = ddlCheckUpdateEvery->selectedIndex(),
        .intervalText = selectedText(*ddlCheckUpdateEvery),
        .intervalTextOnOpen = autoUpdateValue,
        .manualUpdateFrom = dfManualUpdate->selectedDate(),
        .manualUpdateRequested = cbNeedManualUpdate->selected(),
        .hasPingRows = hasPingRows,
        .ipCheck = ddlDefaultIPCheckInterval->selectedIndex(),
        .reconnectOnIPChange = cbReconnectOnIPChange->selected(),
        .showDebug = cbDebugColumn->selected(),
        .preventSystemSleep = cbPreventSystemSleep->selected(),
        .bind = cmbIP2Bind->selectedIndex(),
        .bindText = selectedText(*cmbIP2Bind),
    };
    // The ping controls exist only when hasPingRows is set; otherwise the defaults in Chosen
    // remain and edited ignores them.
    if (hasPingRows) {
        chosen.pingFrequency = ddlPingFrequency->selectedIndex();
        chosen.pingEnabled = cbEnablePing->selected();
        chosen.pingFailures = nsPingFailSeconds->value();
    }
    // Edited in a copy: the record in force changes only once the file holds the new values.
    auto p =
        SettingsPresenter::edited(*zelqUpdater->updaterPrefVO, chosen, ConstantsKorvelVO::pingFrequencyCollection());
    // Not saved (the updater has said why): the window stays open with the edits.
    if (zelqUpdater->onSetUpdaterPref(p)) return;
    stopListening();
    PopUpManager::removePopUp(sharedAs<platform::display::DisplayObject>());
}

void SettingsView::onWindowCloseRequest(Event&) {
    // Taking the listener off first means the close is handled once for this window.
    removeEventListener(Event::CLOSE, this, &SettingsView::onWindowCloseRequest);
    stopListening();
    PopUpManager::removePopUp(sharedAs<platform::display::DisplayObject>());
}

// Answers the first listing only: it unregisters itself, then requests an update that rewrites the
// last-updated label.
void SettingsView::onCheckZELQFileSys(Event&) {
    zelqUpdater->removeEventListener(ZELQUpdater::EVENT_COLLECTION_UPDATED, this, &SettingsView::onCheckZELQFileSys);
    listeningForListing_ = false;
    // Only the date is new: the user's edits in the other rows stay.
    lastUpdatedOnlyPending_ = true;
    // The pending flag has to be set before this call, since update reads it to choose between the
    // date and a full copy.
    setInvalid(InvalidationFlag::Data);
}

// While settings were still being read, the note was held back. Now the saved login is known, so
// the interval check runs again and may show the note and block saving.
void SettingsView::onSavedLoginRead(Event& e) {
    zelqUpdater->removeEventListener(ZELQUpdater::EVENT_STORED_SETTINGS_READ, this, &SettingsView::onSavedLoginRead);
    listeningForSavedLogin_ = false;
    onCheckUpdateEveryChange(e);
}

// Recomputes the note from the selected interval and the saved login. With the settings read and
// no login, "24 Hour(s)" (index 1) shows it and "Never" (index 2) hides it, which also unlocks
// saving.
void SettingsView::onCheckUpdateEveryChange(Event&) {
    setShown(lblNoSavedAuthMessage, SettingsPresenter::showsNoSavedLoginNote(ddlCheckUpdateEvery->selectedIndex(),
                                                                             zelqUpdater->isReadingStoredSettings(),
                                                                             zelqUpdater->savedUserLogin));
}

void SettingsView::onOnManualUpdateRequest(Event&) { setShown(manualUpdateDateItem, cbNeedManualUpdate->selected()); }

void SettingsView::onDisablePing(Event&) {
    // The frequency list is missing when the ping rows were not built.
    if (ddlPingFrequency) ddlPingFrequency->setEnabled(cbEnablePing->selected());
}

void SettingsView::onStartAtLoginChange(Event&) {
    if (!startAtLoginUtil) return;
    const bool on = cbStartAtLogin->selected();
    // Setting the box to the state already in force, as the copy and the error path below do, must
    // not register or remove the login entry again.
    if (on == startAtLoginUtil->isAddedToLogin()) return;
    try {
        if (on) {
            startAtLoginUtil->addToLogin();
        } else {
            startAtLoginUtil->removeFromLogin();
        }
    } catch (const std::exception& e) {
        Logger::warning(std::string("Start at login could not be changed: ") + e.what());
        Alert::show(e.what(), std::string("Error!"), {"OK"});
        // The box shows what is really in force.
        cbStartAtLogin->setSelected(startAtLoginUtil->isAddedToLogin());
    }
}

void SettingsView::onOpenDebugFolder(Event&) {
    // The folder is checked first, so a missing one brings up the red note beside the button
    // instead of an attempt to open it.
    if (!ZELQUpdater::userFolder()->resolvePath("logs")->exists()) {
        showNoLogMessage(true);
        return;
    }
    zelqUpdater->onOpenLogFolder();
}

void SettingsView::onOpenAppLogFolder(Event&) {
    auto logs = platform::fs::File(platform::fs::File::applicationStorageDirectoryPath()).resolvePath("logs");
    // Without a logs folder the click has no effect and no message appears.
    if (logs->exists()) shared::qorxScripts::utils::DesktopOpener::showFolder(logs->nativePath(), "The log folder");
}

void SettingsView::onCheckUpdaterLog(Event&) {
    auto log = std::make_shared<shared::views::korvel::LogWindow>();
    log->logType = shared::views::korvel::LogWindow::UPDATER_LOG;
    log->addEventListener(Event::CLOSE, this, &SettingsView::logViewWrapper_close_Handler);
    // The log window keeps this window's height but is 100 narrower, so 800 becomes 700.
    log->setSize(width() - 100, height());
    PopUpManager::addPopUp(log, sharedAs<platform::display::DisplayObject>(), true, true);
}

void SettingsView::logViewWrapper_close_Handler(Event& e) {
    auto* target = e.currentTargetAs<shared::views::korvel::LogWindow>();
    if (!target) return;
    // Holding a shared pointer keeps the log window alive while its listener is removed and it is
    // taken off the screen.
    auto log = target->sharedAs<shared::views::korvel::LogWindow>();
    log->removeEventListener(Event::CLOSE, this, &SettingsView::logViewWrapper_close_Handler);
    PopUpManager::removePopUp(log);
}

}  // namespace views::components
