#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/KeyboardEvent.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/TextInput.hpp"
#include "platform/ui/controls/ToggleButton.hpp"
#include "platform/ui/validators/Validator.hpp"
#include "shared/qorxScripts/controllers/LoginManager.hpp"
#include "shared/qorxScripts/core/NativeLayoutGroup.hpp"
#include "shared/qorxScripts/ui/navigator/interfaces/INavigatorView.hpp"

namespace shared::views::others {

// The sign-in page: e-mail, password, "Remember me", the account site's two links, the terms
// notice and "Login". It validates both fields, keeps or forgets the e-mail in the local store,
// hands the credentials to its login manager (which shows the busy overlay and reports the
// outcome) and raises "eventAuthenticated" on itself once per successful sign-in, after which it
// forgets the password (the page comes back after a logout). A refused sign-in leaves the fields
// as they are; the request layer tells the user ("Error!").
class AuthenticationWindow : public qorxScripts::core::NativeLayoutGroup,
                             public qorxScripts::ui::navigator::interfaces::INavigatorView {
public:
    static inline const std::string NAMESPACE = "net.halvoric.shared.views.others::AuthenticationWindow";
    static inline const std::string TERMS_TEXT =
        "By proceeding, I hereby agree to comply with all software licensing that I install, is installed already, and "
        "that I use including but not limited to any virtual machines I may create. I also agree to abide by all "
        "appropriate laws related to computer and network usage and declare my use is exclusively for lawful "
        "purposes.";

    AuthenticationWindow();

    // Fills both fields at the next validation and, when both are given, signs in once.
    void setAuthentication(std::optional<std::string> userName, std::optional<std::string> password);
    void reset();

    // The fields' current texts (not the presets).
    std::string userName() const;
    void setUserName(std::optional<std::string> v);
    std::string userPassword() const;
    void setUserPassword(std::optional<std::string> v);

    std::string viewID() const override { return NAMESPACE; }
    std::optional<qorxScripts::ui::navigator::interfaces::SectionButtonItems> sectionButtons() const override {
        return std::nullopt;
    }

    // Does nothing: the page is reused by its creator.
    void dispose() override {}

    std::shared_ptr<qorxScripts::controllers::LoginManager> loginManager;
    std::shared_ptr<platform::ui::TextInput> txtUserName;
    std::shared_ptr<platform::ui::TextInput> txtPassword;
    std::shared_ptr<platform::ui::Check> cbRememberMe;
    platform::ui::ButtonPtr btnSubmit;
    platform::ui::LabelPtr lblForgotPassword;
    platform::ui::LabelPtr lblNewRegistration;
    std::shared_ptr<platform::ui::EmailValidator> emailValidator;
    std::shared_ptr<platform::ui::StringValidator> passwordValidator;
    bool isIPad = false;
    bool isAutoSubmitted = false;

    void onSubmitAutRequested();
    void onSubmitTriggered(platform::runtime::Event&) { onSubmitAutRequested(); }
    void onKeyPressedInPassword(platform::display::KeyboardEvent& e);
    void onForgotPasswordLink(platform::runtime::Event&);
    void onNewRegistrationLink(platform::runtime::Event&);
    void onAuthenticated(platform::runtime::Event&);

    std::string className() const override { return "AuthenticationWindow"; }

protected:
    void initialize() override;
    void update() override;

private:
    void setupValidators();
    void focus(const std::shared_ptr<platform::ui::TextInput>& field);
    void forgetPassword();
    std::optional<std::string> _userName;
    std::optional<std::string> _userPassword;
    bool listening_ = false;
    // The field to focus once the page is on the stage, when it was built before (a navigator
    // lays out its next view before adding it): without a stage there is no focus to set.
    std::weak_ptr<platform::ui::TextInput> pendingFocus_;
    void onAddedToStage(platform::runtime::Event&);
};

}  // namespace shared::views::others
