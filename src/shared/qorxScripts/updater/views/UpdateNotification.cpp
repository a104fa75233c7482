/*
 * Drives an update's user side in two views: a dialog and a header banner, each moving from the
 * offer to the download's progress. Button triggers become confirm, cancel or install events
 * dispatched on the view itself, and news comes back through the setters. Those setters mostly
 * store a value and mark the view invalid; the next update() then writes the stored state into the
 * child controls, which exist only once initialize() has run. installUpdateNotificationViews()
 * registers factories and pop-up functions for both, so that code holding just the interfaces can
 * create, open and close them.
 */
#include "shared/qorxScripts/updater/views/UpdateNotification.hpp"

#include "platform/ui/controls/Application.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/layout/PercentLayoutData.hpp"
#include "platform/ui/popups/PopUpManager.hpp"

namespace shared::qorxScripts::updater::views {

using namespace platform::ui;
using platform::runtime::Event;

namespace {

std::shared_ptr<LayoutGroup> row(double gap) {
    auto group = std::make_shared<LayoutGroup>();
    auto layout = std::make_shared<HorizontalLayout>();
    layout->setGap(gap);
    layout->setVerticalAlign(VerticalAlign::Middle);
    group->setLayout(layout);
    return group;
}

// Visibility and layout participation change together: a control that was merely invisible would
// still take up its width and gap in the row. A null control is ignored.
void showIn(const std::shared_ptr<UIControl>& control, bool on) {
    if (!control) return;
    control->setVisible(on);
    control->setIncludeInLayout(on);
}

void raise(platform::runtime::EventDispatcher& target, const std::string& type) {
    target.dispatchEvent(std::make_shared<Event>(type, false, false));
}

std::shared_ptr<HProgressBar> percentBar() {
    // The manager hands percentages; the bar counts to 100 so that 40 shows as 40 %.
    return std::make_shared<HProgressBar>(0, 0, 100);
}

}  // namespace

UpdateNotification::UpdateNotification() { setTitle("Update Available"); }

void UpdateNotification::setIsArbitraryDownload(bool v) { _isArbitraryDownload = v; }

void UpdateNotification::setProgressLoaded(double percent) {
    // Progress can be reported many times with the same number; returning here avoids marking the
    // dialog invalid for nothing.
    if (percent == _progressLoaded) return;
    _progressLoaded = percent;
    setInvalid(InvalidationFlag::Data);
}

// The controls are created here rather than in the constructor, so the public pointers such as
// btnYes are null until this has run. Both rows are built at once and later only shown or hidden.
void UpdateNotification::initialize() {
    setWidth(460);
    auto layout = std::make_shared<VerticalLayout>();
    layout->setGap(12);
    layout->setPadding(16);
    setLayout(layout);
    lblMessage = std::make_shared<Label>(OFFER_TEXT);
    lblMessage->setWordWrap(true);
    lblMessage->setLayoutData(VerticalLayoutData::fillHorizontal());
    addChild(lblMessage);
    lblSafety = std::make_shared<Label>(SAFETY_TEXT);
    lblSafety->setWordWrap(true);
    lblSafety->setLayoutData(VerticalLayoutData::fillHorizontal());
    addChild(lblSafety);

    offerRow_ = row(10);
    btnYes = std::make_shared<Button>("Yes");
    btnYes->addEventListener(ControlEvent::TRIGGER, this, &UpdateNotification::onYes);
    btnNo = std::make_shared<Button>("No");
    btnNo->addEventListener(ControlEvent::TRIGGER, this, &UpdateNotification::onNo);
    offerRow_->addChild(btnYes);
    offerRow_->addChild(btnNo);
    addChild(offerRow_);

    progressRow_ = row(10);
    progressRow_->setLayoutData(VerticalLayoutData::fillHorizontal());
    progressBar = percentBar();
    progressBar->setLayoutData(HorizontalLayoutData::fillHorizontal());
    btnCancelDownload = std::make_shared<Button>("Cancel Download");
    // Shares onNo with the "No" button, so a listener receives the same EVENT_UPDATE_CANCEL from
    // both. isDownloading() tells them apart: it is false until "Yes" has been pressed and true
    // from then on.
    btnCancelDownload->addEventListener(ControlEvent::TRIGGER, this, &UpdateNotification::onNo);
    progressRow_->addChild(progressBar);
    progressRow_->addChild(btnCancelDownload);
    addChild(progressRow_);
    showIn(progressRow_, false);

    TitleWindow::initialize();
}

void UpdateNotification::update() {
    // progressBar is null before initialize(); a percentage set that early waits in
    // _progressLoaded.
    if (isInvalid(InvalidationFlag::Data) && progressBar) progressBar->setValue(_progressLoaded);
    TitleWindow::update();
}

// The flag and the rows change before the event goes out, so a listener that starts the download
// straight away, or asks isDownloading(), already finds the dialog in its downloading state.
void UpdateNotification::onYes(Event&) {
    _isDownloading = true;
    showIn(offerRow_, false);
    showIn(progressRow_, true);
    raise(*this, EVENT_UPDATE_CONFIRM);
}

// Changes nothing in the dialog itself: the visible row stays until the owner reacts to the event
// and closes the pop-up.
void UpdateNotification::onNo(Event&) { raise(*this, EVENT_UPDATE_CANCEL); }

UpdateNotificationCompact::UpdateNotificationCompact() = default;

// The new stage replaces whatever stage the banner was in, and an absent version hides it.
// _isInstallerReady is left alone here; the update button clears it when the next download starts.
void UpdateNotificationCompact::setUpdateVersion(std::optional<std::string> version) {
    _updateVersion = std::move(version);
    // Every offer shows again, also the same version after a decline.
    show(_updateVersion ? Stage::Offer : Stage::Hidden);
}

void UpdateNotificationCompact::setProgressLoaded(double percent) {
    _progressLoaded = percent;
    setInvalid(InvalidationFlag::Data);
}

// Just the change from false to true brings up the Ready stage. A repeated true is ignored, so a
// banner already hidden by "Show Download" does not reappear, and a change to false clears the
// flag but leaves the stage as it is.
void UpdateNotificationCompact::setIsInstallerReady(bool v) {
    if (v == _isInstallerReady) return;
    _isInstallerReady = v;
    if (v) show(Stage::Ready);
}

// Records the stage and leaves the controls to update(), so of several changes made before the
// next update only the last one becomes visible.
void UpdateNotificationCompact::show(Stage stage) {
    stage_ = stage;
    setInvalid(InvalidationFlag::State);
}

void UpdateNotificationCompact::initialize() {
    auto layout = std::make_shared<HorizontalLayout>();
    layout->setGap(6);
    layout->setVerticalAlign(VerticalAlign::Middle);
    setLayout(layout);
    btnUpdate = std::make_shared<Button>();
    // The flag is cleared so that the coming setIsInstallerReady(true) counts as a change again.
    // The stage is set before the event is raised: if a listener moves the banner on at once, its
    // stage is the later one and wins.
    btnUpdate->addEventListener(ControlEvent::TRIGGER, [this](Event&) {
        _isInstallerReady = false;
        show(Stage::Downloading);
        raise(*this, IUpdateNotification::EVENT_UPDATE_CONFIRM);
    });
    btnDismiss = std::make_shared<Button>("Not Now");
    btnDismiss->addEventListener(ControlEvent::TRIGGER, [this](Event&) { show(Stage::Hidden); });
    progressBar = percentBar();
    progressBar->setWidth(120);
    btnCancelDownload = std::make_shared<Button>("Cancel Download");
    // Returns to the offer with the version still stored, so the user can start the download again
    // from the same banner.
    btnCancelDownload->addEventListener(ControlEvent::TRIGGER, [this](Event&) {
        show(Stage::Offer);
        raise(*this, IUpdateNotification::EVENT_UPDATE_CANCEL);
    });
    lblSaved = std::make_shared<Label>("Saved, not installed.");
    btnShowDownload = std::make_shared<Button>("Show Download");
    btnShowDownload->addEventListener(ControlEvent::TRIGGER, [this](Event&) {
        show(Stage::Hidden);
        raise(*this, INSTALL_ACCEPT);
    });
    for (const auto& c : std::initializer_list<std::shared_ptr<UIControl>>{
             btnUpdate, btnDismiss, progressBar, btnCancelDownload, lblSaved, btnShowDownload})
        addChild(c);
    LayoutGroup::initialize();
}

void UpdateNotificationCompact::update() {
    // All six controls are created in initialize(), so this one null test covers the others too.
    // Each is shown for exactly one stage; Hidden matches none of the tests, which leaves the
    // whole banner empty.
    if (btnUpdate) {
        btnUpdate->setText("Update to " + _updateVersion.value_or(""));
        progressBar->setValue(_progressLoaded);
        showIn(btnUpdate, stage_ == Stage::Offer);
        showIn(btnDismiss, stage_ == Stage::Offer);
        showIn(progressBar, stage_ == Stage::Downloading);
        showIn(btnCancelDownload, stage_ == Stage::Downloading);
        showIn(lblSaved, stage_ == Stage::Ready);
        showIn(btnShowDownload, stage_ == Stage::Ready);
    }
    LayoutGroup::update();
}

void installUpdateNotificationViews() {
    auto& views = UpdateNotificationViews::installed();
    views.createDialog = [] { return std::make_shared<UpdateNotification>(); };
    views.createBanner = [] { return std::make_shared<UpdateNotificationCompact>(); };
    // The caller holds only the interface, while the pop-up manager needs the control behind it.
    // The cast yields null for a null dialog or one of another class, and nothing is opened then.
    views.openDialog = [](const std::shared_ptr<IUpdateNotification>& dialog) {
        if (auto view = std::dynamic_pointer_cast<UpdateNotification>(dialog))
            PopUpManager::addPopUp(view, Application::topLevelApplication(), true, true);
    };
    views.closeDialog = [](const std::shared_ptr<IUpdateNotification>& dialog) {
        if (auto view = std::dynamic_pointer_cast<UpdateNotification>(dialog)) PopUpManager::removePopUp(view);
    };
}

}  // namespace shared::qorxScripts::updater::views
