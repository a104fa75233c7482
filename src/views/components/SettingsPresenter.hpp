#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shared/qorxScripts/valueObjects/UpdaterPreferencesVO.hpp"
#include "system/network/Network.hpp"

namespace views::components {

// What the preferences window decides, apart from its controls: which option each row shows for
// the stored preferences, the preferences a save writes from the options chosen, the addresses
// offered for binding, the last-update text and when the missing-login note shows. Plain
// functions of their arguments: no control, no stage, no updater.
class SettingsPresenter {
public:
    using Date = std::chrono::system_clock::time_point;
    using Preferences = shared::qorxScripts::valueObjects::UpdaterPreferencesVO;
    using PingOptions = std::vector<shared::qorxScripts::valueObjects::PingFrequencyOptionPtr>;

    static inline const std::string NEVER_TEXT = "Never";
    static inline const std::vector<std::string> UPDATE_INTERVALS = {"1 Hour(s)", "24 Hour(s)", "Never"};
    // "Never" in UPDATE_INTERVALS; the rows before it check on their own.
    static constexpr int NEVER_INDEX = 2;
    struct IPCheckOption {
        std::int32_t value;
        std::string label;
    };
    static inline const std::vector<IPCheckOption> IP_CHECK_INTERVALS = {
        {10, "10 Seconds"}, {20, "20 Seconds"}, {30, "30 Seconds"}, {40, "40 Seconds"},
        {50, "50 Seconds"}, {60, "60 Seconds"}, {0, "Disabled"}};

    // The addresses offered for binding: IPv4 addresses of interfaces that are up and not
    // loopback, each valid dotted text, each once, in the system's order.
    static std::vector<std::string> bindAddressesFrom(const korvel::system::network::RawInterfaceList& list);
    // "03 / 15 / 2024 (14:05:09 GMT-60)": local time, then the zone's offset as UTC minus local in
    // minutes; "Never Updated" for a date in the year 2000.
    static std::string lastUpdatedText(Date date);
    // The updater's "never" is a day in the year 2000, local time.
    static bool isNeverUpdated(Date date);

    // The option each row shows; -1 where no option names the stored value (the row then shows
    // none), absent where the row keeps what it shows.
    struct Shown {
        int clean = -1;
        int interval = -1;
        bool pingEnabled = true;
        std::optional<int> pingFrequency{};
        std::optional<double> pingFailures{};
        int ipCheck = -1;
    };
    static Shown shownFor(const Preferences& stored, const std::vector<std::string>& cleanOptions,
                          const PingOptions& pingOptions);

    // The options chosen in the window; an index is -1 where the row shows none.
    struct Chosen {
        int clean = -1;
        std::string cleanText{};
        int interval = -1;
        std::string intervalText{};
        // The interval's text when the window opened: a change restarts the updater's timer.
        std::optional<std::string> intervalTextOnOpen{};
        std::optional<Date> manualUpdateFrom{};
        bool manualUpdateRequested = false;
        bool hasPingRows = false;
        int pingFrequency = -1;
        bool pingEnabled = true;
        double pingFailures = 0;
        int ipCheck = -1;
        bool reconnectOnIPChange = false;
        bool showDebug = false;
        bool preventSystemSleep = false;
        // 0 is "Select an IP to bind": no address.
        int bind = -1;
        std::string bindText{};
    };
    // The stored preferences with the chosen options written in; a row that shows no option keeps
    // what is stored.
    static Preferences edited(Preferences stored, const Chosen& chosen, const PingOptions& pingOptions);

    // An interval that checks on its own while no list login is saved (known once the stored
    // settings have been read) blocks the save with a note.
    static bool showsNoSavedLoginNote(int interval, bool readingStoredSettings,
                                      const std::optional<std::string>& savedLogin);
};

}  // namespace views::components
