#pragma once

#include <optional>
#include <string>

namespace qorxScripts::valueObjects {

// The product's own endpoints on the service's web server, beside the shared endpoint table,
// kept in the engine's live part. A fresh part, and initialise(), give the relative paths;
// setURLModes(), run once at start-up after the base URL is chosen, makes them absolute under
// URLDescriptorVO::BASE_URL_DESKTOP(). The list agent's
// address comes from the list login's configuration answer and stays absent until then.
//
// IP_ADDRESS_URL and UPDATER_URL are kept for completeness: the public-IP check and the
// self-updater ask their own addresses.
class URLDescriptorKRVVO {
public:
    using Text = std::optional<std::string>;

    URLDescriptorKRVVO() = delete;

    static void initialise();
    // Prefixes the paths with the base URL (plain concatenation: the base ends in "/") and the
    // configuration request with the application's version; chooses the update descriptor.
    static void setURLModes();

    // Where the development build looks for its update descriptor (a setting).
    static inline const std::string DEVELOPMENT_UPDATER_URL = "https://dev.halvoric.net/flex/Korvel2/updater.xml";

    static inline const std::string LOGINREDIRECTION = "Flex.nsf/XMLAuthenticationTest";
    static std::string& LOGINTEST();
    static std::string& LOGINURL();
    static std::string& USERCONFIGURL();
    static std::string& ME_CONNECTIONLIST();
    static std::string& IP_ADDRESS_URL();
    static Text& ZELQUPDATERURL();
    static Text& UPDATER_URL();
};

}  // namespace qorxScripts::valueObjects
