#pragma once

#include <memory>
#include <string>

#include "platform/collections/ArrayCollection.hpp"

namespace views::components {

// The entries of the firewall list's View drop-down, compared as texts everywhere; a value that is
// none of them counts as the default view.
struct FirewallsShowByTypes {
    static inline const std::string TYPE_DEFAULT = "Default";
    static inline const std::string TYPE_PING = "Ping";
    static inline const std::string TYPE_LOCATION = "By Location";

    // A new list of the three, in the drop-down's order.
    static std::shared_ptr<platform::collections::ArrayCollection<std::string>> getList() {
        return std::make_shared<platform::collections::ArrayCollection<std::string>>(
            std::vector<std::string>{TYPE_DEFAULT, TYPE_PING, TYPE_LOCATION});
    }
};

}  // namespace views::components
