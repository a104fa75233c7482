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
    IS_RELEASE_NOTES_AVAILABLE = false;
    pingFrequencyCollection = {
        std::make_shared<const PingFrequencyOption>(PingFrequencyOption{"1 Minute", 60}),
        std::make_shared<const PingFrequencyOption>(PingFrequencyOption{"3 Minutes", 180}),
        std::make_shared<const PingFrequencyOption>(PingFrequencyOption{"5 Minutes", 300}),
    };
}

}  // namespace qorxScripts::valueObjects
