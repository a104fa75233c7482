#pragma once

#include <optional>
#include <string>

namespace shared::qorxScripts::valueObjects {

// A link of the account area, with the description of the interface a function has moved to.
class MyAccountLinkVO {
public:
    explicit MyAccountLinkVO(std::optional<std::string> linkURL,
                             std::optional<std::string> movedToInterfaceDescription = std::string())
        : movedToInterfaceDescription(movedToInterfaceDescription ? std::move(*movedToInterfaceDescription)
                                                                  : std::string()),
          linkURL(std::move(linkURL)) {}

    std::string movedToInterfaceDescription;
    std::optional<std::string> linkURL;
};

}  // namespace shared::qorxScripts::valueObjects
