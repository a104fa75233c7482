/*
 * Builds a configuration record by laying the switches found in a source object over the defaults,
 * then settling two switches by rules of their own.
 */
#include "shared/qorxScripts/valueObjects/AppConfigVO.hpp"

#include "core/logging/Logger.hpp"
#include "shared/qorxScripts/valueObjects/TextForms.hpp"

namespace shared::qorxScripts::valueObjects {

std::shared_ptr<AppConfigVO> AppConfigVO::getNewAppConfigVO(const platform::runtime::Value& source) {
    auto record = std::make_shared<AppConfigVO>();
    AppConfigVO& config = *record;
    core::logging::Logger::debug("getNewAppConfigVO: " + source.toString());
    auto take = [&source](const char* name, bool& field) {
        // A name the source lacks leaves the field at its default.
        if (source.has(name)) field = switchValue(source.get(name));
    };
    take("isTestModeOn", config.isTestModeOn);
    take("isVMTestModeOn", config.isVMTestModeOn);
    take("isAppSlideTransitionOff", config.isAppSlideTransitionOff);
    take("isAutoReauthentication", config.isAutoReauthentication);
    take("isDominoConfigTestModeOn", config.isDominoConfigTestModeOn);
    take("isConnectionDebugOn", config.isConnectionDebugOn);
    // Must follow the take() calls, because it overrides one: a lone false for
    // isAutoReauthentication ends as true. Only the marker's presence counts, not its value.
    if (!source.has("fakeFieldToSupportAutoReauthEnable")) config.isAutoReauthentication = true;
    config.isPreventSystemSleep = !(source.has("isPreventSystemSleep") && !switchValue(source.get("isPreventSystemSleep")));
    return record;
}

}  // namespace shared::qorxScripts::valueObjects
