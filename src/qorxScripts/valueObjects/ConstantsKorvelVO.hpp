#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shared/qorxScripts/valueObjects/PingFrequencyOption.hpp"

namespace qorxScripts::valueObjects {

// The product's own constants and the flags that say how the loaded firewall list was opened.
// Users read and assign the values that change while the program runs through their accessors,
// which reach the engine's live part; nothing announces a change. A fresh part starts them at
// their start values; initialise() gives the live part's its start values again.
class ConstantsKorvelVO {
public:
    ConstantsKorvelVO() = delete;

    static void initialise();

    // Title of the list loaded last; the list writer puts it into the list's config element.
    static std::string& LAST_LOADED_FILELIST_TITLE();
    // Set once the firewall list was filled without a server sign-in; never reset.
    static bool& IS_OPENED_WITH_MANUAL_CONNECTIONS();
    // Whether the loaded list is the signed-in user's own list.
    static bool& IS_LOADED_WITH_ME_AUTH();
    static constexpr bool IS_DEVELOPMENT = false;
    static bool& IS_RELEASE_NOTES_AVAILABLE();
    // The bind-address choice meaning "none chosen"; a bind address equal to it binds nothing.
    static inline const std::string DEFAULT_SELECT_IP_TEXT = "Select an IP to bind";
    static inline const std::string KORVEL_PROD_ID = "net.halvoric.KRV3";
    static inline const std::string KORVEL_PROD_ID_OLD = "net.halvoric.KRV";
    static inline const std::string KORVEL_DEV_ID_OLD = "net.halvoric.KRVDevelopment";
    // The per-user folder under the storage folder: list files, preferences, the saved list
    // login, "autoload.zelq" and the per-firewall debug logs in its "logs" folder.
    static inline const std::string LOCAL_ZELQ_DIRECTORY = "korvelUser";
    static constexpr std::int32_t APPLICATION_MIN_WIDTH = 1128;
    static constexpr std::int32_t APPLICATION_MIN_HEIGHT = 768;
    // The fixed choices of the preferences window, in the order shown; never changed, so a pop-up
    // list may wrap them as they are.
    static inline const std::vector<std::string> suggestedCleanCollection = {"1 Day", "30 Days", "60 Days", "90 Days",
                                                                             "120 Days"};
    // The ping frequencies offered, in the order shown.
    static std::vector<shared::qorxScripts::valueObjects::PingFrequencyOptionPtr>& pingFrequencyCollection();
};

}  // namespace qorxScripts::valueObjects
