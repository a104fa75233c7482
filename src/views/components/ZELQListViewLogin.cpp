// The Load List screen's login strip and automatic retrieval switch.
#include "core/logging/Logger.hpp"
#include "platform/display/Keyboard.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "platform/ui/focus/FocusManager.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/layout/PercentLayoutData.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "shared/qorxScripts/events/ZELQUpdateLoginEvent.hpp"
#include "shared/themes/SharedTheme.hpp"
#include "shared/views/Shown.hpp"
#include "views/components/ZELQListView.hpp"

namespace views::components {

using namespace platform::ui;
using platform::runtime::Event;
using platform::runtime::Value;
using qorxScripts::managers::ZELQUpdater;
using shared::qorxScripts::events::GeneralEvent;
using shared::qorxScripts::events::ZELQUpdateLoginEvent;
using shared::themes::SharedTheme;

namespace {

// Shows a validator's error messages on its field, a line each, and clears them when it passes.
void showMessagesOn(const std::shared_ptr<Validator>& validator, const std::shared_ptr<TextInput>& field) {
    // The functions stored in the validator hold the field weakly, so they do not keep it alive.
    // Each locks it before use: once the field is gone, the value reads as an empty text and the
    // outcomes change nothing.
    std::weak_ptr<TextInput> weak = field;
    // The field is the validator's source only for the focus after a refused submit; the value
    // is read through the function.
    validator->setSource(field);
    validator->setValueFunction([weak] {
        auto f = weak.lock();
        return Value(f ? f->text() : std::string());
    });
    validator->addEventListener(ValidationResultEvent::VALID, [weak](Event&) {
        if (auto f = weak.lock()) f->setErrorString(std::nullopt);
    });
    // Only results marked as errors add to the text, and the line break goes in only when
    // something is already there. Two errors "A" and "B" with a passing result between them give
    // "A", a line break, "B", with no empty line at either end.
    validator->addEventListener(ValidationResultEvent::INVALID, [weak](ValidationResultEvent& outcome) {
        auto f = weak.lock();
        if (!f) return;
        std::string messages;
        for (const auto& result : outcome.results) {
            if (!result.isError) continue;
            if (!messages.empty()) messages += "\n";
            messages += result.errorMessage;
        }
        f->setErrorString(messages);
    });
}

}  // namespace

// Builds the strip hidden, its controls in the order they are added. It has to run before
// checkZELQAuthCredential, setupValidators and showLoginStrip, which use these controls without
// testing whether they exist.
void ZELQListView::buildLoginStrip() {
    auto login = std::make_shared<LayoutGroup>();
    loginHorizontalContainer = login;
    auto layout = std::make_shared<HorizontalLayout>();
    layout->setVerticalAlign(VerticalAlign::Middle);
    layout->setPaddingLeft(10);
    layout->setPaddingRight(20);
    // A field's error shows in a callout beside it, which must leave "Remember Password" and the
    // buttons free: below the strip there is room for it, once the fields sit a few pixels above
    // the screen's edge (on the start screen, its section tabs lie 20 pixels further down).
    layout->setPaddingBottom(ERROR_ROOM_BELOW_FIELDS);
    layout->setGap(6);
    loginHorizontalContainer->setLayout(layout);
    loginHorizontalContainer->setLayoutData(VerticalLayoutData::fillHorizontal());
    addChild(loginHorizontalContainer);
    shared::views::setShown(loginHorizontalContainer, false);

    auto title = std::make_shared<Label>("Authenticate:");
    title->setTextFormat(
        platform::text::TextFormat(SharedTheme::DEFAULT_FONT, SharedTheme::DEFAULT_FONT_SIZE(), 0x666666, true));
    loginHorizontalContainer->addChild(title);
    const auto userName = std::make_shared<TextInput>("", "User Name");
    userName->setLayoutData(HorizontalLayoutData::fillHorizontal());
    loginHorizontalContainer->addChild(userName);
    txtLoginUsername = userName;
    const auto password = std::make_shared<TextInput>("", "Password");
    password->setLayoutData(HorizontalLayoutData::fillHorizontal());
    password->setDisplayAsPassword(true);
    // Enter submits from the password field only; the user name field gets no key listener here.
    password->addEventListener(platform::display::KeyboardEvent::KEY_DOWN, this, &ZELQListView::onKeyPressedInPassword);
    loginHorizontalContainer->addChild(password);
    txtLoginPassword = password;
    const auto rememberPassword = std::make_shared<Check>("Remember Password");
    loginHorizontalContainer->addChild(rememberPassword);
    cbLoginRememberPassword = rememberPassword;
    const auto submit = std::make_shared<Button>("Submit");
    submit->setVariant(SharedTheme::THEME_VARIANT_SECTION_BUTTON);
    submit->addEventListener(ControlEvent::TRIGGER, this, &ZELQListView::onLoginTriggered);
    loginHorizontalContainer->addChild(submit);
    btnLoginSubmit = submit;
    const auto cancel = std::make_shared<Button>("Cancel");
    cancel->setVariant(SharedTheme::THEME_VARIANT_SECTION_BUTTON);
    cancel->addEventListener(ControlEvent::TRIGGER, this, &ZELQListView::onLoginOptionCancel);
    loginHorizontalContainer->addChild(cancel);
    btnLoginCancel = cancel;
}

// The switch itself holds the state, so there is no second copy to keep in step. Before the switch
// is built the answer is false.
bool ZELQListView::isZELQRetrieveAutomatically() const {
    return cbRetrieveAutomatic && cbRetrieveAutomatic->selected();
}

// Returns the value it was given, even when there is no switch yet and nothing was set.
bool ZELQListView::setIsZELQRetrieveAutomatically(bool value) {
    if (cbRetrieveAutomatic) cbRetrieveAutomatic->setSelected(value);
    return value;
}

std::string ZELQListView::retrieveText() const { return ZELQListPresenter::retrieveText(zelqUpdater->savedUserLogin); }

void ZELQListView::onStoredSettingsRead(Event&) {
    // The event counts only while the screen waits for it and the updater has finished reading.
    // Clearing the flag and withdrawing the listener then keep a later read from overwriting what
    // the user has typed or switched since.
    if (!waitingForStoredSettings_ || zelqUpdater->isReadingStoredSettings()) return;
    waitingForStoredSettings_ = false;
    zelqUpdater->removeEventListener(ZELQUpdater::EVENT_STORED_SETTINGS_READ, this,
                                     &ZELQListView::onStoredSettingsRead);
    if (!disposed_) checkZELQAuthCredential();
}

// The saved login goes into the strip before the switch is set, so the switch's text already names
// the user: for a saved login "user1" it is the usual text followed by " (user1)". With no saved
// login the fields and the text stay untouched, and only the switch follows the preferences.
void ZELQListView::checkZELQAuthCredential() {
    if (zelqUpdater->savedUserLogin) {
        txtLoginUsername->setText(*zelqUpdater->savedUserLogin);
        // A user name can be saved without a password; the field is then emptied.
        txtLoginPassword->setText(zelqUpdater->savedUserPassword ? std::string(zelqUpdater->savedUserPassword->reveal())
                                                                 : std::string());
        cbLoginRememberPassword->setSelected(true);
        cbRetrieveAutomatic->setText(TEXT_CB_RETRIEVE_AUTO + " (" + txtLoginUsername->text() + ")");
    }
    const auto& prefs = zelqUpdater->updaterPrefVO;
    cbRetrieveAutomatic->setSelected(
        ZELQListPresenter::isRetrieveOnInPreferences(prefs->isAutoUpdatesOn, prefs->autoUpdateInEvery));
}

// Needs the strip's fields, and must itself have run before the first submit, since
// isInvalidAuthentication hands both validators on.
void ZELQListView::setupValidators() {
    emailValidator = std::make_shared<EmailValidator>();
    showMessagesOn(emailValidator, txtLoginUsername);
    passwordValidator = std::make_shared<StringValidator>();
    showMessagesOn(passwordValidator, txtLoginPassword);
}

// More than a query: a failed check also moves the focus to the first invalid field. One error
// result from either validator is enough to refuse the login, while results not marked as errors
// do not count.
bool ZELQListView::isInvalidAuthentication() {
    for (const auto& outcome :
         Validator::validateAll({emailValidator, passwordValidator}, Validator::OnInvalid::FocusFirstInvalid))
        for (const auto& result : outcome->results)
            if (result.isError) return true;
    return false;
}

void ZELQListView::onLoginRequest() {
    // With an invalid field the updater is not called and the strip stays open for correction.
    if (isInvalidAuthentication()) return;
    txtLoginUsername->setErrorString(std::nullopt);
    txtLoginPassword->setErrorString(std::nullopt);
    // Nothing here waits for the outcome or closes the strip; the switch is brought up to date in
    // onUserAuthenticated.
    zelqUpdater->onUserLogin(std::make_shared<ZELQUpdateLoginEvent>(
        ZELQUpdateLoginEvent::LOGIN, txtLoginUsername->text(), platform::runtime::Secret(txtLoginPassword->text()),
        cbLoginRememberPassword->selected()));
}

void ZELQListView::onKeyPressedInPassword(platform::display::KeyboardEvent& key) {
    // A key that another listener has already dealt with must not submit the login as well.
    if (key.isDefaultPrevented()) return;
    if (key.keyCode == platform::display::Keyboard::ENTER || key.keyCode == platform::display::Keyboard::NUMPAD_ENTER)
        onLoginRequest();
}

// Both strips change together here, so that one is shown exactly when the other is hidden.
void ZELQListView::showLoginStrip(bool on) {
    shared::views::setShown(optionsHorizontalContainer, !on);
    shared::views::setShown(loginHorizontalContainer, on);
}

void ZELQListView::onCheckForUpdates() {
    // Noted before the strips are swapped, and only while the login strip is still hidden: a
    // second call with the strip open would find the focus inside it and lose the control to
    // return to. A focus outside the options strip is stored as none, which makes Cancel fall back
    // to "Check for Update".
    if (auto manager = focusManager(); manager && !loginHorizontalContainer->visible()) {
        auto from = manager->focus();
        focusBeforeLogin_ = from && optionsHorizontalContainer->contains(from.get()) ? from : nullptr;
    }
    showLoginStrip(true);
    // Without a saved login, whatever was typed in an earlier attempt is dropped. With one, the
    // fields keep their contents.
    if (!zelqUpdater->savedUserLogin) {
        txtLoginUsername->setText("");
        txtLoginPassword->setText("");
    }
    // Tested after the clearing above, so a strip without a saved login starts in the user name
    // field. A name already filled in leaves the focus where it is.
    if (txtLoginUsername->text().empty())
        if (auto manager = txtLoginUsername->focusManager()) manager->setFocus(txtLoginUsername);
}

void ZELQListView::onLoginOptionCancel(Event&) {
    showLoginStrip(false);
    // The focus leaves the hidden strip for the control the strip was opened from (the retrieval
    // switch or "Check for Update"; this one when the strip opened by itself).
    auto manager = focusManager();
    if (!manager) return;
    auto focus = manager->focus();
    // If the focus has already moved to a control outside the strip, it stays there. No focus at
    // all counts like a focus inside the strip.
    if (focus && !loginHorizontalContainer->contains(focus.get())) return;
    // The control is held weakly and may be gone or unable to take the focus by now; either case
    // leads to "Check for Update". The options strip is shown again before this point, so its
    // controls are back on screen when asked.
    auto back = focusBeforeLogin_.lock();
    focusBeforeLogin_.reset();
    manager->setFocus(back && back->canTakeFocus() ? back : btnCheckForUpdate);
}

// The presenter decides from the saved login and the new position. On Tell the updater gets the
// new value; on any other answer it is not told, the switch goes back to off and the login strip
// opens instead.
void ZELQListView::onRetrieveAutomaticChange(Event& e) {
    const bool selected = cbRetrieveAutomatic->selected();
    if (presenter_.retrieveSwitched(zelqUpdater->savedUserLogin.has_value(), selected) ==
        ZELQListPresenter::RetrieveRequest::Tell) {
        zelqUpdater->onAutoUpdaterChange(selected);
        return;
    }
    e.preventDefault();
    cbRetrieveAutomatic->setSelected(false);
    onCheckForUpdates();
}

void ZELQListView::onUserAuthenticated(GeneralEvent& general) {
    auto login = general.data().asObjectOf<ZELQUpdateLoginEvent>();
    if (!login) {
        // Refused, and logged rather than thrown: the raiser is the updater's success path.
        core::logging::Logger::error("A list login's success event carries no login; the switch stays as it is.");
        return;
    }
    // The presenter supplies the new text and, optionally, a position for the switch; without a
    // position the switch stays as it is.
    const auto state = presenter_.afterLogin(login->isSaveAuthentication, zelqUpdater->savedUserLogin);
    cbRetrieveAutomatic->setText(state.text);
    if (state.selected) cbRetrieveAutomatic->setSelected(*state.selected);
    // This is a reference to the presenter's own flag. It is cleared last, so that afterLogin and
    // the change of the switch still run with the request as it stood.
    isPendingAutoRetrieveRequest = false;
}

// Brings the text and the switch in line with the updater's preferences. The switch is set only
// when it differs: preferences on with the switch off turn it on, while a switch that already
// agrees is left alone.
void ZELQListView::onSettingsValueUpdated(Event&) {
    cbRetrieveAutomatic->setText(retrieveText());
    const bool on = zelqUpdater->updaterPrefVO->isAutoUpdatesOn;
    if (!on && cbRetrieveAutomatic->selected()) cbRetrieveAutomatic->setSelected(false);
    else if (on && !cbRetrieveAutomatic->selected()) cbRetrieveAutomatic->setSelected(true);
}

}  // namespace views::components
