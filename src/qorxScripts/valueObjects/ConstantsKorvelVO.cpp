#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"

#include <memory>

#include "qorxScripts/valueObjects/URLDescriptorKRVVO.hpp"

namespace qorxScripts::valueObjects {

using shared::qorxScripts::valueObjects::PingFrequencyOption;

void ConstantsKorvelVO::initialise() {
    // The product's statics start together: its endpoints are relative until setURLModes().
    URLDescriptorKRVVO::initialise();
    LAST_LOADED_FILELIST_TITLE.clear();
    IS_OPENED_WITH_MANUAL_CONNECTIONS = false;
    IS_LOADED_WITH_ME_AUTH = false;
    IS_DEVELOPMENT = false;
    IS_RELEASE_NOTES_AVAILABLE = false;
    DEFAULT_SELECT_IP_TEXT = "Select an IP to bind";
    KORVEL_PROD_ID = "net.halvoric.KRV3";
    KORVEL_PROD_ID_OLD = "net.halvoric.KRV";
    KORVEL_DEV_ID_OLD = "net.halvoric.KRVDevelopment";
    LOCAL_ZELQ_DIRECTORY = "korvelUser";
    APPLICATION_MIN_WIDTH = 1128;
    APPLICATION_MIN_HEIGHT = 768;
    suggestedCleanCollection = {"1 Day", "30 Days", "60 Days", "90 Days", "120 Days"};
    pingFrequencyCollection = {
        std::make_shared<const PingFrequencyOption>(PingFrequencyOption{"1 Minute", 60}),
        std::make_shared<const PingFrequencyOption>(PingFrequencyOption{"3 Minutes", 180}),
        std::make_shared<const PingFrequencyOption>(PingFrequencyOption{"5 Minutes", 300}),
    };
}

}  // namespace qorxScripts::valueObjects
