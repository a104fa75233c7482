#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "shared/qorxScripts/valueObjects/PingFrequencyOption.hpp"

namespace shared::qorxScripts::valueObjects {

// The user's preferences for the list updater, the pinger, the public-IP check and three
// application switches. Plain data that validates nothing; the list updater owns the one
// instance and loads and saves it.
class UpdaterPreferencesVO {
public:
    using Date = std::chrono::system_clock::time_point;

    UpdaterPreferencesVO();

    // 1 January 2000, 00:00 local time: the updater's "never updated".
    static Date neverUpdatedDate();

    double suggestedCleanOn = 60;
    double suggestedAutoCleanOn = 90;
    std::optional<std::string> autoLoadedFileListTitle = std::string();
    double autoUpdateInEvery = 0;
    std::optional<Date> manualUpdateFrom;
    std::optional<std::string> ipToBind;
    // Absent until the list updater picks the first option.
    PingFrequencyOptionPtr pingFrequency;
    bool isPingDisabled = false;
    double pingConsecutiveFailureNumber = 5;
    Date lastUpdatedDate;
    bool isAutoUpdatesOn = false;
    bool isAutoCleanOff = true;
    bool isManualUpdateRequested = false;
    bool isShowDebug = false;
    bool isAutoUpdateTimerChanged = false;
    std::int32_t defaultStartupIPCheckInterval = 120000;
    // Kept by setDefaultIPCheckInterval: the check runs while the interval is not 0.
    bool isIPCheckEnabled = true;
    bool isPreventSystemSleep = true;
    bool isReconnectIfIPChanges = true;

    // Seconds between two public-IP checks; 0 switches the check off.
    std::int32_t defaultIPCheckInterval() const { return defaultIPCheckInterval_; }
    void setDefaultIPCheckInterval(std::int32_t seconds);

private:
    std::int32_t defaultIPCheckInterval_ = 60;
};

}  // namespace shared::qorxScripts::valueObjects
