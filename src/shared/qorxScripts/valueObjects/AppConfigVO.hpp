#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Value.hpp"

namespace shared::qorxScripts::valueObjects {

// The application switches that the service's configuration can set. The session model keeps
// one for the whole run.
class AppConfigVO {
public:
    std::optional<std::string> updateCCNotAllowedMessage;
    bool isTestModeOn = false;
    bool isVMTestModeOn = false;
    bool isAppSlideTransitionOff = false;
    bool isAutoReauthentication = true;
    bool isPreventSystemSleep = true;
    bool isDominoConfigTestModeOn = false;
    bool isConnectionDebugOn = false;
    bool fakeFieldToSupportAutoReauthEnable = false;

    // A record from a configuration object: each switch the source names takes the source's
    // truth (see switchValue). Automatic re-authentication can only be turned off by a source that
    // also carries "fakeFieldToSupportAutoReauthEnable"; sleep prevention is off only when the
    // source says so.
    static std::shared_ptr<AppConfigVO> getNewAppConfigVO(const platform::runtime::Value& source);
};

}  // namespace shared::qorxScripts::valueObjects
