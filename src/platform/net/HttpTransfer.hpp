#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <curl/curl.h>

#include "platform/net/CookieJar.hpp"
#include "platform/net/Fault.hpp"
#include "platform/net/HttpTypes.hpp"

namespace platform::net {

class TrustStore;

// One HTTP call on the CurlEngine: its hops through redirects, its deadline on the frame loop's
// clock and its outcome. Redirects are followed here rather than by libcurl, so that the rules
// hold for every hop: http and https only, never from https to http, and a POST answered by 301,
// 302 or 303 continues as a GET. Certificates are always verified, by the secure sockets' rule
// and against the roots TrustStore::current() holds when the hop starts. A body is bounded by
// the request's maxBodyBytes and goes to its sink, when it has one, as it arrives.
class HttpTransfer : public std::enable_shared_from_this<HttpTransfer> {
public:
    static constexpr int MAX_REDIRECTS = 10;

    struct Callbacks {
        std::function<void(HttpResponse&)> onResult;
        std::function<void(const Fault&)> onFault;
        std::function<void(std::uint64_t loaded, std::uint64_t total)> onProgress;
    };

    HttpTransfer(HttpRequest request, std::shared_ptr<CookieJar> jar, Callbacks callbacks);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    bool finished() const { return finished_; }

private:
    friend class CurlEngine;

    // Engine side. start() and the hop handling return a fault when the call cannot go on.
    std::optional<Fault> startHop();
    // The hop's easy handle has ended; either starts the next hop (true) or settles the outcome.
    void hopDone(CURLcode code);
    void reportProgress();
    void deliver();
    void releaseEasy();

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self);
    static CURLcode onTlsContext(CURL* easy, void* context, void* self);
    // Takes one piece of the body; a fault when the call must end here.
    std::optional<Fault> takeBody(std::string_view bytes);

    HttpRequest request_;
    std::shared_ptr<CookieJar> jar_;
    Callbacks callbacks_;
    CURL* easy_ = nullptr;
    curl_slist* headerList_ = nullptr;
    std::string postData_;
    std::string currentUrl_;
    std::string currentMethod_;
    bool sendBody_ = false;
    int redirects_ = 0;
    double deadlineMs_ = 0;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
    HttpResponse response_;
    // The roots and the host name the hop's certificate is checked against.
    std::shared_ptr<TrustStore> trust_;
    std::string tlsHost_;
    // Whether the hop's body goes to the request's sink; decided by its status at the first byte.
    std::optional<bool> bodyToSink_;
    // Why the body callback ended the hop (libcurl then reports only a write error).
    std::optional<Fault> bodyFault_;
    std::uint64_t lastProgress_ = UINT64_MAX;
    bool finished_ = false;
    std::optional<Fault> fault_;
};

}  // namespace platform::net
