#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/AsyncToken.hpp"
#include "platform/net/CookieJar.hpp"
#include "platform/net/HttpTypes.hpp"
#include "platform/runtime/EventDispatcher.hpp"

namespace platform::net {

// An HTTP client for the service's web agents. url, method, requestTimeout, headers and the
// result format are read when send() is called, so a call keeps its own settings when they change
// later. Each call returns a token that hears its outcome, after the frames that carry it; several
// calls may be pending. All calls of one service share one in-memory cookie jar (the server's
// session), which clearCookies() empties. An answer longer than DEFAULT_MAX_BODY_BYTES ends its
// call with a TooLarge fault. Faults are listed in Fault.hpp. Main thread only.
class HttpService : public runtime::EventDispatcher {
public:
    enum class ResultFormat { Text, Bytes };
    static constexpr int DEFAULT_REQUEST_TIMEOUT_S = 120;

    HttpService();
    ~HttpService() override;

    const std::string& url() const { return url_; }
    void setUrl(std::string url) { url_ = std::move(url); }
    // "GET" or "POST" (others are sent as given).
    const std::string& method() const { return method_; }
    void setMethod(std::string method) { method_ = method.empty() ? "GET" : std::move(method); }
    // In whole seconds; 0 or less means the default of 120 seconds.
    int requestTimeout() const { return requestTimeout_; }
    void setRequestTimeout(int seconds) { requestTimeout_ = seconds; }
    ResultFormat resultFormat() const { return resultFormat_; }
    void setResultFormat(ResultFormat f) { resultFormat_ = f; }
    // The content type of a raw body (sendBody); form fields are always URL-encoded.
    const std::string& contentType() const { return contentType_; }
    void setContentType(std::string type) { contentType_ = std::move(type); }
    const HttpHeaders& headers() const { return headers_; }
    void setHeaders(HttpHeaders headers) { headers_ = std::move(headers); }
    // Whether the window shows the busy cursor while a call of this service is pending (read
    // when a call is sent).
    bool showBusyCursor() const { return showBusyCursor_; }
    void setShowBusyCursor(bool v) { showBusyCursor_ = v; }

    // Sends the form fields in their order: the query of a GET, the body of a POST.
    std::shared_ptr<AsyncToken> send(const FormFields& parameters = {});
    // Sends a raw body with contentType().
    std::shared_ptr<AsyncToken> sendBody(std::string body);

    // Abandons the call with that message id, or the most recent pending call when none is
    // given; the abandoned call reports nothing. Harmless when nothing matches.
    void cancel(const std::optional<std::string>& messageId = std::nullopt);
    void cancelAll();
    std::size_t pendingCalls() const { return pending_.size(); }

    // HTTP authentication (Basic, UTF-8) with the server for every later call: sent only over
    // https and only to the origin of the call's own URL, never to another server a redirect
    // points at, never in clear text. An empty user name removes them.
    void setCredentials(std::string userName, runtime::Secret password);
    // Credentials for an endpoint behind an intermediary service that would pass them on. This
    // client talks to the server directly, so there is nobody to hand them to: the call changes
    // nothing and keeps nothing.
    void setRemoteCredentials(const std::string& userName, const runtime::Secret& password);
    bool hasCredentials() const { return credentials_.has_value(); }
    void clearCredentials() { credentials_.reset(); }

    // Logout: forgets the server's session cookies.
    void clearCookies() { jar_->clear(); }
    const std::shared_ptr<CookieJar>& cookieJar() const { return jar_; }

    std::string className() const override { return "HttpService"; }

private:
    friend class AsyncToken;
    std::shared_ptr<AsyncToken> start(HttpRequest request);
    void cancelToken(const std::shared_ptr<AsyncToken>& token);
    void finish(const std::shared_ptr<AsyncToken>& token);

    std::string url_;
    std::string method_ = "GET";
    int requestTimeout_ = 0;
    ResultFormat resultFormat_ = ResultFormat::Text;
    std::string contentType_ = "application/x-www-form-urlencoded";
    HttpHeaders headers_;
    bool showBusyCursor_ = false;
    std::optional<HttpCredentials> credentials_;
    std::shared_ptr<CookieJar> jar_;
    std::uint64_t nextId_ = 1;
    // Pending calls in the order they were sent (ids grow).
    std::map<std::uint64_t, std::shared_ptr<AsyncToken>> pending_;
};

}  // namespace platform::net
