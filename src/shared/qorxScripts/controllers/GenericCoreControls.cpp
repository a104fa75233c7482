/*
 * Holds the helpers that the commands share: the busy overlay, the checks on server replies and
 * faults, and a few searches and sorts. The overlay and its host live in a slot of the current
 * context, so callers in one context act on the same overlay. The reply checks return true when
 * the caller may go on; on false they have already raised an event or shown an alert, and the
 * caller only has to end its request.
 */
#include "shared/qorxScripts/controllers/GenericCoreControls.hpp"

#include "core/logging/Logger.hpp"
#include "platform/sys/AlertService.hpp"
#include "platform/sys/DesktopLauncher.hpp"
#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/controllers/HeadlessBusyOverlayHost.hpp"
#include "shared/qorxScripts/events/FrontlineErrorHandlerEvent.hpp"
#include "shared/qorxScripts/utils/SortKey.hpp"
#include "shared/qorxScripts/utils/StringSorter.hpp"
#include "shared/qorxScripts/utils/TextCase.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "shared/qorxScripts/valueObjects/URLDescriptorVO.hpp"

namespace shared::qorxScripts::controllers {

using events::FrontlineErrorHandlerEvent;
using platform::runtime::Value;
using valueObjects::ConstantsCoreVO;

namespace {

// Both busy methods share the one overlay pointer, so hiding through either closes whichever
// overlay is up. The host starts as the headless one and is never set to null, so showing needs no
// check.
struct State {
    std::shared_ptr<interfaces::IBusyOverlay> busy;
    std::shared_ptr<interfaces::IBusyOverlayHost> host = std::make_shared<HeadlessBusyOverlayHost>();
};

State& state() { return SharedContext::current().slot<State>(); }

void alert(const std::string& text, const std::string& title, std::function<void(int)> onAnswer = {}) {
    platform::sys::AlertService::current()->show({title, text, {"OK"}, std::move(onAnswer)});
}

// The errorObject is the request to send again after a new sign-in, or an empty value when there
// is none.
void raiseSession(const Value& errorObject, const std::string& type) {
    std::make_shared<FrontlineErrorHandlerEvent>(errorObject, type)->dispatch();
}

// The element's text when the element exists and has some; absent otherwise.
std::optional<std::string> textOf(const utils::HalvoricAccess& root, const char* name) {
    if (!root.hasNode(name)) return std::nullopt;
    std::string text = root.node(name).innerData();
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace

// Shows are not counted: a second show is ignored and keeps the first one's options, and a single
// hide closes the overlay. A timeout of 0 selects defaultTimeout, and a fraction is cut off, so
// 30.9 gives 30.
void GenericCoreControls::showApplicationBusy(bool show, double timeout, bool isCancelable) {
    auto& s = state();
    if (show) {
        if (s.busy) return;
        interfaces::BusyOverlayOptions options;
        options.timeout = timeout != 0 ? static_cast<int>(timeout) : defaultTimeout;
        options.isCancelable = isCancelable;
        s.busy = s.host->show(options);
        return;
    }
    // The pointer is emptied before dispose runs, so a call back into this class from there finds
    // no overlay, and a second hide does nothing.
    if (auto busy = std::exchange(s.busy, nullptr)) busy->dispose();
}

// Shares the slot with showApplicationBusy, so while that overlay is up this call is ignored, and
// its message and handlers are dropped.
void GenericCoreControls::showConnectionCheckBusy(bool show, const std::string& message,
                                                  std::function<void()> skipHandler,
                                                  std::function<void()> cancelHandler) {
    auto& s = state();
    if (show) {
        if (s.busy) return;
        interfaces::BusyOverlayOptions options;
        options.ipTestingMessage = message;
        options.skipHandler = std::move(skipHandler);
        options.cancelHandler = std::move(cancelHandler);
        s.busy = s.host->show(options);
        return;
    }
    if (auto busy = std::exchange(s.busy, nullptr)) busy->dispose();
}

const std::shared_ptr<interfaces::IBusyOverlay>& GenericCoreControls::busyState() { return state().busy; }

// Null brings back the headless host. An overlay that is already up stays in the slot and is still
// closed by the next hide.
void GenericCoreControls::setBusyOverlayHost(std::shared_ptr<interfaces::IBusyOverlayHost> host) {
    state().host = host ? std::move(host) : std::make_shared<HeadlessBusyOverlayHost>();
}

const std::shared_ptr<interfaces::IBusyOverlayHost>& GenericCoreControls::busyOverlayHost() { return state().host; }

// An absent status, or one that is neither of the two session constants, counts as a live session.
bool GenericCoreControls::checkUserSession(const std::optional<std::string>& status,
                                           const std::shared_ptr<events::FrontlineGenericDataEvent>& event) {
    if (status && status == ConstantsCoreVO::SESSION_UNAUTHENTICATED) {
        // The request travels with the event so that SessionErrorCommand can have it sent again or
        // fail it.
        raiseSession(Value(event), FrontlineErrorHandlerEvent::SESSION_UNAUTHENTICATED);
        return false;
    }
    if (status && status == ConstantsCoreVO::SESSION_AUTHLIMITEDACCESS) {
        raiseSession(Value(), FrontlineErrorHandlerEvent::SESSION_AUTHLIMITEDACCESS);
        return false;
    }
    return true;
}

// Returns false only for a security fault, and does not wait for the user: opening the home page
// belongs to the alert's answer.
bool GenericCoreControls::checkSandbox(const platform::net::FaultEvent& event, bool reload) {
    if (event.fault().faultCode != SECURITY_FAULT_CODE) return true;
    const std::string text =
        "Security error while accessing Halvoric data.\nThis is generally caused by missing Crossdomain policy file.\n"
        "Please contact us at " +
        ConstantsCoreVO::SUPPORT_EMAIL.value_or("");
    // The flag is captured by value because the answer may come after this method has returned.
    alert(text, "Error!", [reload](int) {
        if (!reload) return;
        const auto& home = valueObjects::URLDescriptorVO::NATIVE_HOME_PAGE();
        // Only a web address goes to the opener, and as one argument of it.
        if (!home || !platform::sys::DesktopLauncher::isOpenableURL(*home)) return;
        try {
            platform::sys::DesktopLauncher::openURL(*home);
        } catch (const std::exception& e) {
            core::logging::Logger::error(std::string("The home page could not be opened: ") + e.what());
        }
    });
    return false;
}

// An error outranks a success message, and an empty element counts as absent. With an empty
// ErrorMessage and an errorMessage of "Denied", the alert shows "Denied" and the result is false.
// A reply with neither passes silently. The reply must have a root, or this throws.
bool GenericCoreControls::checkSuccessQualifier(const utils::HalvoricAccess& xml, bool) {
    const auto root = xml.node("root");
    if (root.isNull()) throw utils::NullAccessError();
    auto error = textOf(root, "ErrorMessage");
    if (!error) error = textOf(root, "errorMessage");
    const auto success = textOf(root, "successMessage");
    if (error) {
        alert(*error, "Error! (Server)");
        return false;
    }
    if (success) alert(*success, "Success!");
    return true;
}

// Returns the index of the first match, or -1. With an empty field the items themselves are
// compared instead of one of their fields.
int GenericCoreControls::searchItem(const ValueCollection& collection, const std::string& field, const Value& value) {
    for (std::size_t i = 0; i < collection.length(); ++i) {
        const Value& item = collection.get(i);
        const Value key = field.empty() ? item : utils::sortKeyOf(item, field);
        if (key == value) return static_cast<int>(i);
    }
    return -1;
}

int GenericCoreControls::ipSorter(const Value& a, const Value& b) {
    for (int i = 1; i <= 4; ++i) {
        const std::string field = "ipPart" + std::to_string(i);
        const double x = utils::sortKeyOf(a, field).toNumber();
        const double y = utils::sortKeyOf(b, field).toNumber();
        if (x > y) return 1;
        if (x < y) return -1;
    }
    return 0;
}

// Looks in the list of the current platform and ignores case. Null entries are skipped, an entry
// without a name is compared as "", and the result is null when the list is unset or nothing
// matches.
std::shared_ptr<valueObjects::ApplicationVO> GenericCoreControls::getApplicationByName(const std::string& name) {
    const auto& list = ConstantsCoreVO::IS_MACOS() ? ConstantsCoreVO::APPS_MACOS : ConstantsCoreVO::APPLS_WINDOWS;
    if (!list) return nullptr;
    const std::string wanted = utils::toLowerSimple(name);
    for (const auto& application : *list) {
        if (application && utils::toLowerSimple(application->itemName().value_or("")) == wanted) return application;
    }
    return nullptr;
}

void GenericCoreControls::sortItems(ValueCollection& collection) {
    // Sorts the caller's collection in place by itemUNID; the compare function has to be set
    // before refresh applies it.
    collection.setSortCompareFunction(utils::StringSorter(std::string("itemUNID")).compareFunction());
    collection.refresh();
}

}  // namespace shared::qorxScripts::controllers
