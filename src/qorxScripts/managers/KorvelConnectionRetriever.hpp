#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/EventDispatcher.hpp"
#include "shared/qorxScripts/events/FrontlineGenericDataEvent.hpp"
#include "shared/qorxScripts/interfaces/IKorvelConnectionRetriever.hpp"
#include "shared/qorxScripts/locators/CoreModelLocator.hpp"

namespace qorxScripts::managers {

class KorvelConnectionManager;

// Downloads the signed-in user's own firewall and service list and loads it into the connection
// manager in place of the list shown so far. When the server session was taken over by a list
// login, it first signs the current contact in again. A retrieval ends in exactly one of the two
// handlers, once; a reply of a retrieval that was replaced or reset acts on nothing.
// Main thread only; must be held by a shared_ptr.
class KorvelConnectionRetriever : public platform::runtime::EventDispatcher,
                                  public shared::qorxScripts::interfaces::IKorvelConnectionRetriever {
public:
    using Replies = shared::qorxScripts::events::FrontlineGenericDataEvent::Replies;
    using RecordHook = std::function<void(const shared::qorxScripts::valueObjects::ConnectionVOPtr&)>;

    static inline const std::string PROBLEM_TEXT =
        "Problem retrieving firewalls data - please try again after some time. If problem persists, contact the "
        "administrator.";

    KorvelConnectionRetriever();

    void retrieve(const std::string& url, std::function<void()> success,
                  std::function<void(const std::string&)> error) override;
    void setNativeConnectionDictionaryUpdateFunction(RecordHook function) override {
        nativeConnectionDictionaryUpdateFunction = std::move(function);
    }
    void reset();

    void onReLoginSuccess(const std::optional<std::string>& message, const Replies& data);
    void onConnectionRetrieved(const std::optional<std::string>& message, const Replies& data);
    void onConnectionsRetrieveError(const std::optional<std::string>& message, const Replies& data);

    RecordHook nativeConnectionDictionaryUpdateFunction;
    std::shared_ptr<KorvelConnectionManager> connectionsManager;
    // Weak: the locator holds the navigator, and through it the screen that owns this retriever.
    std::weak_ptr<shared::qorxScripts::locators::CoreModelLocator> appModelLocator;
    std::string firewallsURL;
    std::function<void()> successHandler;
    std::function<void(const std::string&)> errorHandler;

    std::string className() const override { return "KorvelConnectionRetriever"; }

private:
    void send(const std::string& url, const std::string& method,
              std::optional<shared::qorxScripts::events::FormPayload> form,
              void (KorvelConnectionRetriever::*onSuccess)(const std::optional<std::string>&, const Replies&));
    unsigned retrieval_ = 0;
};

}  // namespace qorxScripts::managers
