/*
 * Keeps the endpoint strings in the current engine context and rewrites them in place from
 * relative to absolute. The accessors return references into that one struct, so a string copied
 * before the rewrite stays relative. The order is reset, choice of base URL, then one call of
 * setURLModes().
 */
#include "qorxScripts/valueObjects/URLDescriptorKRVVO.hpp"

#include "qorxScripts/EngineContext.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "shared/qorxScripts/valueObjects/URLDescriptorVO.hpp"

namespace qorxScripts::valueObjects {

using shared::qorxScripts::valueObjects::ConstantsCoreVO;
using shared::qorxScripts::valueObjects::URLDescriptorVO;

namespace {

struct Endpoints {
    std::string loginTest = "Flex.nsf/XMLAuthenticationTest";
    std::string loginUrl = "names.nsf?login";
    std::string userConfigUrl = "Flex.nsf/XMLKorvelConfig_v2?OpenAgent&version=";
    std::string meConnectionList = "Flex.nsf/XMLKorvelGetAppletConfig_v2_0?OpenAgent";
    std::string ipAddressUrl = "Flex.nsf/XMLGetIPAddress?OpenAgent";
    URLDescriptorKRVVO::Text zelqUpdaterUrl;
    URLDescriptorKRVVO::Text updaterUrl;
};

Endpoints& endpoints() { return EngineContext::current().slot<Endpoints>(); }

}  // namespace

// Puts the relative paths back and makes both updater addresses absent again, so setURLModes() has
// to run afterwards.
void URLDescriptorKRVVO::initialise() { endpoints() = Endpoints{}; }

std::string& URLDescriptorKRVVO::LOGINTEST() { return endpoints().loginTest; }
std::string& URLDescriptorKRVVO::LOGINURL() { return endpoints().loginUrl; }
std::string& URLDescriptorKRVVO::USERCONFIGURL() { return endpoints().userConfigUrl; }
std::string& URLDescriptorKRVVO::ME_CONNECTIONLIST() { return endpoints().meConnectionList; }
std::string& URLDescriptorKRVVO::IP_ADDRESS_URL() { return endpoints().ipAddressUrl; }
URLDescriptorKRVVO::Text& URLDescriptorKRVVO::ZELQUPDATERURL() { return endpoints().zelqUpdaterUrl; }
URLDescriptorKRVVO::Text& URLDescriptorKRVVO::UPDATER_URL() { return endpoints().updaterUrl; }

void URLDescriptorKRVVO::setURLModes() {
    // Stays empty when there is no metadata or no "version" entry; the configuration request then
    // ends in "version=".
    std::string version;
    if (ConstantsCoreVO::APPLICATION_META()) {
        auto found = ConstantsCoreVO::APPLICATION_META()->find("version");
        if (found != ConstantsCoreVO::APPLICATION_META()->end()) version = found->second;
    }
    const std::string& base = URLDescriptorVO::BASE_URL_DESKTOP();
    Endpoints& e = endpoints();
    // Each value is built from its own present content, so a second run without a reset would put
    // the base in front twice.
    e.loginTest = base + e.loginTest;
    e.loginUrl = base + e.loginUrl;
    // The version goes last because the path ends in an open "version=" parameter: "2.1" gives
    // "...&version=2.1".
    e.userConfigUrl = base + e.userConfigUrl + version;
    e.ipAddressUrl = base + e.ipAddressUrl;
    e.meConnectionList = base + e.meConnectionList;
    e.updaterUrl = ConstantsKorvelVO::IS_DEVELOPMENT ? DEVELOPMENT_UPDATER_URL : base + "flex/Korvel2/updater.xml";
}

}  // namespace qorxScripts::valueObjects
