// The list updater's downloads: starting them by hand, by request and on the timer, storing what
// they bring, and the age check of the stored lists.
#include <algorithm>
#include <cmath>
#include <exception>

#include "core/logging/Logger.hpp"
#include "platform/sys/AlertService.hpp"
#include "qorxScripts/managers/ZELQDates.hpp"
#include "qorxScripts/managers/ZELQUpdater.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "shared/qorxScripts/utils/SharedQorxUtils.hpp"

namespace qorxScripts::managers {

namespace {
constexpr double MAX_UPDATE_HOURS = 24.0 * 365 * 10;
}  // namespace

using core::logging::Logger;
using shared::qorxScripts::events::GeneralEvent;

void ZELQUpdater::onUserLogin(const std::shared_ptr<LoginEvent>& event, bool hideUserAlerts) {
    const Date from = lastDateUpdated_Manual.value_or(updaterPrefVO->lastUpdatedDate);
    userLoginClass->lastDateUpdate = ZELQDates::format(from, "%m-%d-%Y");
    userLoginClass->hideUserAlerts = hideUserAlerts;
    userLoginClass->loginUser(event);
    lastDateUpdated_Manual.reset();
}

void ZELQUpdater::initiateAutoUpdateTimer() {
    if (updaterTimer && updaterTimer->running()) {
        updaterTimer->stop();
        updaterTimer->removeEventListener(platform::runtime::TimerEvent::TIMER, this,
                                          &ZELQUpdater::onUpdaterTimerEvent);
        updaterTimer.reset();
    }
    const double hours = updaterPrefVO->autoUpdateInEvery;
    // Only a real interval makes a timer: 0, a negative or a non-finite value means none. The
    // clock counts in whole milliseconds: an interval beyond ten years waits ten years.
    if (!updaterPrefVO->isAutoUpdatesOn || !std::isfinite(hours) || hours <= 0) return;
    updaterTimer = std::make_shared<platform::runtime::Timer>(std::min(hours, MAX_UPDATE_HOURS) * 60 * 60000);
    updaterTimer->addEventListener(platform::runtime::TimerEvent::TIMER, this, &ZELQUpdater::onUpdaterTimerEvent);
    updaterTimer->start();
}

void ZELQUpdater::onUpdaterTimerEvent(platform::runtime::Event&) {
    if (!isDirectoryListingAttempted) {
        // The first update of a run waits for the stored lists, so that their newest date is the
        // one sent and none of them is written again.
        addEventListener(EVENT_COLLECTION_UPDATED, this, &ZELQUpdater::onZELQFileSysAttemptedBeforeLogin);
        getZELQFileSys();
        return;
    }
    if (!savedUserLogin || savedUserLogin->empty()) return;
    onUserLogin(std::make_shared<LoginEvent>("", savedUserLogin, savedUserPassword, true), true);
}

void ZELQUpdater::onZELQFileSysAttemptedBeforeLogin(platform::runtime::Event& event) {
    removeEventListener(EVENT_COLLECTION_UPDATED, this, &ZELQUpdater::onZELQFileSysAttemptedBeforeLogin);
    onUpdaterTimerEvent(event);
}

void ZELQUpdater::onAutoUpdaterChange(bool on) {
    if (updaterPrefVO->isAutoUpdatesOn == on) return;
    updaterPrefVO->isAutoUpdatesOn = on;
    if (on && !(updaterPrefVO->autoUpdateInEvery > 0)) updaterPrefVO->autoUpdateInEvery = 1;
    if (!on) updaterPrefVO->autoUpdateInEvery = 0;
    saveUpdaterPreferences();
    initiateAutoUpdateTimer();
}

void ZELQUpdater::onZELQUpdatesEvent(GeneralEvent& general) {
    try {
        auto result = general.data().asObjectOf<ZELQUpdateResult>();
        if (!result) return;
        std::size_t known = 0;
        const auto& records = result->collection->source();
        for (const auto& record : records) {
            if (saveZELQFileSys(record)) continue;
            ++known;
            // Stored already: its date counts as having arrived.
            if (record && record->releaseDateDateField) advanceLastUpdated(*record->releaseDateDateField);
        }
        if (known == records.size() && !result->hideUserAlerts) {
            platform::sys::AlertService::current()->show({"NOTE!", NO_NEW_UPDATES_TEXT, {"OK"}, {}});
        }
    } catch (const std::exception& e) {
        shared::qorxScripts::utils::SharedQorxUtils::logException(e, std::string("ZELQUpdater.onZELQUpdatesEvent"));
    }
}

void ZELQUpdater::advanceLastUpdated(Date release) {
    if (release <= updaterPrefVO->lastUpdatedDate) return;
    for (const auto& [path, failed] : failedDownloads_) {
        if (failed <= release) {
            if (!deferredRelease_ || *deferredRelease_ < release) deferredRelease_ = release;
            return;
        }
    }
    updaterPrefVO->lastUpdatedDate = release;
    Logger::info("ZELQ update downloaded on:" + ZELQDates::format(release, "%Y-%m-%d %H:%M:%S"));
    saveUpdaterPreferences();
}

void ZELQUpdater::checkZELQAges() {
    zelqDeletedList_ = std::make_shared<ZELQFileCollection>();
    const auto today = ZELQDates::localMidnight(ZELQDates::localDay(std::chrono::system_clock::now()));
    // The clock holds about 290 years: an age beyond a hundred years counts as a hundred.
    const double days = std::min(updaterPrefVO->suggestedCleanOn, 36500.0);
    for (const auto& record : zelqFileListAC->source()) {
        if (!record || !record->releaseDateDateField || !today || !std::isfinite(days) || days < 0) continue;
        const auto expiry =
            *record->releaseDateDateField + std::chrono::milliseconds(static_cast<long long>(days * 86400000.0));
        record->setIsCleanRequires(!(*today < expiry));
    }
}

}  // namespace qorxScripts::managers
