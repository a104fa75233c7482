/*
 * Ties the live claim to the object's lifetime.
 */
#include "app/AppContext.hpp"

namespace app {

AppContext::AppContext() { Live::claim(*this, "An application context is live already"); }

AppContext::~AppContext() {
    if (!Live::isLive(*this)) return;
    // Before the release, so current() still finds this part.
    slots_.endAll();
    Live::release(*this);
}

}  // namespace app
