/*
 * Shows a modal wait box and lets either the clock or the user end the wait. BusyOverlayHost::show
 * fills a new box from its options and puts it on the pop-up layer; update() then picks one of two
 * faces, a time-out bar or a connection-check message, and starts the timer for the first. Ticks
 * move the bar, whose value also tells when the time-out has passed, and expiry brings up Cancel.
 * That Cancel raises an event for the running request, while the buttons of the connection check
 * call the stored callbacks. dispose() stops the timer before it takes the box off screen.
 */
#include "shared/views/containers/BusyComponent.hpp"

#include "platform/ui/controls/Application.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/layout/PercentLayoutData.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "shared/qorxScripts/controllers/GenericCoreControls.hpp"
#include "shared/qorxScripts/events/FrontlineGenericDataEvent.hpp"
#include "shared/themes/SharedTheme.hpp"
#include "shared/views/Shown.hpp"

namespace shared::views::containers {

using namespace platform::ui;
using platform::runtime::Event;
using platform::runtime::Timer;
using platform::runtime::TimerEvent;
using themes::SharedTheme;

namespace {

ButtonPtr sectionButton(const std::string& text) {
    auto button = std::make_shared<Button>(text);
    button->setVariant(SharedTheme::THEME_VARIANT_SECTION_BUTTON);
    return button;
}

}  // namespace

BusyComponent::BusyComponent() = default;

// Only marks the data invalid; update() reads the value, so the bar and timer start with the next
// validation. Zero means no time-out and leaves the choice of face to ipTestingMessage.
int BusyComponent::setTimeout(int v) {
    _timeout = v;
    setInvalid(InvalidationFlag::Data);
    return _timeout;
}

bool BusyComponent::setIsCancelable(bool v) {
    _isCancelable = v;
    setInvalid(InvalidationFlag::Data);
    return _isCancelable;
}

void BusyComponent::initialize() {
    // One layout object serves the box and both inner containers.
    auto layout = std::make_shared<VerticalLayout>();
    layout->setHorizontalAlign(HorizontalAlign::Center);
    layout->setVerticalAlign(VerticalAlign::Middle);
    layout->setGap(10);
    setLayout(layout);
    setWidth(160);
    setHeight(100);
    auto skin = std::make_shared<RectangleSkin>(FillStyle::solidColor(0xF2F2F2));
    skin->setCornerRadius(4);
    setBackgroundSkin(skin);

    normalBusyContainer = std::make_shared<LayoutGroup>();
    normalBusyContainer->setLayout(layout);
    normalBusyContainer->setLayoutData(VerticalLayoutData::fillHorizontal());
    // Both containers start hidden and update() shows the one that fits the options; with a zero
    // time-out and no message neither appears.
    setShown(normalBusyContainer, false);
    addChild(normalBusyContainer);
    // The maximum of 100 holds only until update() replaces it with the time-out; from then on one
    // unit of the bar is one second.
    hProgress = std::make_shared<HProgressBar>(0, 0, 100);
    hProgress->setWidth(100);
    normalBusyContainer->addChild(hProgress);
    btnCancel = sectionButton("Cancel");
    btnCancel->addEventListener(ControlEvent::TRIGGER, this, &BusyComponent::onCancelRequest);
    normalBusyContainer->addChild(btnCancel);

    ipTestingBusyContainer = std::make_shared<LayoutGroup>();
    ipTestingBusyContainer->setLayout(layout);
    ipTestingBusyContainer->setLayoutData(VerticalLayoutData::fillHorizontal());
    setShown(ipTestingBusyContainer, false);
    addChild(ipTestingBusyContainer);
    lblIpTestingMessage = std::make_shared<Label>();
    lblIpTestingMessage->setWordWrap(true);
    lblIpTestingMessage->setLayoutData(VerticalLayoutData::fillHorizontal());
    lblIpTestingMessage->setVariant(SharedTheme::THEME_VARIANT_TEXT_BOLD);
    ipTestingBusyContainer->addChild(lblIpTestingMessage);
    auto row = std::make_shared<LayoutGroup>();
    auto rowLayout = std::make_shared<HorizontalLayout>();
    rowLayout->setGap(6);
    row->setLayout(rowLayout);
    ipTestingBusyContainer->addChild(row);
    btnIpTestSkip = sectionButton("Skip");
    setShown(btnIpTestSkip, false);
    btnIpTestSkip->addEventListener(ControlEvent::TRIGGER, this, &BusyComponent::onIpTestingSkip);
    row->addChild(btnIpTestSkip);
    btnIpTestCancel = sectionButton("Cancel");
    setShown(btnIpTestCancel, false);
    btnIpTestCancel->addEventListener(ControlEvent::TRIGGER, this, &BusyComponent::onIpTestingCancel);
    row->addChild(btnIpTestCancel);

    LayoutGroup::initialize();
}

void BusyComponent::update() {
    if (isInvalid(InvalidationFlag::Data) && !disposed_) {
        if (_timeout != 0) {
            setShown(normalBusyContainer, true);
            // expired_ counts here too: without it a later invalidation would hide the Cancel that
            // expiry had brought up on a box that is not cancelable.
            setShown(btnCancel, _isCancelable || expired_);
            // The timer is made once, so further updates neither restart the count nor add a
            // second set of listeners.
            if (!timeoutTimer) {
                hProgress->setMaximum(_timeout);
                timeoutTimer = std::make_shared<Timer>(std::chrono::seconds(1), _timeout);
                timeoutTimer->addEventListener(TimerEvent::TIMER, this, &BusyComponent::onTimerTick);
                timeoutTimer->addEventListener(TimerEvent::TIMER_COMPLETE, this, &BusyComponent::onTimerCompletes);
                timeoutTimer->start();
            }
        } else if (ipTestingMessage) {
            setWidth(200);
            // Starts from the format the label already has and changes only the alignment, so its
            // other text settings are kept.
            auto format = lblIpTestingMessage->textFormat().value_or(platform::text::TextFormat());
            format.align = platform::text::TextFormatAlign::Center;
            lblIpTestingMessage->setTextFormat(format);
            setShown(ipTestingBusyContainer, true);
            lblIpTestingMessage->setText(ipTestingMessage);
            // A button appears only for a callback that was given, so none is offered that would
            // do nothing.
            if (skipHandler) setShown(btnIpTestSkip, true);
            if (cancelHandler) setShown(btnIpTestCancel, true);
        }
    }
    LayoutGroup::update();
}

// The bar itself is the counter. With a time-out of 3, the values 1 and 2 are not above 2; the
// third tick gives 3 > 2, which marks expiry and stops the timer.
void BusyComponent::onTimerTick(Event&) {
    hProgress->setValue(hProgress->value() + 1);
    if (hProgress->value() > _timeout - 1) {
        // Set before the stop, because onTimerCompletes, reached through stopTimerProgress, reads
        // it to decide whether to show Cancel.
        expired_ = true;
        stopTimerProgress();
    }
}

void BusyComponent::stopTimerProgress() {
    if (timeoutTimer && timeoutTimer->running()) {
        timeoutTimer->stop();
        // The completion handler is called directly so that the timer listeners come off on a
        // manual stop too. Stopped early, say at 4 of 30, the bar is below the time-out, so
        // expired_ stays false and Cancel is not brought up.
        Event complete(TimerEvent::TIMER_COMPLETE);
        onTimerCompletes(complete);
    }
    if (ipTestingMessage) {
        btnIpTestCancel->removeEventListener(ControlEvent::TRIGGER, this, &BusyComponent::onIpTestingCancel);
        btnIpTestSkip->removeEventListener(ControlEvent::TRIGGER, this, &BusyComponent::onIpTestingSkip);
    }
    // Releases whatever the callbacks captured; a Skip or Cancel handler that still runs
    // afterwards finds nothing to call.
    cancelHandler = nullptr;
    skipHandler = nullptr;
}

void BusyComponent::onTimerCompletes(Event&) {
    if (!timeoutTimer) return;
    timeoutTimer->removeEventListener(TimerEvent::TIMER, this, &BusyComponent::onTimerTick);
    timeoutTimer->removeEventListener(TimerEvent::TIMER_COMPLETE, this, &BusyComponent::onTimerCompletes);
    if (hProgress->value() >= _timeout) expired_ = true;
    // A request that outlived its time-out can always be ended by the user, also a sign-in.
    if (expired_ && !disposed_) showCancel();
}

void BusyComponent::showCancel() { setShown(btnCancel, true); }

void BusyComponent::onCancelRequest(Event&) {
    using qorxScripts::events::FrontlineGenericDataEvent;
    // Keeps the box alive through the dispatch, whose listeners may remove the overlay; disposed_
    // is still read afterwards.
    auto self = sharedAs<BusyComponent>();
    std::make_shared<FrontlineGenericDataEvent>(FrontlineGenericDataEvent::CANCEL_POST_EVENT)->dispatch();
    // The cancelled request's failure path takes the overlay away; when no request was running
    // to cancel, nothing would, so the overlay goes here.
    if (!disposed_ && qorxScripts::controllers::GenericCoreControls::busyState().get() ==
                          static_cast<qorxScripts::interfaces::IBusyOverlay*>(this))
        qorxScripts::controllers::GenericCoreControls::showApplicationBusy(false);
}

void BusyComponent::onIpTestingSkip(Event&) {
    // The callback is moved out before it runs, so a second click finds none, and it stays alive
    // even if it disposes this box, which clears skipHandler.
    if (auto handler = std::exchange(skipHandler, nullptr)) handler();
}

void BusyComponent::onIpTestingCancel(Event&) {
    if (auto handler = std::exchange(cancelHandler, nullptr)) handler();
}

void BusyComponent::dispose() {
    if (disposed_) return;
    stopTimerProgress();
    // Set before the pop-up is removed, so a dispose() call that comes back from the removal
    // returns at the top.
    disposed_ = true;
    auto self = sharedAs<BusyComponent>();
    if (self && PopUpManager::isPopUp(this)) PopUpManager::removePopUp(self);
    LayoutGroup::dispose();
}

std::shared_ptr<qorxScripts::interfaces::IBusyOverlay> BusyOverlayHost::show(
    const qorxScripts::interfaces::BusyOverlayOptions& options) {
    auto overlay = std::make_shared<BusyComponent>();
    // The options go in before addPopUp because the message and callbacks are plain fields that do
    // not invalidate the box: set later, they could miss the update() that shows their controls.
    overlay->setTimeout(options.timeout);
    overlay->setIsCancelable(options.isCancelable);
    overlay->ipTestingMessage = options.ipTestingMessage;
    overlay->skipHandler = options.skipHandler;
    overlay->cancelHandler = options.cancelHandler;
    PopUpManager::addPopUp(overlay, Application::topLevelApplication(), true, true);
    PopUpManager::centerPopUp(overlay);
    return overlay;
}

}  // namespace shared::views::containers
