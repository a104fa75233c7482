/*
 * Chooses the factories behind the shell's views: shared views go into empty entries first, then
 * placeholders into what remains.
 */
#include "app/ShellViews.hpp"

#include "app/AppContext.hpp"
#include "app/PresetAuthenticationWindow.hpp"
#include "app/ShellPlaceholders.hpp"
#include "qorxScripts/implementation/SharedKorvelBridgeImp.hpp"
#include "shared/views/core/ApplicationFooter.hpp"

namespace app {

// The set lives in the current AppContext, so factories installed under one context belong to that
// context.
ShellViews& ShellViews::installed() { return AppContext::current().slot<ShellViews>(); }

void installShellViews() {
    auto& views = ShellViews::installed();
    if (!views.footer) views.footer = [] { return std::make_shared<shared::views::core::ApplicationFooter>(); };
    auto& screens = qorxScripts::implementation::SharedKorvelBridgeImp::screens();
    if (!screens.authentication) {
        screens.authentication = [](const std::shared_ptr<shared::qorxScripts::controllers::LoginManager>& manager) {
            return std::make_shared<PresetAuthenticationWindow>(manager);
        };
    }
    // Must stay last, as placeholders take only entries still empty.
    installPlaceholderViews();
}

}  // namespace app
