/*
 * Turns a service's settings and parameters into HTTP calls and their outcomes into events.
 * start() copies the settings into a request, registers a token in pending_ and hands a transfer
 * to CurlEngine. When the transfer reports back, finish() first takes the token out of pending_;
 * then the token's responders, the token's listeners and the service's listeners hear the event,
 * in that order. Cancelling also ends in finish(), but sends no event.
 */
#include "platform/net/HttpService.hpp"

#include "platform/net/CurlEngine.hpp"
#include "platform/net/HttpTransfer.hpp"
#include "platform/net/NetEvents.hpp"

namespace platform::net {

void AsyncToken::cancel() {
    if (!pending_) return;
    if (service_ && !serviceLife_.expired()) {
        service_->cancelToken(sharedAs<AsyncToken>());
    } else {
        // The service is gone, and its pending_ map with it, so the token ends the transfer with
        // the engine directly.
        pending_ = false;
        CurlEngine::instance().cancel(transfer_);
        transfer_.reset();
    }
}

HttpService::HttpService() : jar_(std::make_shared<CookieJar>()) {}

// The callbacks of pending transfers hold `this`; cancelling them empties those callbacks.
HttpService::~HttpService() { cancelAll(); }

std::shared_ptr<AsyncToken> HttpService::send(const FormFields& parameters) {
    HttpRequest request;
    request.fields = parameters;
    return start(std::move(request));
}

std::shared_ptr<AsyncToken> HttpService::sendBody(std::string body) {
    HttpRequest request;
    request.body = std::move(body);
    return start(std::move(request));
}

void HttpService::setCredentials(std::string userName, runtime::Secret password) {
    if (userName.empty()) {
        credentials_.reset();
        return;
    }
    credentials_ = HttpCredentials{std::move(userName), std::move(password)};
}

void HttpService::setRemoteCredentials(const std::string&, const runtime::Secret&) {}

std::shared_ptr<AsyncToken> HttpService::start(HttpRequest request) {
    request.url = url_;
    request.method = method_;
    request.contentType = contentType_;
    request.headers = headers_;
    request.timeout = std::chrono::seconds(requestTimeout_ > 0 ? requestTimeout_ : DEFAULT_REQUEST_TIMEOUT_S);
    request.credentials = credentials_;

    const std::uint64_t id = nextId_++;
    auto token = std::make_shared<AsyncToken>(std::to_string(id));
    token->service_ = this;
    token->serviceLife_ = lifeToken();
    const bool binary = resultFormat_ == ResultFormat::Bytes;
    // The token owns the transfer, which owns the callbacks. A strong token reference in them
    // would close a cycle and keep all three alive.
    std::weak_ptr<AsyncToken> weakToken = token;
    std::weak_ptr<void> life = lifeToken();

    HttpTransfer::Callbacks callbacks;
    callbacks.onResult = [this, life, weakToken, binary](HttpResponse& response) {
        auto token = weakToken.lock();
        if (life.expired() || !token || !token->pending_) return;
        // Runs before any listener, so that one which cancels this call finds it no longer
        // pending. `response` stays valid although the token lets go of the transfer, because the
        // engine's pump() still holds it.
        finish(token);
        auto event = std::make_shared<ResultEvent>(token, std::move(response), binary);
        // Iterates over a copy, since a responder may add others to the token.
        for (auto& r : std::vector(token->responders_)) r->result(*event);
        token->dispatchEvent(event);
        // A responder or a listener of the token may have destroyed the service; `life` is a local
        // capture and can be asked before `this` is touched.
        if (!life.expired()) dispatchEvent(event);
    };
    callbacks.onFault = [this, life, weakToken](const Fault& fault) {
        auto token = weakToken.lock();
        if (life.expired() || !token || !token->pending_) return;
        finish(token);
        auto event = std::make_shared<FaultEvent>(token, fault);
        for (auto& r : std::vector(token->responders_)) r->fault(*event);
        token->dispatchEvent(event);
        if (!life.expired()) dispatchEvent(event);
    };
    callbacks.onProgress = [life, weakToken](std::uint64_t loaded, std::uint64_t total) {
        auto token = weakToken.lock();
        if (life.expired() || !token || !token->pending_) return;
        token->dispatchEvent(std::make_shared<ProgressEvent>(ProgressEvent::PROGRESS, loaded, total));
    };

    token->transfer_ = std::make_shared<HttpTransfer>(std::move(request), jar_, std::move(callbacks));
    pending_[id] = token;
    if (showBusyCursor_) token->busyCursor_.emplace();
    // The engine reports from a later frame, so the caller has time to add listeners to the
    // returned token.
    CurlEngine::instance().start(token->transfer_);
    return token;
}

void HttpService::finish(const std::shared_ptr<AsyncToken>& token) {
    token->pending_ = false;
    token->transfer_.reset();
    token->busyCursor_.reset();
    // The erase stays last: `token` may refer to the map's own entry, as when cancel() passes the
    // latest call, and it dangles afterwards. The key is the message id read back as a number, "7"
    // giving 7.
    pending_.erase(std::stoull(token->messageId()));
}

void HttpService::cancelToken(const std::shared_ptr<AsyncToken>& token) {
    if (!token || !token->pending_) return;
    CurlEngine::instance().cancel(token->transfer_);
    finish(token);
}

void HttpService::cancel(const std::optional<std::string>& messageId) {
    if (pending_.empty()) return;
    if (!messageId) {
        cancelToken(std::prev(pending_.end())->second);
        return;
    }
    for (auto& [id, token] : pending_) {
        if (token->messageId() == *messageId) {
            // Passes a copy because finish() erases this entry. The loop's iterator is invalid
            // from then on, hence the immediate return.
            cancelToken(std::shared_ptr<AsyncToken>(token));
            return;
        }
    }
}

// Takes the first entry anew each time, as each cancellation erases its own. The loop relies on a
// token in the map still being marked pending; cancelToken() would otherwise return without
// erasing it.
void HttpService::cancelAll() {
    while (!pending_.empty()) cancelToken(std::shared_ptr<AsyncToken>(pending_.begin()->second));
}

}  // namespace platform::net
