#include "views/ProductViews.hpp"

#include "qorxScripts/implementation/SharedKorvelBridgeImp.hpp"
#include "views/components/FirewallListsView.hpp"

namespace views {

void installProductViews() {
    using Bridge = qorxScripts::implementation::SharedKorvelBridgeImp;
    Bridge::screens().firewallLists = [] { return std::make_shared<components::FirewallListsView>(); };
}

}  // namespace views
