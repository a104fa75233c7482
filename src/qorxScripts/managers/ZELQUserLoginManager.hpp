#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/collections/ArrayCollection.hpp"
#include "platform/runtime/EventDispatcher.hpp"
#include "shared/qorxScripts/events/FrontlineGenericDataEvent.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "shared/qorxScripts/events/ZELQUpdateLoginEvent.hpp"
#include "shared/qorxScripts/valueObjects/ZELQFileVO.hpp"

namespace qorxScripts::managers {

using ZELQFileCollection = platform::collections::ArrayCollection<shared::qorxScripts::valueObjects::ZELQFileVOPtr>;

// What one list download brought: the new records in the order of the answer, the newest
// release day among them (absent without releases) and whether the run hid its alerts. The data
// of the USER_GETZELQUPDATE event.
class ZELQUpdateResult : public platform::runtime::Object {
public:
    std::optional<std::chrono::system_clock::time_point> lastCreationDate;
    std::shared_ptr<ZELQFileCollection> collection = std::make_shared<ZELQFileCollection>();
    bool hideUserAlerts = false;
    std::string className() const override { return "ZELQUpdateResult"; }
};

// Downloads the released firewall lists of a list account: signs in with that account (which
// takes the server session over from the signed-in user), asks the configuration agent where
// the list agent is, asks the list agent for every list released after lastDateUpdate, and
// announces one record per release with its parsed list document. Every request goes through
// the command framework.
//
// Runs never overlap: a run asked for while one is in progress waits for it to end and then
// starts; of several waiting, only the latest starts. Every run ends in exactly one of
// USER_GETZELQUPDATE and LoginManager::EVENT_AUTHENTICATION_FAILED, with the busy overlay gone.
// Main thread only; must be held by a shared_ptr.
class ZELQUserLoginManager : public platform::runtime::EventDispatcher {
public:
    using Replies = shared::qorxScripts::events::FrontlineGenericDataEvent::Replies;
    using LoginEvent = shared::qorxScripts::events::ZELQUpdateLoginEvent;

    static inline const platform::runtime::EventType<shared::qorxScripts::events::GeneralEvent> USER_GETZELQUPDATE{
        "getUserZELQUpdates"};
    static inline const platform::runtime::EventType<shared::qorxScripts::events::GeneralEvent> EVENT_CREDENTIAL_PASSED{
        "userAuthenticatedSuccessfully"};
    static inline const std::string CREDENTIAL_EVENTSTARTED = "userCredentialEventStarted";
    static inline const std::string CREDENTIAL_EVENTENDED = "userCredentialEventEnded";
    static inline const std::string LOGIN = "LOGIN";
    static inline const std::string RETRIEVE_FIREWALLS = "RETRIEVE_FIREWALLS";

    static inline const std::string AUTHENTICATION_FAILED_TEXT =
        "Authentication failed.\nPlease correct your email address or password.";

    // MM-DD-YYYY, sent to the list agent, and no alerts (automatic updates): set before
    // loginUser, taken by the run it starts or queues; a run keeps its own.
    std::optional<std::string> lastDateUpdate;
    bool hideUserAlerts = false;
    // The login of the run in progress.
    std::shared_ptr<LoginEvent> currentEvent;

    // Starts a run with the event's login, or queues it behind the running one.
    void loginUser(const std::shared_ptr<LoginEvent>& event);
    bool isRunning() const { return running_; }
    // Whether the run in progress shows no alerts (an automatic update's).
    bool runHidesAlerts() const { return running_ && run_.hideUserAlerts; }

    void onLoginSuccessPostHandler(const std::optional<std::string>& message, const Replies& data);
    void onErrorPostHandler(const std::optional<std::string>& message, const Replies& data);
    void onZELQConfigLoaded(const std::optional<std::string>& message, const Replies& data);
    void onZELQListLoaded(const std::optional<std::string>& message, const Replies& data);
    void onZLQConfigErrorHandler(const std::optional<std::string>& message, const Replies& data);

    // The list document a release carries: the text parsed as it stands, and only when that
    // yields no root element (a server that escaped the markup twice) again with "&lt;" and
    // "&gt;" turned back into "<" and ">". Throws for text that is no list document either way.
    static platform::runtime::XmlRef parseEmbeddedList(const std::string& text);
    // One record per release element of the answer's root/releaselist; throws on a release whose
    // list is no document. Dates that do not exist read as absent.
    static std::shared_ptr<ZELQUpdateResult> readReleases(const shared::qorxScripts::utils::HalvoricAccess& reply);

    std::string className() const override { return "ZELQUserLoginManager"; }

private:
    struct Run {
        std::shared_ptr<LoginEvent> event;
        std::optional<std::string> lastDateUpdate;
        bool hideUserAlerts = false;
    };
    void start(Run run);
    // Ends the run in progress and starts the one waiting, if any.
    void finish();
    void fail(const std::string& consoleText);
    void send(const std::string& url, const std::string& method,
              std::optional<shared::qorxScripts::events::FormPayload> form,
              void (ZELQUserLoginManager::*onSuccess)(const std::optional<std::string>&, const Replies&),
              void (ZELQUserLoginManager::*onError)(const std::optional<std::string>&, const Replies&));

    Run run_;
    bool running_ = false;
    // A number per run, so that a reply of a run that was ended cannot act on the next one.
    unsigned runNumber_ = 0;
    std::optional<Run> waiting_;
};

}  // namespace qorxScripts::managers
