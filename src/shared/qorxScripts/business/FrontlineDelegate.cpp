/*
 * Sends a request, keeps its token for a later cancel, and records the sender in a list shared by
 * all delegates. cancelAllPending() walks that list, which holds weak references and so keeps no
 * delegate alive.
 */
#include "shared/qorxScripts/business/FrontlineDelegate.hpp"

#include <vector>

#include "frontline/business/ServiceLocator.hpp"
#include "platform/runtime/Secret.hpp"

namespace shared::qorxScripts::business {

using platform::net::Fault;
using platform::net::FaultEvent;

namespace {
// The delegates that sent a request, so that logout can end every call still running.
std::vector<std::weak_ptr<FrontlineDelegate>>& senders() {
    static std::vector<std::weak_ptr<FrontlineDelegate>> list;
    return list;
}
}  // namespace

FrontlineDelegate::FrontlineDelegate(std::shared_ptr<platform::net::IResponder> responder)
    : responder(std::move(responder)) {}

void FrontlineDelegate::postAGenericEvent(const std::optional<std::string>& url, const std::string& method,
                                          const platform::net::FormFields& form, double timeoutSeconds) {
    service = frontline::business::ServiceLocator::getInstance()->getHTTPService("httpService");
    if (!url || url->empty()) {
        FaultEvent event(nullptr, Fault::make(Fault::Kind::Transport, "the request has no address"));
        if (responder) responder->fault(event);
        return;
    }
    service->setUrl(*url);
    service->setMethod(method);
    // Zero selects the default of 120; 2.9 becomes 2.
    service->setRequestTimeout(timeoutSeconds != 0 ? static_cast<int>(timeoutSeconds) : DEFAULT_TIMEOUT_S);
    token_ = service->send(form);
    if (responder) token_->addResponder(responder);
    auto& list = senders();
    // Entries of destroyed delegates are cleared at each send, so they do not pile up.
    std::erase_if(list, [](const std::weak_ptr<FrontlineDelegate>& d) { return d.expired(); });
    list.push_back(sharedAs<FrontlineDelegate>());
}

// The responder gets the fault even when no call is running, so cancelAllPending() checks
// pending() first.
void FrontlineDelegate::cancelGenericEvent() {
    service = frontline::business::ServiceLocator::getInstance()->getHTTPService("httpService");
    if (token_) token_->cancel();
    FaultEvent event(token_, Fault::cancelled());
    if (responder) responder->fault(event);
}

void FrontlineDelegate::cancelAllPending() {
    // Works on a copy, because a responder told of the cancel may send a new request and so change
    // the list during the loop.
    auto list = senders();
    for (const auto& weak : list) {
        if (auto delegate = weak.lock(); delegate && delegate->pending()) delegate->cancelGenericEvent();
    }
    // Goes back to the real list, so that requests sent during the loop stay listed while they
    // run.
    std::erase_if(senders(), [](const std::weak_ptr<FrontlineDelegate>& d) {
        auto delegate = d.lock();
        return !delegate || !delegate->pending();
    });
}

}  // namespace shared::qorxScripts::business
