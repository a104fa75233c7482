/*
 * Holds the changeable values in one struct in the current engine context. The accessors look it
 * up at each call and return references into it, so an assignment through one is seen by the next
 * reader. Initialising resets the endpoints too, so their URLs must be made absolute after it, not
 * before.
 */
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"

#include <memory>

#include "qorxScripts/EngineContext.hpp"
#include "qorxScripts/valueObjects/URLDescriptorKRVVO.hpp"

namespace qorxScripts::valueObjects {

using shared::qorxScripts::valueObjects::PingFrequencyOption;
using shared::qorxScripts::valueObjects::PingFrequencyOptionPtr;

namespace {

struct Values {
    std::string lastLoadedFileListTitle;
    bool openedWithManualConnections = false;
    bool loadedWithMeAuth = false;
    bool releaseNotesAvailable = false;
    // Built anew with each Values, so a reset also undoes entries added or removed; the number is
    // in seconds, 180 for three minutes.
    std::vector<PingFrequencyOptionPtr> pingFrequencies = {
        std::make_shared<const PingFrequencyOption>(PingFrequencyOption{"1 Minute", 60}),
        std::make_shared<const PingFrequencyOption>(PingFrequencyOption{"3 Minutes", 180}),
        std::make_shared<const PingFrequencyOption>(PingFrequencyOption{"5 Minutes", 300}),
    };
};

Values& values() { return EngineContext::current().slot<Values>(); }

}  // namespace

void ConstantsKorvelVO::initialise() {
    // The product's values start together: its endpoints are relative until setURLModes().
    URLDescriptorKRVVO::initialise();
    // Assigns into the existing slot, so references to its members stay valid, while iterators
    // into the old frequency list do not.
    values() = Values{};
}

std::string& ConstantsKorvelVO::LAST_LOADED_FILELIST_TITLE() { return values().lastLoadedFileListTitle; }
bool& ConstantsKorvelVO::IS_OPENED_WITH_MANUAL_CONNECTIONS() { return values().openedWithManualConnections; }
bool& ConstantsKorvelVO::IS_LOADED_WITH_ME_AUTH() { return values().loadedWithMeAuth; }
bool& ConstantsKorvelVO::IS_RELEASE_NOTES_AVAILABLE() { return values().releaseNotesAvailable; }
std::vector<PingFrequencyOptionPtr>& ConstantsKorvelVO::pingFrequencyCollection() { return values().pingFrequencies; }

}  // namespace qorxScripts::valueObjects
