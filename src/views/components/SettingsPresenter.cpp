/*
 * Translates between the stored updater preferences and the option rows of a window, with no state
 * of its own. On the way in, shownFor turns stored numbers into option text and looks up its
 * index; on the way out, edited parses the chosen text back into numbers and returns a changed
 * copy. The two directions must agree on the wording of the options, since text is the link
 * between them. The remaining functions filter bindable addresses, format the last-update date and
 * decide whether the missing-login note shows.
 */
#include "views/components/SettingsPresenter.hpp"

#include <arpa/inet.h>

#include <cmath>
#include <ctime>
#include <set>

#include <fmt/format.h>

namespace views::components {

namespace network = korvel::system::network;

namespace {

// The number as the lists write it: without a decimal part when it is whole.
std::string numberText(double v) {
    // The 1e15 bound keeps the cast within long long; 30.0 becomes "30", while 1.5 goes to fmt and
    // stays "1.5".
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    return fmt::format("{}", v);
}

// The number before the first blank of an option's text ("30 Days" gives 30); absent when the
// text does not start with one.
std::optional<double> leadingNumber(const std::string& text) {
    // Without a blank, find gives npos and substr takes the whole text.
    const std::string head = text.substr(0, text.find(' '));
    try {
        std::size_t used = 0;
        const double v = std::stod(head, &used);
        // Trailing characters disqualify the number: "30x" parses as 30 but uses two of three
        // characters. Text such as "Never" makes stod throw, which also ends in nullopt.
        if (used == head.size()) return v;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

int indexOf(const std::vector<std::string>& texts, const std::string& text) {
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (texts[i] == text) return static_cast<int>(i);
    return -1;
}

int localYear(SettingsPresenter::Date date) {
    const std::time_t t = std::chrono::system_clock::to_time_t(date);
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_year + 1900;
}

}  // namespace

std::vector<std::string> SettingsPresenter::bindAddressesFrom(const network::RawInterfaceList& list) {
    std::vector<std::string> out;
    if (!list.success || !list.entries) return out;
    std::set<std::string> seen;
    for (const auto& entry : *list.entries) {
        if (!entry.enabled || entry.loopback || !entry.ipv4) continue;
        in_addr parsed{};
        // Text that is not a dotted IPv4 address is dropped here.
        if (::inet_pton(AF_INET, entry.ipv4->c_str(), &parsed) != 1) continue;
        // The address written back from its bytes, so that one address never shows in two forms.
        char text[INET_ADDRSTRLEN] = {};
        if (!::inet_ntop(AF_INET, &parsed, text, sizeof text)) continue;
        if (seen.insert(text).second) out.emplace_back(text);
    }
    return out;
}

bool SettingsPresenter::isNeverUpdated(Date date) { return localYear(date) == 2000; }

std::string SettingsPresenter::lastUpdatedText(Date date) {
    if (isNeverUpdated(date)) return "Never Updated";
    const std::time_t t = std::chrono::system_clock::to_time_t(date);
    std::tm local{};
    localtime_r(&t, &local);
    char text[64] = {};
    std::strftime(text, sizeof text, "%m / %d / %Y (%T", &local);
    // tm_gmtoff counts seconds east of UTC, so the sign flips: 3600 gives -60, and -18000 gives
    // 300, written without a plus sign.
    const long offsetMinutes = -local.tm_gmtoff / 60;
    return std::string(text) + " GMT" + std::to_string(offsetMinutes) + ")";
}

SettingsPresenter::Shown SettingsPresenter::shownFor(const Preferences& p, const std::vector<std::string>& cleanOptions,
                                                     const PingOptions& pingOptions) {
    Shown shown;
    // The singular matters for the lookup: 1 must read "1 Day", 30 "30 Days".
    shown.clean = indexOf(cleanOptions, numberText(p.suggestedCleanOn) + (p.suggestedCleanOn == 1 ? " Day" : " Days"));
    // A stored 24 with updates on reads "24 Hour(s)", index 1. Zero hours or updates switched off
    // both read "Never", index 2, and 6 hours matches no row, leaving -1.
    const std::string interval =
        p.autoUpdateInEvery != 0 && p.isAutoUpdatesOn ? numberText(p.autoUpdateInEvery) + " Hour(s)" : NEVER_TEXT;
    shown.interval = indexOf(UPDATE_INTERVALS, interval);
    shown.pingEnabled = !p.isPingDisabled;
    if (p.pingFrequency) {
        for (std::size_t i = 0; i < pingOptions.size(); ++i) {
            // Options are matched by their seconds, not by pointer, and the first match wins.
            if (pingOptions[i] && pingOptions[i]->seconds == p.pingFrequency->seconds) {
                shown.pingFrequency = static_cast<int>(i);
                break;
            }
        }
    }
    if (p.pingConsecutiveFailureNumber != 0) shown.pingFailures = p.pingConsecutiveFailureNumber;
    for (std::size_t i = 0; i < IP_CHECK_INTERVALS.size(); ++i) {
        if (IP_CHECK_INTERVALS[i].value == p.defaultIPCheckInterval()) {
            shown.ipCheck = static_cast<int>(i);
            break;
        }
    }
    return shown;
}

SettingsPresenter::Preferences SettingsPresenter::edited(Preferences p, const Chosen& c,
                                                         const PingOptions& pingOptions) {
    if (c.clean >= 0) {
        if (auto days = leadingNumber(c.cleanText)) p.suggestedCleanOn = *days;
    }
    if (c.interval == NEVER_INDEX) {
        p.autoUpdateInEvery = 0;
        p.isAutoUpdatesOn = false;
    } else if (c.interval >= 0) {
        if (auto hours = leadingNumber(c.intervalText)) p.autoUpdateInEvery = *hours;
        p.isAutoUpdatesOn = p.autoUpdateInEvery != 0;
    }
    p.manualUpdateFrom = c.manualUpdateFrom;
    p.isManualUpdateRequested = c.manualUpdateRequested;
    // An absent opening text counts as different from any chosen text.
    p.isAutoUpdateTimerChanged = c.interval >= 0 && std::optional<std::string>(c.intervalText) != c.intervalTextOnOpen;
    // Without ping rows the ping fields of c hold mere defaults, so the stored ping settings must
    // stay untouched.
    if (c.hasPingRows) {
        if (c.pingFrequency >= 0 && c.pingFrequency < static_cast<int>(pingOptions.size()))
            p.pingFrequency = pingOptions[static_cast<std::size_t>(c.pingFrequency)];
        p.isPingDisabled = !c.pingEnabled;
        p.pingConsecutiveFailureNumber = c.pingFailures;
    }
    if (c.ipCheck >= 0 && c.ipCheck < static_cast<int>(IP_CHECK_INTERVALS.size()))
        p.setDefaultIPCheckInterval(IP_CHECK_INTERVALS[static_cast<std::size_t>(c.ipCheck)].value);
    p.isReconnectIfIPChanges = c.reconnectOnIPChange;
    p.isShowDebug = c.showDebug;
    p.isPreventSystemSleep = c.preventSystemSleep;
    // A bind of -1 falls through both branches and keeps the stored address.
    if (c.bind > 0) {
        p.ipToBind = c.bindText;
    } else if (c.bind == 0) {
        p.ipToBind.reset();
    }
    return p;
}

bool SettingsPresenter::showsNoSavedLoginNote(int interval, bool readingStoredSettings,
                                              const std::optional<std::string>& savedLogin) {
    // Index 2 ("Never") and -1 (nothing selected) need no login, so they never raise the note.
    const bool checksByItself = interval == 0 || interval == 1;
    return checksByItself && !readingStoredSettings && (!savedLogin || savedLogin->empty());
}

}  // namespace views::components
