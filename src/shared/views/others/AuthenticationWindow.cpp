/*
 * Builds a sign-in page and takes it from typed or preset credentials to a login request. Presets
 * are only stored by the setters and reach the fields in update(), which may also fill in a
 * remembered e-mail and submit by itself. The button, the Enter key and the automatic submit all
 * meet in onSubmitAutRequested(), which reads the fields, not the presets, validates them and
 * calls the login manager. Its answer comes back through onAuthenticated(). Focus wanted before
 * the page has a focus manager waits in pendingFocus_ until the page reaches the stage.
 */
#include "shared/views/others/AuthenticationWindow.hpp"

#include "platform/display/Keyboard.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/display/MouseEvent.hpp"
#include "platform/ui/controls/AssetLoader.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "platform/ui/focus/FocusManager.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/layout/PercentLayoutData.hpp"
#include "shared/omniTracer/OmniTracer.hpp"
#include "shared/qorxScripts/controllers/SOControllerGlobal.hpp"
#include "shared/qorxScripts/ui/utils/Line.hpp"
#include "shared/qorxScripts/ui/utils/Spacer.hpp"
#include "shared/qorxScripts/utils/DesktopOpener.hpp"
#include "shared/qorxScripts/utils/Mobile.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "shared/qorxScripts/valueObjects/URLDescriptorVO.hpp"
#include "shared/themes/SharedTheme.hpp"

