#pragma once

#include <memory>
#include <string>

#include "app/ShellViews.hpp"
#include "shared/views/others/AuthenticationWindow.hpp"

namespace app {

// The sign-in page on the start screen, as the main class presets it from the launch arguments:
// both values fill the fields at the next validation, and the page signs in once by itself.
class PresetAuthenticationWindow : public shared::views::others::AuthenticationWindow, public IPresetLoginForm {
public:
    explicit PresetAuthenticationWindow(std::shared_ptr<shared::qorxScripts::controllers::LoginManager> manager);

    using AuthenticationWindow::setAuthentication;
    void setAuthentication(const std::string& userName, const platform::runtime::Secret& password) override;
};

}  // namespace app
