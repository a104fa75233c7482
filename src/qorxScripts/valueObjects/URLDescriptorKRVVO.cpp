#include "qorxScripts/valueObjects/URLDescriptorKRVVO.hpp"

#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "shared/qorxScripts/valueObjects/URLDescriptorVO.hpp"

namespace qorxScripts::valueObjects {

using shared::qorxScripts::valueObjects::ConstantsCoreVO;
using shared::qorxScripts::valueObjects::URLDescriptorVO;

void URLDescriptorKRVVO::initialise() {
    LOGINTEST = "Flex.nsf/XMLAuthenticationTest";
    LOGINURL = "names.nsf?login";
    USERCONFIGURL = "Flex.nsf/XMLKorvelConfig_v2?OpenAgent&version=";
    ME_CONNECTIONLIST = "Flex.nsf/XMLKorvelGetAppletConfig_v2_0?OpenAgent";
    IP_ADDRESS_URL = "Flex.nsf/XMLGetIPAddress?OpenAgent";
    ZELQUPDATERURL.reset();
    UPDATER_URL.reset();
}

void URLDescriptorKRVVO::setURLModes() {
    std::string version;
    if (ConstantsCoreVO::APPLICATION_META()) {
        auto found = ConstantsCoreVO::APPLICATION_META()->find("version");
        if (found != ConstantsCoreVO::APPLICATION_META()->end()) version = found->second;
    }
    const std::string& base = URLDescriptorVO::BASE_URL_DESKTOP();
    LOGINTEST = base + LOGINTEST;
    LOGINURL = base + LOGINURL;
    USERCONFIGURL = base + USERCONFIGURL + version;
    IP_ADDRESS_URL = base + IP_ADDRESS_URL;
    ME_CONNECTIONLIST = base + ME_CONNECTIONLIST;
    UPDATER_URL = ConstantsKorvelVO::IS_DEVELOPMENT ? DEVELOPMENT_UPDATER_URL : base + "flex/Korvel2/updater.xml";
}

}  // namespace qorxScripts::valueObjects
