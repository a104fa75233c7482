#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/net/AsyncToken.hpp"
#include "platform/net/HttpService.hpp"
#include "platform/net/RpcEvents.hpp"

namespace shared::qorxScripts::business {

// Sends one request through the shared HTTP service ("httpService" of the service locator) and
// makes its command the responder of the reply; it can cancel that request, and only that one.
class FrontlineDelegate : public platform::runtime::Object {
public:
    static constexpr int DEFAULT_TIMEOUT_S = 120;

    explicit FrontlineDelegate(std::shared_ptr<platform::net::IResponder> responder);

    // A time-out of 0 means 120 seconds; others are cut to whole seconds. A request without an
    // address is not sent: the responder hears a transport fault at once.
    void postAGenericEvent(const std::optional<std::string>& url, const std::string& method,
                           const platform::net::FormFields& form, double timeoutSeconds = 0);
    // Abandons this delegate's own call, if it still runs, and hands the responder the fault
    // "User cancelled" / "Service cancelled." at once, before returning.
    void cancelGenericEvent();
    bool pending() const { return token_ && token_->pending(); }

    // Cancels every request that a delegate still has running, each reported to its command.
    static void cancelAllPending();

    std::shared_ptr<platform::net::IResponder> responder;
    std::shared_ptr<platform::net::HttpService> service;

    std::string className() const override { return "FrontlineDelegate"; }

private:
    std::shared_ptr<platform::net::AsyncToken> token_;
};

}  // namespace shared::qorxScripts::business
