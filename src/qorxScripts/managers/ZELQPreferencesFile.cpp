/*
 * Writes the updater preferences as the attributes of a single XML element and reads them back.
 * Writing turns each field into escaped text in a fixed layout; reading parses the whole text,
 * fills a copy of the caller's record and hands that copy over as its last step. A small wrapper
 * keeps an absent attribute apart from an empty one, and two helpers decide what a damaged number
 * becomes. A refused value leaves its field as it was and is named in the result, while the
 * switches outside the ping group take a fixed default when absent.
 */
#include "qorxScripts/managers/ZELQPreferencesFile.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/runtime/Value.hpp"
#include "qorxScripts/managers/ZELQDates.hpp"
#include "qorxScripts/managers/ZELQFileFormat.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"
#include "shared/qorxScripts/utils/HalvoricAccess.hpp"

namespace qorxScripts::managers {

using shared::qorxScripts::valueObjects::PingFrequencyOption;

namespace {

constexpr const char* CRLF = "\r\n";

// The leading number of the text, as a lenient float read takes it; NaN when there is none.
double leadingFloat(const std::string& text) {
    // NaN fails the finite test in read, so text without a number is refused there instead of
    // being taken as 0.
    return platform::runtime::parseFloat(text).value_or(std::numeric_limits<double>::quiet_NaN());
}

// The leading integer of the text; 0 when there is none, absent when it does not fit.
std::optional<long long> leadingInteger(const std::string& text) {
    const auto value = platform::runtime::parseInt(text);
    if (!value) return 0;
    // These are the limits of the 32-bit interval field, so the narrowing cast in read cannot
    // change the value: 2147483647 passes, 2147483648 comes back absent.
    if (*value > std::numeric_limits<std::int32_t>::max() || *value < std::numeric_limits<std::int32_t>::min()) {
        return std::nullopt;
    }
    return *value;
}

// Text access to one element's attributes. It keeps a pugixml node handle, which does not own the
// tree, so the parsed document must outlive it.
class Attributes {
public:
    explicit Attributes(const pugi::xml_node& element) : element_(element) {}
    std::optional<std::string> get(const char* name) const {
        auto attribute = element_.attribute(name);
        if (!attribute) return std::nullopt;
        return std::string(attribute.value());
    }
    // The match is exact: "True" and "1" do not equal "true", and a missing attribute matches
    // nothing.
    bool isExactly(const char* name, const char* text) const {
        auto value = get(name);
        return value && *value == text;
    }

private:
    pugi::xml_node element_;
};

}  // namespace

std::string ZELQPreferencesFile::number(double value) {
    // 64 bytes are ample for a sign, 15 digits, a point and an exponent. 30.0 becomes "30" and 0.1
    // + 0.2 becomes "0.3".
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

std::string ZELQPreferencesFile::write(const Preferences& p) {
    auto flag = [](bool value) { return value ? "true" : "false"; };
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    out += CRLF;
    out += "<root>";
    out += CRLF;
    out += "\t<preferences";
    auto attribute = [&out](const char* name, const std::string& value) {
        out += ' ';
        out += name;
        out += "=\"";
        out += ZELQFileFormat::escapeAttribute(value);
        out += '"';
    };
    attribute("suggestedCleanOn", number(p.suggestedCleanOn));
    attribute("suggestedAutoCleanOn", number(p.suggestedAutoCleanOn));
    attribute("autoUpdateInEvery", number(p.autoUpdateInEvery));
    attribute("isAutoCleanOff", flag(p.isAutoCleanOff));
    attribute("isAutoUpdatesOn", flag(p.isAutoUpdatesOn));
    attribute("isShowDebug", flag(p.isShowDebug));
    attribute("isPingDisabled", flag(p.isPingDisabled));
    attribute("isPreventSystemSleep", flag(p.isPreventSystemSleep));
    attribute("pingConsecutiveFailureCount", number(p.pingConsecutiveFailureNumber));
    // With no frequency chosen, an empty label and 0 are written. Both attributes are then
    // present, so read still runs its check against the offered options.
    attribute("pingFrequencyLabel", p.pingFrequency ? p.pingFrequency->label : std::string());
    attribute("pingFrequencyValue", number(p.pingFrequency ? p.pingFrequency->seconds : 0));
    attribute("defaultIPCheckInterval", std::to_string(p.defaultIPCheckInterval()));
    attribute("isReconnectIfIPChanges", flag(p.isReconnectIfIPChanges));
    attribute("ipToBind", p.ipToBind.value_or(""));
    attribute("autoLoadedFileListTitle", p.autoLoadedFileListTitle.value_or(""));
    attribute("lastUpdatedDate", ZELQDates::format(p.lastUpdatedDate, "%Y-%m-%d %H:%M:%S"));
    out += "/>";
    out += CRLF;
    out += "</root>";
    return out;
}

ZELQPreferencesFile::ReadResult ZELQPreferencesFile::read(std::string_view text, Preferences& preferences,
                                                          bool nativeViewType) {
    const auto document = shared::qorxScripts::utils::HalvoricAccess::parse(text);
    ReadResult result;
    const auto element = document.x().child("root").child("preferences");
    // The result still says not applied here, and the caller's record has not been touched.
    if (!element) return result;
    const Attributes a(element);
    // Everything is read into a copy, which replaces the record only at the end.
    Preferences p = preferences;

    // Reads any non-negative number, the ping failure count included. An absent attribute keeps
    // the field silently; "0" and "2.5" are taken; "-1" and "abc" keep the field and are reported
    // as ignored.
    auto days = [&](const char* name, double& field) {
        auto value = a.get(name);
        if (!value) return;
        const double parsed = leadingFloat(*value);
        if (std::isfinite(parsed) && parsed >= 0) {
            field = parsed;
        } else {
            result.ignored.emplace_back(name);
        }
    };
    days("suggestedCleanOn", p.suggestedCleanOn);
    days("suggestedAutoCleanOn", p.suggestedAutoCleanOn);
    days("autoUpdateInEvery", p.autoUpdateInEvery);
    if (auto title = a.get("autoLoadedFileListTitle")) p.autoLoadedFileListTitle = *title;
    if (auto date = a.get("lastUpdatedDate")) {
        if (auto parsed = ZELQDates::parseLocal(*date)) {
            p.lastUpdatedDate = *parsed;
        } else {
            result.ignored.emplace_back("lastUpdatedDate");
        }
    }
    // On unless the text is exactly "false", so a file without this attribute switches it on
    // whatever the record held before. The reconnect switch further down follows the same rule.
    p.isPreventSystemSleep = !a.isExactly("isPreventSystemSleep", "false");
    // These three work the other way round: off unless the text is exactly "true", and so off when
    // absent.
    p.isAutoCleanOff = a.isExactly("isAutoCleanOff", "true");
    p.isAutoUpdatesOn = a.isExactly("isAutoUpdatesOn", "true");
    p.isShowDebug = a.isExactly("isShowDebug", "true");
    auto bind = a.get("ipToBind");
    // write stores "no address" as empty text, so empty has to read back as absent. A missing
    // attribute also clears the record's address.
    p.ipToBind = bind && !bind->empty() ? bind : std::nullopt;
    if (auto interval = a.get("defaultIPCheckInterval"); interval && !interval->empty()) {
        auto seconds = leadingInteger(*interval);
        if (seconds && *seconds >= 0) {
            // Intervals once offered in hours, read as seconds, would check every few seconds.
            const bool hourChoice = *seconds == 1 || *seconds == 6 || *seconds == 12 || *seconds == 24;
            // "12" is stored as 60 and "300" as 300. Text with no leading number arrives here as
            // 0, while "-5" has already gone to the ignored list.
            p.setDefaultIPCheckInterval(hourChoice ? 60 : static_cast<std::int32_t>(*seconds));
        } else {
            result.ignored.emplace_back("defaultIPCheckInterval");
        }
    }
    p.isReconnectIfIPChanges = !a.isExactly("isReconnectIfIPChanges", "false");
    // This attribute gates the whole ping group: without it the failure count and the frequency
    // keep the record's values too.
    if (a.get("isPingDisabled")) {
        p.isPingDisabled = nativeViewType || a.isExactly("isPingDisabled", "true");
        days("pingConsecutiveFailureCount", p.pingConsecutiveFailureNumber);
        auto label = a.get("pingFrequencyLabel");
        auto value = a.get("pingFrequencyValue");
        if (label && value) {
            const auto& options = valueObjects::ConstantsKorvelVO::pingFrequencyCollection();
            // A number too large for 32 bits becomes 0 here and is not reported as ignored.
            auto seconds = leadingInteger(*value).value_or(0);
            p.pingFrequency =
                std::make_shared<const PingFrequencyOption>(PingFrequencyOption{*label, static_cast<double>(seconds)});
            bool offered = false;
            // Only the seconds are compared, so an offered interval keeps the label from the file
            // even if the option's own label differs.
            for (const auto& option : options) offered = offered || (option && option->seconds == seconds);
            // An interval that is not on offer gives way to the first option; with no options at
            // all, the file's own pair stays.
            if (!offered && !options.empty()) p.pingFrequency = options.front();
        }
    }
    // Anything thrown before this point leaves the caller's record exactly as it was.
    preferences = std::move(p);
    result.applied = true;
    return result;
}

}  // namespace qorxScripts::managers
