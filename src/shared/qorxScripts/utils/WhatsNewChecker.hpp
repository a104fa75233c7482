#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Object.hpp"
#include "platform/runtime/Value.hpp"

namespace shared::qorxScripts::utils {

// Decides whether the "What's New" view is due: the running version's section of the embedded
// changelog, and the record file "release-notes.json" in the storage folder that notes for
// which versions the view was built (a compact JSON array of {"displayed":…,"version":…}).
//
// The running version is "version" of ConstantsCoreVO::APPLICATION_META(), read afresh each time.
class WhatsNewChecker {
public:
    using Text = std::optional<std::string>;
    // Builds the view descriptor showing the notes (null notes: an empty view). Installed by the
    // application shell; without it getWhatsNewWrapper returns null.
    using ViewFactory = std::function<std::shared_ptr<platform::runtime::Object>(const Text& notes)>;
    // Where the changelog text comes from; the embedded resource unless a test installs another.
    using ChangelogSource = std::function<Text()>;

    static constexpr std::string_view RELEASE_NOTES_FILE = "release-notes.json";
    static constexpr std::string_view CHANGELOG_FILE = "CHANGELOG";
    // The notes the next view shows; written by isWhatsNewUpdateAvailable.
    // Both the live context part's.
    static Text& extractedNotes();
    static ViewFactory& viewFactory();

    WhatsNewChecker() = delete;

    static bool isWhatsNewUpdateAvailable();
    // The whole changelog with issue links removed; absent without a changelog.
    static Text getFullNotes();
    // The section whose "## " heading carries "[version]", up to the next "## " heading, trimmed.
    static Text extractReleaseNotes(const Text& changelog, const Text& version);
    // The first map whose "version" equals the version text; null when none.
    static const platform::runtime::Value* findVersionEntry(const platform::runtime::Value* list, const Text& version);
    static platform::runtime::Value* findVersionEntry(platform::runtime::Value* list, const Text& version);
    // Removes, on each line, an issue link " ([#12](…))" with an optional colon and the white
    // space before it.
    static Text stripIssueLinks(const Text& text);
    // Records the running version as displayed, then builds the view through viewFactory.
    static std::shared_ptr<platform::runtime::Object> getWhatsNewWrapper();
    // Marks the running version displayed in the record file, keeping every other record.
    static void updateDisplayedAppVersion();

    static void setChangelogSourceForTests(ChangelogSource source);
    // Back to the start values (and the embedded changelog).
    static void resetForTests();
};

}  // namespace shared::qorxScripts::utils
