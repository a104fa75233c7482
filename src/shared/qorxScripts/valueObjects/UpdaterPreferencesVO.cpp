/*
 * Builds the "never updated" date and keeps the IP check's switch in step with its interval.
 */
#include "shared/qorxScripts/valueObjects/UpdaterPreferencesVO.hpp"

#include <ctime>

namespace shared::qorxScripts::valueObjects {

UpdaterPreferencesVO::UpdaterPreferencesVO() : lastUpdatedDate(neverUpdatedDate()) {}

UpdaterPreferencesVO::Date UpdaterPreferencesVO::neverUpdatedDate() {
    std::tm tm{};
    tm.tm_year = 2000 - 1900;
    tm.tm_mon = 0;
    tm.tm_mday = 1;
    // Lets mktime work out whether daylight saving time applied on that day.
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

void UpdaterPreferencesVO::setDefaultIPCheckInterval(std::int32_t seconds) {
    defaultIPCheckInterval_ = seconds;
    // Only 0 switches off; -5 would leave it enabled.
    isIPCheckEnabled = seconds != 0;
}

}  // namespace shared::qorxScripts::valueObjects
