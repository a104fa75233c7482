#include "views/ProductViews.hpp"

#include "qorxScripts/implementation/SharedKorvelBridgeImp.hpp"
#include "views/components/ZELQListView.hpp"

namespace views {

void installProductViews() {
    using qorxScripts::implementation::SharedKorvelBridgeImp;
    // The Load List screen.
    SharedKorvelBridgeImp::screens().loadList = [] { return std::make_shared<components::ZELQListView>(); };
}

}  // namespace views
