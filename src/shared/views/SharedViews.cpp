/*
 * Connects the shared views to the code that uses them: one call sets the busy overlay host and
 * installs the update notification views.
 */
#include "shared/views/SharedViews.hpp"

#include "shared/qorxScripts/controllers/GenericCoreControls.hpp"
#include "shared/views/containers/BusyComponent.hpp"
#include "shared/views/containers/UpdateNotification.hpp"

namespace shared::views {

void installSharedViews() {
    qorxScripts::controllers::GenericCoreControls::setBusyOverlayHost(std::make_shared<containers::BusyOverlayHost>());
    containers::installUpdateNotificationViews();
}

}  // namespace shared::views