namespace shared::views::others {

using namespace platform::ui;
using platform::runtime::Event;
using platform::runtime::Value;
using platform::text::TextFormat;
using qorxScripts::controllers::LoginManager;
using qorxScripts::controllers::SOControllerGlobal;
using themes::SharedTheme;

namespace {

// A label that behaves as a button. Its inner text field is kept out of mouse handling so that the
// label itself receives the click its caller listens for. The caller sets the text and the
// listener.
LabelPtr link(TextFormat format) {
    auto label = std::make_shared<Label>();
    label->setTextFormat(std::move(format));
    label->setButtonMode(true);
    label->setUseHandCursor(true);
    label->setMouseChildren(false);
    return label;
}

// A null or empty address opens nothing, so a link without a configured target is simply inert.
void openInBrowser(const std::optional<std::string>& url) {
    if (url && !url->empty()) qorxScripts::utils::DesktopOpener::openAddress(*url);
}

// The messages of a validation's errors, a line each.
std::optional<std::string> errorText(const ValidationResultEvent& e) {
    // Entries that are not errors are skipped, and the separator goes in only before a second
    // message: errors "A" and "B" give "A\nB". Without errors the result is an empty string, not
    // null.
    std::string text;
    for (const auto& r : e.results) {
        if (!r.isError) continue;
        if (!text.empty()) text += "\n";
        text += r.errorMessage;
    }
    return text;
}

}  // namespace

// The listener is registered here rather than in initialize(), so an arrival on the stage before
// the page is built is heard as well; onAddedToStage() then finds no fields and does nothing.
AuthenticationWindow::AuthenticationWindow() : isIPad(qorxScripts::utils::Mobile::isIPad()) {
    addEventListener(Event::ADDED_TO_STAGE, this, &AuthenticationWindow::onAddedToStage);
}

// Both values replace the earlier presets, null included. The call does not set isAutoSubmitted
// back, so after an automatic submit a second pair only fills the fields.
void AuthenticationWindow::setAuthentication(std::optional<std::string> userName, std::optional<std::string> password) {
    setUserName(std::move(userName));
    setUserPassword(std::move(password));
}

// Empties the visible texts only. The presets stay, and the next data validation writes them into
// the fields again. Before initialize() there are no fields and the call has no effect.
void AuthenticationWindow::reset() {
    if (txtUserName) txtUserName->setText("");
    if (txtPassword) txtPassword->setText("");
}

std::string AuthenticationWindow::userName() const { return txtUserName ? txtUserName->text() : ""; }

// Null and empty differ here: null lets update() fall back on the remembered e-mail, while an
// empty string counts as a given name and keeps the remembered one out.
void AuthenticationWindow::setUserName(std::optional<std::string> v) {
    _userName = std::move(v);
    setInvalid(InvalidationFlag::Data);
}

std::string AuthenticationWindow::userPassword() const { return txtPassword ? txtPassword->text() : ""; }

// Both fields share the data flag, so setting the password also makes update() write the user name
// field again from its own preset, over anything typed there.
void AuthenticationWindow::setUserPassword(std::optional<std::string> v) {
    _userPassword = std::move(v);
    setInvalid(InvalidationFlag::Data);
}

// Builds the page from the top down: the fields, the options row, the terms, a line, the login
// button and the registration link. Sizes depend on isIPad, which the constructor has already set.
void AuthenticationWindow::initialize() {
    auto pageLayout = std::make_shared<VerticalLayout>();
    pageLayout->setHorizontalAlign(HorizontalAlign::Center);
    pageLayout->setVerticalAlign(VerticalAlign::Middle);
    setLayout(pageLayout);

    auto box = std::make_shared<LayoutGroup>();
    box->setVariant(SharedTheme::THEME_VARIANT_NATIVE_ROUNDED_CONTAINER);
    // The width is a share of the page: 60 percent on an iPad, 50 elsewhere.
    box->setLayoutData(VerticalLayoutData::fillHorizontal(isIPad ? 60 : 50));
    auto boxLayout = std::make_shared<VerticalLayout>();
    boxLayout->setHorizontalAlign(HorizontalAlign::Center);
    boxLayout->setVerticalAlign(VerticalAlign::Middle);
    boxLayout->setPaddingTop(isIPad ? 40 : 28);
    boxLayout->setPaddingRight(isIPad ? 40 : 28);
    boxLayout->setPaddingBottom(isIPad ? 28 : 14);
    boxLayout->setPaddingLeft(isIPad ? 40 : 28);
    boxLayout->setGap(isIPad ? 14 : 10);
    box->setLayout(boxLayout);
    addChild(box);

    // Indexed stops come before every unindexed one, so the Login button's index alone would make
    // it the first stop of the whole window, ahead of the fields the user fills in first.
    txtUserName = std::make_shared<TextInput>("", "Email Login");
    txtUserName->setLayoutData(VerticalLayoutData::fillHorizontal());
    txtUserName->setTabIndex(0);
    box->addChild(txtUserName);
    txtPassword = std::make_shared<TextInput>("", "Password");
    txtPassword->setDisplayAsPassword(true);
    txtPassword->setLayoutData(VerticalLayoutData::fillHorizontal());
    txtPassword->setTabIndex(1);
    txtPassword->addEventListener(platform::display::KeyboardEvent::KEY_DOWN, this,
                                  &AuthenticationWindow::onKeyPressedInPassword);
    box->addChild(txtPassword);

    auto options = std::make_shared<LayoutGroup>();
    auto optionsLayout = std::make_shared<HorizontalLayout>();
    optionsLayout->setVerticalAlign(VerticalAlign::Middle);
    options->setLayout(optionsLayout);
    options->setLayoutData(VerticalLayoutData::fillHorizontal());
    cbRememberMe = std::make_shared<Check>("Remember me");
    // Right after Login, ahead of the unindexed stops (the header's buttons above the page).
    cbRememberMe->setTabIndex(3);
    options->addChild(cbRememberMe);
    // The spacer takes the width left over in the row, which pushes the "Forgot Password?" link to
    // the right edge while the check box stays on the left.
    auto spacer = std::make_shared<qorxScripts::ui::utils::Spacer>();
    spacer->setLayoutData(HorizontalLayoutData::fillHorizontal());
    options->addChild(spacer);
    lblForgotPassword = link(TextFormat(SharedTheme::DEFAULT_FONT, SharedTheme::DEFAULT_FONT_SIZE(), 0x4F4F4F,
                                        std::nullopt, std::nullopt, true));
    lblForgotPassword->setText("Forgot Password?");
    lblForgotPassword->addEventListener(platform::display::MouseEvent::CLICK, this,
                                        &AuthenticationWindow::onForgotPasswordLink);
    options->addChild(lblForgotPassword);
    box->addChild(options);

    auto terms = std::make_shared<Label>(TERMS_TEXT);
    terms->setWordWrap(true);
    terms->setLayoutData(VerticalLayoutData::fillHorizontal());
    terms->setTextFormat(TextFormat(SharedTheme::DEFAULT_FONT, isIPad ? 14 : 9, 0x666666));
    box->addChild(terms);

    auto line = std::make_shared<qorxScripts::ui::utils::Line>();
    line->setLayoutData(VerticalLayoutData::fillHorizontal());
    box->addChild(line);

    btnSubmit = std::make_shared<Button>("Login");
    btnSubmit->setVariant(SharedTheme::THEME_VARIANT_LARGE_BUTTON);
    btnSubmit->setLayoutData(VerticalLayoutData::fillHorizontal(isIPad ? 40 : 30));
    btnSubmit->setTabEnabled(true);
    // Third stop, although the button stands below the check box, which has index 3: Tab leads
    // from the password field straight to Login.
    btnSubmit->setTabIndex(2);
    btnSubmit->addEventListener(ControlEvent::TRIGGER, this, &AuthenticationWindow::onSubmitTriggered);
    box->addChild(btnSubmit);

    auto registration = std::make_shared<LayoutGroup>();
    auto registrationLayout = std::make_shared<HorizontalLayout>();
    registrationLayout->setGap(isIPad ? 4 : 2);
    registrationLayout->setPaddingTop(isIPad ? 10 : 6);
    registrationLayout->setHorizontalAlign(HorizontalAlign::Center);
    registrationLayout->setVerticalAlign(VerticalAlign::Middle);
    registration->setLayout(registrationLayout);
    lblNewRegistration = link(TextFormat(SharedTheme::DEFAULT_FONT, SharedTheme::DEFAULT_FONT_SIZE(), 0x666666, true));
    lblNewRegistration->setHtmlText("New Registration");
    lblNewRegistration->addEventListener(platform::display::MouseEvent::CLICK, this,
                                         &AuthenticationWindow::onNewRegistrationLink);
    registration->addChild(lblNewRegistration);
    registration->addChild(std::make_shared<AssetLoader>("theme/images/open_in_new.png"));
    box->addChild(registration);

    // The base class runs once the children are in place. The validators follow because they are
    // wired to both fields, and the first focus comes last.
    NativeLayoutGroup::initialize();
    setupValidators();
    focus(txtUserName);
}

// Gives each field its own validator. The validators exist only after this call, which is why
// onSubmitAutRequested() tests for them.
void AuthenticationWindow::setupValidators() {
    // The value function and the two handlers hold the field weakly, so they do not keep it alive.
    // Once it is gone, the value reads as an empty string and the handlers do nothing.
    auto wire = [](const std::shared_ptr<Validator>& validator, const std::shared_ptr<TextInput>& field) {
        validator->setValueFunction([weak = std::weak_ptr<TextInput>(field)] {
            auto f = weak.lock();
            return Value(f ? f->text() : std::string());
        });
        std::weak_ptr<TextInput> weak = field;
        // The source only takes the focus after a refused submit; the value is read above.
        validator->setSource(field);
        validator->addEventListener(ValidationResultEvent::VALID, [weak](Event&) {
            if (auto f = weak.lock()) f->setErrorString(std::nullopt);
        });
        validator->addEventListener(ValidationResultEvent::INVALID, [weak](ValidationResultEvent& e) {
            if (auto f = weak.lock()) f->setErrorString(errorText(e));
        });
    };
    emailValidator = std::make_shared<EmailValidator>();
    wire(emailValidator, txtUserName);
    passwordValidator = std::make_shared<StringValidator>();
    wire(passwordValidator, txtPassword);
}

// Sets the focus at once when the field has a focus manager and drops any waiting request.
// Otherwise the field is remembered, a later call replacing an earlier one, and onAddedToStage()
// tries again.
void AuthenticationWindow::focus(const std::shared_ptr<TextInput>& field) {
    if (!field) return;
    if (auto manager = field->focusManager()) {
        manager->setFocus(field);
        pendingFocus_.reset();
    } else {
        pendingFocus_ = field;
    }
}

void AuthenticationWindow::onAddedToStage(Event& e) {
    // Only the page's own arrival counts; an event with another target must not move the focus.
    if (e.target() != this) return;
    // A waiting request wins over the default choice below. The weak pointer yields nothing when
    // no request waits or the field no longer exists.
    if (auto field = pendingFocus_.lock()) {
        focus(field);
        return;
    }
    // Shown again (its start screen section chosen again, or the start screen back after a
    // logout): the keyboard goes where it went when the page was built.
    if (!txtUserName) return;
    // The same test by which update() fills in the remembered e-mail: with the name already there,
    // the password is what remains to be typed.
    const bool remembered = !_userName && SOControllerGlobal::hasProperty(SOControllerGlobal::REMEMBER_ME);
    focus(remembered ? txtPassword : txtUserName);
}

// Copies the presets into the fields when the data flag is set. The steps depend on their order:
// the name, then the remembered e-mail in place of a missing name, then the password, and only
// then the automatic submit, which reads the fields.
void AuthenticationWindow::update() {
    if (isInvalid(InvalidationFlag::Data)) {
        if (txtUserName) txtUserName->setText(_userName.value_or(""));
        if (!_userName && SOControllerGlobal::hasProperty(SOControllerGlobal::REMEMBER_ME)) {
            cbRememberMe->setSelected(true);
            txtUserName->setText(SOControllerGlobal::getProperty(SOControllerGlobal::REMEMBER_ME).toString());
            // When the page is not on the stage yet, this replaces the request initialize() left
            // for the user name field.
            focus(txtPassword);
        }
        if (txtPassword) txtPassword->setText(_userPassword.value_or(""));
        if (!isAutoSubmitted && _userName && _userPassword) {
            // Set before the submit, so that neither a validation during it nor a later one can
            // start a second automatic sign-in, even if this one is refused.
            isAutoSubmitted = true;
            onSubmitAutRequested();
        }
    }
    NativeLayoutGroup::update();
}

// Common end of the button, the Enter key and the automatic submit. Before initialize() there are
// no validators and the request is dropped.
void AuthenticationWindow::onSubmitAutRequested() {
    if (!emailValidator || !passwordValidator) return;
    const auto results =
        Validator::validateAll({emailValidator, passwordValidator}, Validator::OnInvalid::FocusFirstInvalid);
    // One error in either result ends the submit here, before the local store or the login manager
    // is touched. The INVALID handlers have the task of putting the messages on the fields.
    for (const auto& result : results)
        for (const auto& r : result->results)
            if (r.isError) return;
    txtUserName->setErrorString(std::nullopt);
    txtPassword->setErrorString(std::nullopt);
    // The choice is stored before the sign-in is tried, so a valid e-mail is remembered even if
    // the sign-in is then refused. An unticked box removes an e-mail stored earlier.
    if (cbRememberMe->selected()) SOControllerGlobal::saveProperty(SOControllerGlobal::REMEMBER_ME, Value(userName()));
    else SOControllerGlobal::removeProperty(SOControllerGlobal::REMEMBER_ME);
    if (!loginManager) return;
    // The listener stays on after a refused sign-in, because only onAuthenticated() removes it.
    // The flag keeps the next attempt from registering it again.
    if (!listening_) {
        loginManager->addEventListener(LoginManager::EVENT_AUTHENTICATED, this, &AuthenticationWindow::onAuthenticated);
        listening_ = true;
    }
    loginManager->loginUser(userName(), platform::runtime::Secret(userPassword()));
}

void AuthenticationWindow::onKeyPressedInPassword(platform::display::KeyboardEvent& e) {
    // A key press that another listener has already claimed does not submit.
    if (e.isDefaultPrevented()) return;
    if (e.keyCode == platform::display::Keyboard::ENTER || e.keyCode == platform::display::Keyboard::NUMPAD_ENTER)
        onSubmitAutRequested();
}

// The address is asked for at the click, not when the page is built.
void AuthenticationWindow::onForgotPasswordLink(Event&) {
    openInBrowser(qorxScripts::valueObjects::URLDescriptorVO::FORGOTPASSWORD());
}

void AuthenticationWindow::onNewRegistrationLink(Event&) {
    openInBrowser(qorxScripts::valueObjects::URLDescriptorVO::NEWREGISTRATION());
}

// Ends a successful sign-in. The listener goes first and the flag with it, so that the next
// submit, after a logout, registers again.
void AuthenticationWindow::onAuthenticated(Event&) {
    if (loginManager)
        loginManager->removeEventListener(LoginManager::EVENT_AUTHENTICATED, this,
                                          &AuthenticationWindow::onAuthenticated);
    listening_ = false;
    // Set before the event is raised, so that listeners already find the user marked as logged in.
    qorxScripts::valueObjects::ConstantsCoreVO::IS_LOGGEDIN_SUCCESS() = true;
    dispatchEvent(std::make_shared<Event>(LoginManager::EVENT_AUTHENTICATED, false, false));
    omniTracer::OmniTracer::getInstance()->getEvent(Value("SUCCESS: Login Process Completed\n\n"));
    // Comes after the event, so that a listener can still read userPassword() while it handles the
    // sign-in.
    forgetPassword();
}

// The session holds the credentials from here on; the page is shown again after a logout, and
// must not offer the signed-out account's password to whoever sits down next. The user name
// stays, as the user typed it.
void AuthenticationWindow::forgetPassword() {
    // Emptying the field alone would not be enough: update() would fill it again from the preset
    // at the next data validation.
    _userPassword.reset();
    if (txtPassword) txtPassword->setText("");
}

}  // namespace shared::views::others
