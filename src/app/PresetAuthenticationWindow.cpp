#include "app/PresetAuthenticationWindow.hpp"

namespace app {

PresetAuthenticationWindow::PresetAuthenticationWindow(
    std::shared_ptr<shared::qorxScripts::controllers::LoginManager> manager) {
    loginManager = std::move(manager);
}

void PresetAuthenticationWindow::setAuthentication(const std::string& userName,
                                                   const platform::runtime::Secret& password) {
    // The page's password field holds clear text, as it does for a typed password.
    AuthenticationWindow::setAuthentication(userName, std::string(password.reveal()));
}

}  // namespace app
