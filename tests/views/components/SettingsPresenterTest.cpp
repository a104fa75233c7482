// The preferences window's rules without a window: stored preferences to options and back.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "views/components/SettingsPresenter.hpp"

namespace {

using views::components::SettingsPresenter;
using Chosen = SettingsPresenter::Chosen;
using Preferences = SettingsPresenter::Preferences;
using shared::qorxScripts::valueObjects::PingFrequencyOption;

// Two choices of 1 and 5 seconds, labelled "1 s" and "5 s". The tests refer to them by position,
// so 5 seconds is index 1 and any index from 2 up names no option.
SettingsPresenter::PingOptions pingOptions() {
    SettingsPresenter::PingOptions options;
    for (double seconds : {1.0, 5.0}) {
        auto option = std::make_shared<PingFrequencyOption>();
        option->seconds = seconds;
        option->label = std::to_string(static_cast<int>(seconds)) + " s";
        options.push_back(option);
    }
    return options;
}

// The position is what a row shows and the leading number is what is stored: 60 days is index 2,
// and choosing "30 Days" stores 30.
const std::vector<std::string> kCleanOptions{"1 Day", "30 Days", "60 Days"};

TEST(SettingsPresenter, EachRowShowsTheOptionThatNamesTheStoredValue) {
    struct Case {
        const char* story;
        double cleanOn, everyHours;
        bool autoOn;
        double pingSeconds;
        std::int32_t ipCheckSeconds;
        SettingsPresenter::Shown expected;
    };
    // The expected values are row positions. In the second case the stored 24 hours would be row
    // 1, but the switched-off check wins and gives row 2, Never. In the third, 7 days, 3 hours and
    // 45 seconds match nothing and give -1, while the ping frequency says the same with an empty
    // optional.
    const Case cases[] = {
        {"one day is singular; an hourly check; the second ping option",
         1,
         1,
         true,
         5,
         30,
         {.clean = 0, .interval = 0, .pingFrequency = 1, .pingFailures = 5, .ipCheck = 2}},
        {"an interval switched off is Never, whatever its hours",
         60,
         24,
         false,
         1,
         0,
         {.clean = 2, .interval = 2, .pingFrequency = 0, .pingFailures = 5, .ipCheck = 6}},
        {"values no option names show none",
         7,
         3,
         true,
         9,
         45,
         {.clean = -1, .interval = -1, .pingFrequency = std::nullopt, .pingFailures = 5, .ipCheck = -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        Preferences p;
        p.suggestedCleanOn = c.cleanOn;
        p.autoUpdateInEvery = c.everyHours;
        p.isAutoUpdatesOn = c.autoOn;
        // A new option object with no label, not one from pingOptions(), so the row can be found
        // only by comparing the seconds.
        p.pingFrequency = std::make_shared<PingFrequencyOption>(PingFrequencyOption{"", c.pingSeconds});
        p.setDefaultIPCheckInterval(c.ipCheckSeconds);
        const auto shown = SettingsPresenter::shownFor(p, kCleanOptions, pingOptions());
        EXPECT_EQ(shown.clean, c.expected.clean);
        EXPECT_EQ(shown.interval, c.expected.interval);
        // The cases never set the failure count, so the 5 expected in each of them comes from
        // default preferences.
        EXPECT_EQ(shown.pingFrequency, c.expected.pingFrequency);
        EXPECT_EQ(shown.pingFailures, c.expected.pingFailures);
        EXPECT_EQ(shown.ipCheck, c.expected.ipCheck);
    }
}

TEST(SettingsPresenter, ASaveWritesTheChosenIntervalAndKeepsWhatNoRowShows) {
    struct Case {
        const char* story;
        int interval;
        const char* text;
        double everyHours;
        bool autoOn, timerChanged;
    };
    // Stored: every 24 hours, on; the window opened on "24 Hour(s)".
    const Case cases[] = {
        {"unchanged", 1, "24 Hour(s)", 24, true, false},
        {"hourly", 0, "1 Hour(s)", 1, true, true},
        {"Never switches the check off", 2, "Never", 0, false, true},
        {"a row that shows none keeps what is stored", -1, "", 24, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        Preferences stored;
        stored.autoUpdateInEvery = 24;
        stored.isAutoUpdatesOn = true;
        // Only the interval fields are filled in. The text on opening is passed because the timer
        // counts as changed when the chosen text differs from it.
        const auto p = SettingsPresenter::edited(
            stored, {.interval = c.interval, .intervalText = c.text, .intervalTextOnOpen = std::string("24 Hour(s)")},
            pingOptions());
        EXPECT_EQ(p.autoUpdateInEvery, c.everyHours);
        EXPECT_EQ(p.isAutoUpdatesOn, c.autoOn);
        EXPECT_EQ(p.isAutoUpdateTimerChanged, c.timerChanged);
    }
}

TEST(SettingsPresenter, ASaveWritesTheOtherRowsAndKeepsWhatTheyDoNotShow) {
    // These values differ from what the first case chooses, so a written row and a kept one cannot
    // be mistaken for each other.
    Preferences stored;
    stored.suggestedCleanOn = 60;
    stored.ipToBind = std::string("10.0.0.1");
    stored.pingConsecutiveFailureNumber = 5;
    stored.setDefaultIPCheckInterval(60);
    const auto options = pingOptions();

    struct Case {
        const char* story;
        Chosen chosen;
        double cleanOn;
        std::optional<std::string> bind;
        bool pingDisabled;
        double failures;
        std::int32_t ipCheck;
    };
    const Case cases[] = {
        {"every row chosen",
         {.clean = 1,
          .cleanText = "30 Days",
          .hasPingRows = true,
          .pingFrequency = 1,
          .pingEnabled = false,
          .pingFailures = 3,
          .ipCheck = 0,
          .bind = 2,
          .bindText = "192.168.1.20"},
         30,
         "192.168.1.20",
         true,
         3,
         10},
        {"the first bind row is no address",
         {.clean = 1, .cleanText = "30 Days", .hasPingRows = true, .pingFailures = 5, .bind = 0},
         30,
         std::nullopt,
         false,
         5,
         60},
        {"rows that show none keep what is stored",
         {.clean = -1,
          .cleanText = "30 Days",
          .hasPingRows = true,
          .pingFrequency = 9,
          .pingFailures = 5,
          .ipCheck = -1,
          .bind = -1},
         60,
         "10.0.0.1",
         false,
         5,
         60},
        {"an option without a leading number keeps the days",
         {.clean = 0, .cleanText = "soon", .bind = -1},
         60,
         "10.0.0.1",
         false,
         5,
         60},
        {"without the ping rows the ping stays as stored",
         {.hasPingRows = false, .pingEnabled = false, .pingFailures = 1, .bind = -1},
         60,
         "10.0.0.1",
         false,
         5,
         60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.story);
        // Every case starts from the same stored record, so the expectations hold only if the
        // edits go into the returned preferences and leave stored alone.
        const auto p = SettingsPresenter::edited(stored, c.chosen, options);
        EXPECT_EQ(p.suggestedCleanOn, c.cleanOn);
        EXPECT_EQ(p.ipToBind, c.bind);
        EXPECT_EQ(p.isPingDisabled, c.pingDisabled);
        EXPECT_EQ(p.pingConsecutiveFailureNumber, c.failures);
        EXPECT_EQ(p.defaultIPCheckInterval(), c.ipCheck);
    }
    const auto p =
        SettingsPresenter::edited(stored, {.hasPingRows = true, .pingFrequency = 1, .pingFailures = 5}, options);
    // Compares pointers: the saved frequency is the very option from the list, not another object
    // with equal seconds.
    EXPECT_EQ(p.pingFrequency, options[1]);
}

TEST(SettingsPresenter, TheMissingLoginNoteShowsForAnAutomaticIntervalOnceTheLoginIsKnownMissing) {
    struct Case {
        int interval;
        bool reading;
        std::optional<std::string> login;
        bool shows;
    };
    // Rows 0 and 1 are automatic intervals, row 2 is Never and -1 is no choice, so only the first
    // two can show the note. An empty login counts as missing just like an absent one. While the
    // login is still being read the note stays hidden, because a missing value then proves
    // nothing.
    const Case cases[] = {
        {0, false, std::nullopt, true},  {1, false, std::string(), true},
        {2, false, std::nullopt, false}, {-1, false, std::nullopt, false},
        {0, true, std::nullopt, false},  {1, false, std::string("me@example.org"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SettingsPresenter::showsNoSavedLoginNote(c.interval, c.reading, c.login), c.shows)
            << "interval " << c.interval << ", reading " << c.reading << ", login " << c.login.value_or("(none)");
    }
}

}  // namespace
