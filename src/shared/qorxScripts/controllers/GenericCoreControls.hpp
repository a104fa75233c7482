#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/collections/ArrayCollection.hpp"
#include "platform/net/RpcEvents.hpp"
#include "shared/qorxScripts/events/FrontlineGenericDataEvent.hpp"
#include "shared/qorxScripts/interfaces/IBusyOverlay.hpp"
#include "shared/qorxScripts/utils/HalvoricAccess.hpp"
#include "shared/qorxScripts/valueObjects/ApplicationVO.hpp"

namespace shared::qorxScripts::controllers {

// The checks every server reply goes through, and the application's single busy overlay. Main
// thread only.
class GenericCoreControls {
public:
    static inline const std::string SECURITY_FAULT_CODE = "Channel.Security.Error";
    // The overlay's time-out, in seconds, when the caller gives none.
    static constexpr int defaultTimeout = 30;

    GenericCoreControls() = delete;

    // Shows the overlay in its normal form (the whole seconds of timeout, or defaultTimeout for 0;
    // "Cancel" when cancelable) unless one is up already, whose settings then stay; removes it
    // with show false. Calls are not counted: one removal takes it away.
    static void showApplicationBusy(bool show, double timeout = 0, bool isCancelable = true);
    // The connection-check form: the message with Skip and Cancel.
    static void showConnectionCheckBusy(bool show, const std::string& message = {},
                                        std::function<void()> skipHandler = {},
                                        std::function<void()> cancelHandler = {});
    // The overlay on screen, or null.
    static const std::shared_ptr<interfaces::IBusyOverlay>& busyState();
    // Where overlays go; the shared views install theirs. Null restores the headless host.
    static void setBusyOverlayHost(std::shared_ptr<interfaces::IBusyOverlayHost> host);
    static const std::shared_ptr<interfaces::IBusyOverlayHost>& busyOverlayHost();

    // False, after raising the session event on the framework bus, for an expired session
    // (SESSION_UNAUTHENTICATED, carrying the request to send again) or insufficient rights
    // (SESSION_AUTHLIMITEDACCESS); true for every other status, absent and empty included.
    static bool checkUserSession(const std::optional<std::string>& status,
                                 const std::shared_ptr<events::FrontlineGenericDataEvent>& event);
    // False, after the security alert, for a security refusal; closing the alert with reload opens
    // the home page when it is a non-empty http or https address.
    static bool checkSandbox(const platform::net::FaultEvent& event, bool reload = true);
    // Shows the server's error ("Error! (Server)", ErrorMessage before errorMessage) and returns
    // false, or its success message ("Success!") and returns true; true when there is neither.
    // The document must have a root element: throws NullAccessError otherwise.
    static bool checkSuccessQualifier(const utils::HalvoricAccess& xml, bool unused = false);

    // List helpers nothing in the product calls.
    using ValueCollection = platform::collections::ArrayCollection<platform::runtime::Value>;
    static int searchItem(const ValueCollection& collection, const std::string& field,
                          const platform::runtime::Value& value);
    static int ipSorter(const platform::runtime::Value& a, const platform::runtime::Value& b);
    static std::shared_ptr<valueObjects::ApplicationVO> getApplicationByName(const std::string& name);
    static void sortItems(ValueCollection& collection);
};

}  // namespace shared::qorxScripts::controllers
