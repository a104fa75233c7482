#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/RpcEvents.hpp"
#include "platform/runtime/BusyCursor.hpp"
#include "platform/runtime/EventDispatcher.hpp"

namespace platform::net {

class HttpService;
class HttpTransfer;

// One call of an HttpService. Its responders and its own listeners hear the outcome ("result"
// or "fault", once) and its "progress" events; cancel() abandons the call, after which nothing is
// heard of it.
class AsyncToken : public runtime::EventDispatcher {
public:
    explicit AsyncToken(std::string messageId) : messageId_(std::move(messageId)) {}

    const std::string& messageId() const { return messageId_; }
    void addResponder(std::shared_ptr<IResponder> responder) { responders_.push_back(std::move(responder)); }
    const std::vector<std::shared_ptr<IResponder>>& responders() const { return responders_; }
    bool hasResponder() const { return !responders_.empty(); }

    bool pending() const { return pending_; }
    // Harmless for a call that has ended.
    void cancel();

    std::string className() const override { return "AsyncToken"; }

private:
    friend class HttpService;
    std::string messageId_;
    std::vector<std::shared_ptr<IResponder>> responders_;
    std::shared_ptr<HttpTransfer> transfer_;
    HttpService* service_ = nullptr;
    std::weak_ptr<void> serviceLife_;
    bool pending_ = true;
    // Held while the call is pending when its service shows the busy cursor.
    std::optional<runtime::BusyCursor::Hold> busyCursor_;
};

}  // namespace platform::net
