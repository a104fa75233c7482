/*
 * Offers a software update in two forms, a modal dialog and a slim banner, and reports the user's
 * choices as events; the download itself is not done here. The dialog builds its question and its
 * progress part together and switches between them by visibility. The banner works in steps
 * instead: a button, then a strip to confirm, one for progress and one to install, each built when
 * its step begins and taken off when the next replaces it. Progress values are stored by setters
 * and drawn in update(). installUpdateNotificationViews registers both forms and has to run before
 * the updater asks for them.
 */
#include "shared/views/containers/UpdateNotification.hpp"

#include <cmath>

#include "platform/display/MouseEvent.hpp"
#include "platform/ui/controls/Application.hpp"
#include "platform/ui/controls/AssetLoader.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "platform/ui/layout/AnchorLayout.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/layout/PercentLayoutData.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "shared/themes/SharedTheme.hpp"
#include "shared/views/Shown.hpp"

namespace shared::views::containers {

using namespace platform::ui;
using platform::runtime::Event;
using platform::text::TextFormat;
using qorxScripts::updater::IUpdateNotification;
using qorxScripts::updater::IUpdateNotificationCompact;
using themes::SharedTheme;

namespace {

// The event does not bubble, so a listener has to sit on the view itself.
void raise(platform::runtime::EventDispatcher& target, const std::string& type) {
    target.dispatchEvent(std::make_shared<Event>(type, false, false));
}

// A colour or weight that is not given is passed on empty, so the format leaves it unset.
LabelPtr textLabel(const std::string& text, double size, std::optional<std::uint32_t> color = std::nullopt,
                   std::optional<bool> bold = std::nullopt) {
    auto label = std::make_shared<Label>(text);
    label->setTextFormat(TextFormat(SharedTheme::DEFAULT_FONT, size, color, bold));
    return label;
}

ButtonPtr largeButton(const std::string& text) {
    auto button = std::make_shared<Button>(text);
    button->setVariant(SharedTheme::THEME_VARIANT_LARGE_BUTTON);
    return button;
}

}  // namespace

UpdateNotification::UpdateNotification() = default;

// Only stores the value; the bar moves in update(), so several calls between two updates are drawn
// once, with the last value.
void UpdateNotification::setProgressLoaded(double v) {
    _progressLoaded = v;
    setInvalid(InvalidationFlag::Data);
}

void UpdateNotification::initialize() {
    setLayout(std::make_shared<AnchorLayout>());
    auto boxLayout = std::make_shared<HorizontalLayout>();
    boxLayout->setVerticalAlign(VerticalAlign::Middle);
    boxLayout->setHorizontalAlign(HorizontalAlign::Center);
    boxLayout->setGap(10);
    boxLayout->setPadding(30);
    auto root = std::make_shared<LayoutGroup>();
    root->setBackgroundSkin(std::make_shared<RectangleSkin>(FillStyle::solidColor(0xE1E1E1)));
    root->setLayoutData(AnchorLayoutData::center());
    root->setLayout(boxLayout);
    addChild(root);
    rootContainer = root;

    auto picture = std::make_shared<LayoutGroup>();
    picture->setVariant(SharedTheme::IMAGE_VARIANT_INSTALL_SOFTWARE_ICON);
    picture->setWidth(135);
    picture->setHeight(151);
    root->addChild(picture);

    auto column = std::make_shared<LayoutGroup>();
    auto columnLayout = std::make_shared<VerticalLayout>();
    columnLayout->setGap(4);
    column->setLayout(columnLayout);
    root->addChild(column);
    // The flag is read here and at the end of initialize(), so it has to be set before the dialog
    // is built.
    const auto heading = textLabel(isArbitraryDownload ? "DOWNLOADING" : "UPDATES", 15, std::nullopt, true);
    column->addChild(heading);
    lblHeading = heading;
    const auto versionInformation = textLabel("New version is available.", 15);
    column->addChild(versionInformation);
    lblVersionInformation = versionInformation;
    const auto confirmMessage = textLabel(CONFIRM_TEXT, 15);
    column->addChild(confirmMessage);
    lblConfirmMessage = confirmMessage;
    const auto afterDownload = textLabel(AFTER_DOWNLOAD_TEXT, 13, 0x4F4F4F);
    // What follows a download takes two or three lines, as wide as the dialog's column is.
    afterDownload->setWordWrap(true);
    afterDownload->setWidth(AFTER_DOWNLOAD_WIDTH);
    column->addChild(afterDownload);
    lblAfterDownload = afterDownload;

    auto yesNo = std::make_shared<LayoutGroup>();
    auto yesNoLayout = std::make_shared<HorizontalLayout>();
    yesNoLayout->setPaddingTop(20);
    yesNoLayout->setGap(6);
    yesNo->setLayout(yesNoLayout);
    yesNo->setLayoutData(VerticalLayoutData::fillHorizontal());
    const auto yes = largeButton("Yes");
    yes->setLayoutData(HorizontalLayoutData::fillHorizontal(30));
    yes->addEventListener(ControlEvent::TRIGGER, this, &UpdateNotification::onYes);
    yesNo->addChild(yes);
    btnYes = yes;
    const auto no = largeButton("No");
    no->setLayoutData(HorizontalLayoutData::fillHorizontal(30));
    no->addEventListener(ControlEvent::TRIGGER, this, &UpdateNotification::onCloseEvent);
    yesNo->addChild(no);
    btnNo = no;
    column->addChild(yesNo);
    yesNoContainer = yesNo;

    auto progress = std::make_shared<LayoutGroup>();
    auto progressLayout = std::make_shared<VerticalLayout>();
    progressLayout->setGap(6);
    progress->setLayout(progressLayout);
    progress->setLayoutData(VerticalLayoutData::fillHorizontal());
    // Hidden at first, so the dialog opens with the question; onYesButtonClicked swaps the two
    // parts.
    setShown(progress, false);
    const auto bar = std::make_shared<HProgressBar>();
    bar->setLayoutData(VerticalLayoutData::fillHorizontal(80));
    progress->addChild(bar);
    hProgressBar = bar;
    const auto cancel = largeButton("Cancel Download");
    cancel->addEventListener(ControlEvent::TRIGGER, this, &UpdateNotification::onCancelDownloadEvent);
    progress->addChild(cancel);
    btnCancelDownload = cancel;
    column->addChild(progress);
    progressContainer = progress;

    TitleWindow::initialize();
    // Comes last because it changes labels and containers made above. It also raises
    // EVENT_UPDATE_CONFIRM while the dialog is still being built, so the listener must be attached
    // before that.
    if (isArbitraryDownload) showArbitraryDownloadView();
}

void UpdateNotification::update() {
    if (isInvalid(InvalidationFlag::Data) && hProgressBar) {
        // The range goes in before the value, so the value is set against the current total and
        // not an earlier one.
        hProgressBar->setMinimum(0);
        hProgressBar->setMaximum(_progressTotal);
        hProgressBar->setValue(_progressLoaded);
    }
    TitleWindow::update();
}

// The parts are swapped before the event goes out, so a listener that starts the download at once
// finds the progress part already shown.
void UpdateNotification::onYesButtonClicked() {
    setShown(yesNoContainer, false);
    setShown(progressContainer, true);
    raise(*this, EVENT_UPDATE_CONFIRM);
}

// This kind of download has no question to answer: the confirming line is hidden and the dialog
// goes on as if Yes had been chosen, including the confirm event.
void UpdateNotification::showArbitraryDownloadView() {
    lblVersionInformation->setText("Downloading ");
    setShown(lblConfirmMessage, false);
    onYesButtonClicked();
}

// "No" and "Cancel Download" raise the same event, so its type does not tell whether a download
// had begun. Neither handler closes the dialog; that is left to the listener, by way of
// closeDialog.
void UpdateNotification::onCloseEvent(Event&) { raise(*this, EVENT_UPDATE_CANCEL); }
void UpdateNotification::onCancelDownloadEvent(Event&) { raise(*this, EVENT_UPDATE_CANCEL); }

UpdateNotificationCompact::UpdateNotificationCompact() = default;

// Rounds to the nearest whole number, halves upwards: 42.4 gives 42 and 42.5 gives 43.
std::string UpdateNotificationCompact::downloadingText(double percent) {
    return "Downloading... (" + std::to_string(static_cast<long long>(std::floor(percent + 0.5))) + "%)";
}

void UpdateNotificationCompact::showButton(bool on) {
    // Before the banner is built there is no button to change; initialize() then looks at the
    // stored version itself.
    if (btnUpdate) setShown(btnUpdate, on);
}

void UpdateNotificationCompact::setUpdateVersion(std::optional<std::string> version) {
    // Writing the same version again must not bring the button back while a strip stands in its
    // place. An empty version hides the button.
    if (version == _updateVersion) return;
    _updateVersion = std::move(version);
    showButton(_updateVersion.has_value());
}

void UpdateNotificationCompact::setProgressLoaded(double v) {
    _progressLoaded = v;
    setInvalid(InvalidationFlag::Data);
}

void UpdateNotificationCompact::setIsInstallerReady(bool v) {
    if (v == _isInstallerReady) return;
    _isInstallerReady = v;
    // Only the change to true moves the banner on to the install strip; going back to false just
    // stores the flag and leaves the strip as it is.
    if (v) onDownloadCompletes();
}

void UpdateNotificationCompact::setIsInstallerShown(bool v) {
    if (v == _isInstallerShown) return;
    _isInstallerShown = v;
    // lblDownloadConfirm serves both the download question and the install strip, so the text is
    // changed only while the install strip is on the banner. At other times the flag is just kept,
    // and generateInstallConfirmation reads it when it builds the strip.
    if (lblDownloadConfirm && containerInstallConfirm && containerInstallConfirm->parent().get() == this)
        lblDownloadConfirm->setText(v ? INSTALLER_SHOWN_TEXT : INSTALLER_READY_TEXT);
}

void UpdateNotificationCompact::initialize() {
    setLayout(std::make_shared<AnchorLayout>());
    const auto update = std::make_shared<Button>("Update Available");
    update->setVariant(SharedTheme::THEME_VARIANT_UPDATE_AVAILABLE_BUTTON);
    update->addEventListener(ControlEvent::TRIGGER, [this](Event&) { onUpdateOpen(); });
    // A version written before the banner was built shows once it is.
    setShown(update, _updateVersion.has_value());
    addChild(update);
    btnUpdate = update;
    LayoutGroup::initialize();
}

void UpdateNotificationCompact::update() {
    // The bar exists only from the progress step on; values that arrive earlier stay stored.
    if (isInvalid(InvalidationFlag::Data) && hProgress) {
        hProgress->setMinimum(0);
        hProgress->setMaximum(_progressTotal);
        hProgress->setValue(_progressLoaded);
        // The loaded value is taken as the percentage as it stands, not divided by the total: 37.6
        // reads as 38%.
        lblDownloading->setText(downloadingText(_progressLoaded));
    }
    LayoutGroup::update();
}

namespace {

// The common frame of the banner's three strips, which differ only in the gap and in what they
// hold.
std::shared_ptr<LayoutGroup> strip(double gap) {
    auto group = std::make_shared<LayoutGroup>();
    group->setHeight(38);
    auto skin = std::make_shared<RectangleSkin>(FillStyle::solidColor(0x171717), LineStyle::solidColor(1, 0x4F4F4F));
    skin->setCornerRadius(4);
    group->setBackgroundSkin(skin);
    auto layout = std::make_shared<HorizontalLayout>();
    layout->setVerticalAlign(VerticalAlign::Middle);
    layout->setPaddingLeft(10);
    layout->setPaddingRight(10);
    layout->setGap(gap);
    group->setLayout(layout);
    return group;
}

// The click function is moved into the listener and lives as long as the listener does. The
// callers' functions capture the banner by its plain pointer, so they count on the banner being
// there when an icon is clicked.
std::shared_ptr<AssetLoader> icon(const std::string& source, std::function<void()> onClick) {
    auto loader = std::make_shared<AssetLoader>(source);
    loader->setWidth(21);
    loader->setHeight(21);
    loader->setButtonMode(true);
    loader->setUseHandCursor(true);
    loader->addEventListener(platform::display::MouseEvent::CLICK, [fn = std::move(onClick)](Event&) { fn(); });
    return loader;
}

std::shared_ptr<LayoutGroup> iconRow() {
    auto row = std::make_shared<LayoutGroup>();
    auto layout = std::make_shared<HorizontalLayout>();
    layout->setGap(4);
    row->setLayout(layout);
    return row;
}

}  // namespace

// The version is written into the text when the strip is built, as in "Version 2.1: Download
// now?"; a version set while the strip is up does not change it.
std::shared_ptr<LayoutGroup> UpdateNotificationCompact::generateDownloadConfirmation() {
    auto group = strip(6);
    const auto confirm = textLabel("Version " + _updateVersion.value_or("") + ": Download now?", 14, 0xF3F3F3);
    group->addChild(confirm);
    lblDownloadConfirm = confirm;
    auto row = iconRow();
    auto tick = icon("theme/images/btnRoundGreenTick.png", [this] { onDownloadAccept(); });
    auto cross = icon("theme/images/btnRoundGreyCross.png", [this] { onDownloadCancel(); });
    row->addChild(tick);
    row->addChild(cross);
    group->addChild(row);
    // Replaces the icons of the previous strip, so the list holds those of the latest strip only.
    stripIcons = {tick, cross};
    return group;
}

std::shared_ptr<LayoutGroup> UpdateNotificationCompact::generateDownloadProgress() {
    auto group = strip(8);
    auto column = std::make_shared<LayoutGroup>();
    column->setLayout(std::make_shared<VerticalLayout>());
    // Starts at 0%; update() writes the real figure at the next data change.
    const auto downloading = textLabel(downloadingText(0), 12, 0x999999);
    column->addChild(downloading);
    lblDownloading = downloading;
    const auto bar = std::make_shared<HProgressBar>();
    bar->setWidth(160);
    column->addChild(bar);
    hProgress = bar;
    group->addChild(column);
    auto cancel = icon("theme/images/btnRoundRedCross.png", [this] { onDownloadingCancel(); });
    cancel->setToolTip("Cancel Download");
    group->addChild(cancel);
    stripIcons = {cancel};
    return group;
}

// Has a tick but no cross, and the tick does not take the strip off, so INSTALL_ACCEPT can be
// raised again and again from the same strip.
std::shared_ptr<LayoutGroup> UpdateNotificationCompact::generateInstallConfirmation() {
    auto group = strip(6);
    const auto ready = textLabel(_isInstallerShown ? INSTALLER_SHOWN_TEXT : INSTALLER_READY_TEXT, 14, 0x66FF33);
    group->addChild(ready);
    lblDownloadConfirm = ready;
    auto row = iconRow();
    // After the folder was shown once, shows it again.
    auto tick = icon("theme/images/btnRoundGreenTick.png", [this] { onInstallAccept(); });
    tick->setToolTip(INSTALL_TOOL_TIP);
    row->addChild(tick);
    group->addChild(row);
    stripIcons = {tick};
    return group;
}

// A strip taken off dies: each step makes its own afresh.
void UpdateNotificationCompact::takeOff(const platform::display::Handle<LayoutGroup>& s) {
    // An empty handle, or a strip that is not on this banner, is passed over, so a step may call
    // this without knowing whether the earlier strip was ever shown.
    if (s && s->parent().get() == this) removeChild(s);
}

// Returns the strip as a handle for the caller to keep, since a later step needs it to take the
// strip off.
platform::display::Handle<LayoutGroup> UpdateNotificationCompact::addStrip(const std::shared_ptr<LayoutGroup>& strip) {
    addChild(strip);
    return strip;
}

void UpdateNotificationCompact::onUpdateOpen() {
    // The button makes way for the strip; onDownloadCancel and onDownloadingCancel bring it back.
    showButton(false);
    containerDownloadConfirm = addStrip(generateDownloadConfirmation());
}

void UpdateNotificationCompact::onDownloadAccept() {
    // The progress strip is in place before the confirm event, so progress reported straight from
    // a listener already has a bar to go to.
    takeOff(containerDownloadConfirm);
    containerDownloadProgress = addStrip(generateDownloadProgress());
    raise(*this, IUpdateNotification::EVENT_UPDATE_CONFIRM);
}

// No event is raised, because at this step nothing has been confirmed yet; the banner just returns
// to its button.
void UpdateNotificationCompact::onDownloadCancel() {
    takeOff(containerDownloadConfirm);
    stripIcons.clear();
    showButton(true);
}

void UpdateNotificationCompact::onDownloadingCancel() {
    takeOff(containerDownloadProgress);
    stripIcons.clear();
    showButton(true);
    // Raised last, when the banner is back at its button, so a listener that sets a new version or
    // clears it acts on the settled state.
    raise(*this, IUpdateNotification::EVENT_UPDATE_CANCEL);
}

// Reached through setIsInstallerReady(true), which can come without a progress strip on the
// banner; takeOff then does nothing and the install strip is added all the same.
void UpdateNotificationCompact::onDownloadCompletes() {
    takeOff(containerDownloadProgress);
    containerInstallConfirm = addStrip(generateInstallConfirmation());
}

void UpdateNotificationCompact::onInstallAccept() { raise(*this, IUpdateNotificationCompact::INSTALL_ACCEPT); }

void installUpdateNotificationViews() {
    // Taken by reference, so the assignments below fill the shared registry and not a copy.
    // Installing again just overwrites the same entries.
    auto& views = qorxScripts::updater::UpdateNotificationViews::installed();
    views.createDialog = [] { return std::make_shared<UpdateNotification>(); };
    views.createBanner = [] { return std::make_shared<UpdateNotificationCompact>(); };
    views.openDialog = [](const std::shared_ptr<IUpdateNotification>& dialog) {
        // Only a dialog of the kind made by createDialog can go on the pop-up layer; for another
        // implementation, or null, the cast gives null and nothing is opened. No such entry is set
        // for the banner, so whoever creates it has to place it.
        if (auto shown = std::dynamic_pointer_cast<UpdateNotification>(dialog))
            PopUpManager::addPopUp(shown, Application::topLevelApplication(), true, true);
    };
    views.closeDialog = [](const std::shared_ptr<IUpdateNotification>& dialog) {
        if (auto shown = std::dynamic_pointer_cast<UpdateNotification>(dialog)) PopUpManager::removePopUp(shown);
    };
}

}  // namespace shared::views::containers
