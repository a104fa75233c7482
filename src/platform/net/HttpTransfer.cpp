/*
 * Carries one HTTP call through its hops, a hop being one request and its answer. The constructor
 * settles URL, method and body; startHop() builds an easy handle from them, and the static
 * callbacks gather headers and body while CurlEngine drives it. hopDone() then either prepares the
 * next hop for a redirect or settles the call with a fault or a result, which deliver() later
 * hands to the callbacks. The hops of a call share its deadline and redirect count, while
 * response_, trust_ and the handle are renewed for each.
 */
#include "platform/net/HttpTransfer.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/net/CurlEngine.hpp"
#include "platform/net/OpenSsl.hpp"
#include "platform/net/TrustStore.hpp"
#include "platform/runtime/Diagnostics.hpp"

namespace platform::net {

namespace {

std::string lower(std::string s) {
    // The cast to unsigned char is needed because std::tolower() is undefined for negative values,
    // which a plain char above 127 can have.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string schemeOf(const std::string& url) {
    auto colon = url.find(':');
    // Without a colon the scheme is empty, which startHop() refuses as an unsupported URL.
    if (colon == std::string::npos) return {};
    return lower(url.substr(0, colon));
}

// The host of the URL as libcurl reads it, without the brackets of an IPv6 address.
std::string hostOf(const std::string& url) {
    std::string host;
    CURLU* parsed = curl_url();
    char* part = nullptr;
    if (parsed && curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK && part) {
        host = part;
    }
    // Both cleanup calls accept null, so this one exit serves success and every failure above.
    curl_free(part);
    curl_url_cleanup(parsed);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    return host;
}

// "scheme://host:port" with the scheme and host in lower case and the default port filled in;
// empty for a URL that does not parse.
std::string originOf(const std::string& url) {
    CURLU* parsed = curl_url();
    if (!parsed) return {};
    std::string origin;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char *scheme = nullptr, *host = nullptr, *port = nullptr;
        // Asking for the default port makes equal origins compare equal: an https URL without a
        // port yields 443, the same as one that spells 443 out.
        if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
            origin = lower(scheme) + "://" + lower(host) + ":" + port;
        }
        curl_free(scheme);
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(parsed);
    return origin;
}

// Decides between a Tls and a Transport fault in hopDone(). CURLE_SSL_CERTPROBLEM is also what
// onTlsContext() returns when it cannot set up the certificate rule.
bool isTlsFailure(CURLcode code) {
    switch (code) {
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_USE_SSL_FAILED: return true;
        default: return false;
    }
}

}  // namespace

std::string encodeFormFields(const FormFields& fields) {
    // The HttpTransfer constructor can get here before any engine exists, and curl_easy_escape()
    // allocates through the memory functions set there.
    CurlEngine::globalInit();
    std::string out;
    for (const auto& [name, value] : fields) {
        // After the first pair `out` holds at least "=", even for an empty name, so this test puts
        // the separator between pairs only. The fields a="x y" and b="" give "a=x%20y&b=".
        if (!out.empty()) out += '&';
        // A length of 0 makes curl_easy_escape() measure the text with strlen(), which gives 0 for
        // an empty std::string as well.
        char* n = curl_easy_escape(nullptr, name.data(), static_cast<int>(name.size()));
        char* v = curl_easy_escape(nullptr, value.data(), static_cast<int>(value.size()));
        out += n ? n : "";
        out += '=';
        out += v ? v : "";
        curl_free(n);
        curl_free(v);
    }
    return out;
}

// Form fields of a GET travel in the query, so the log gets the URL only up to the first '?' or
// '#'.
std::string urlForLog(std::string_view url) { return std::string(url.substr(0, url.find_first_of("?#"))); }

std::optional<std::uint64_t> parseContentLength(std::string_view value) {
    const auto first = value.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    // For " 42 " the first digit is at 1 and the last at 2, so two characters remain. The earlier
    // npos test guarantees that the second search finds something.
    value = value.substr(first, value.find_last_not_of(" \t") - first + 1);
    // from_chars takes no sign for an unsigned type, so "-1" cannot wrap round to 2^64-1.
    std::uint64_t length = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
    // Text after the digits, as in "12abc", leaves `end` short of the value's end; a number beyond
    // 64 bits sets `error`. Neither counts as a length.
    if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
    return length;
}

void readHeaderLine(HttpHeaders& headers, std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    // A status line opens a new answer. Interim answers such as 100 Continue pass through here
    // too, and their headers must not mix with the final ones.
    if (line.rfind("HTTP/", 0) == 0) {
        headers.clear();
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        std::string_view value = line.substr(colon + 1);
        // For a blank value find_first_not_of() returns npos, the largest size; std::min() turns
        // that into removing the whole value, leaving an empty one.
        value.remove_prefix(std::min(value.size(), value.find_first_not_of(" \t")));
        headers.push_back({std::string(line.substr(0, colon)), std::string(value)});
    }
}

HttpTransfer::HttpTransfer(HttpRequest request, std::shared_ptr<CookieJar> jar, Callbacks callbacks)
    : request_(std::move(request)), jar_(std::move(jar)), callbacks_(std::move(callbacks)) {
    currentUrl_ = request_.url;
    currentMethod_ = request_.method.empty() ? "GET" : request_.method;
    for (auto& c : currentMethod_) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // GET and HEAD carry their fields in the URL and ignore a raw body. For other methods fields
    // take precedence over a raw body, and even an empty field list counts as a body to send.
    if (currentMethod_ == "GET" || currentMethod_ == "HEAD") {
        if (request_.fields && !request_.fields->empty()) {
            // A URL that already has a query is extended: "/a?x=1" with the field y=2 becomes
            // "/a?x=1&y=2".
            currentUrl_ +=
                (currentUrl_.find('?') == std::string::npos ? '?' : '&') + encodeFormFields(*request_.fields);
        }
    } else if (request_.fields) {
        postData_ = encodeFormFields(*request_.fields);
        sendBody_ = true;
    } else if (request_.body) {
        postData_ = *request_.body;
        sendBody_ = true;
    }
}

HttpTransfer::~HttpTransfer() { releaseEasy(); }

// The handle goes before the header list, because libcurl keeps a pointer to that list, not a
// copy. Both pointers are nulled, so repeated calls do nothing. A handle that has joined a multi
// handle must be removed from it first.
void HttpTransfer::releaseEasy() {
    if (easy_) curl_easy_cleanup(easy_);
    easy_ = nullptr;
    if (headerList_) curl_slist_free_all(headerList_);
    headerList_ = nullptr;
}

std::optional<Fault> HttpTransfer::takeBody(std::string_view bytes) {
    if (bytes.empty()) return std::nullopt;
    // Compares with the room left, so no sum can overflow. bodyBytes stays within the limit
    // because of this very test: with a limit of 10 and 8 bytes taken, a piece of 3 exceeds the
    // remaining 2 and is refused whole.
    if (bytes.size() > request_.maxBodyBytes - response_.bodyBytes) return Fault::tooLarge(request_.maxBodyBytes);
    if (!bodyToSink_) {
        // Only the answer asked for goes to the sink; a redirect's or an error page's body would
        // corrupt what it stores.
        long status = 0;
        curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
        // Decided at the first bytes of a hop, when the status is already known, and kept until
        // startHop() resets it.
        bodyToSink_ = request_.bodySink && status >= 200 && status < 300;
    }
    response_.bodyBytes += bytes.size();
    if (*bodyToSink_) {
        if (auto refused = request_.bodySink(bytes)) return Fault::make(Fault::Kind::Storage, std::move(*refused));
    } else {
        response_.body.append(bytes);
    }
    return std::nullopt;
}

std::size_t HttpTransfer::onBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto* t = static_cast<HttpTransfer*>(self);
    const std::size_t length = size * count;
    // Nothing may be thrown through libcurl.
    try {
        t->bodyFault_ = t->takeBody({data, length});
    } catch (const std::exception& e) {
        // An exception while the sink was in use counts as a storage failure. One thrown earlier,
        // or while appending to the in-memory body, counts as a transport failure.
        t->bodyFault_ =
            Fault::make(t->bodyToSink_.value_or(false) ? Fault::Kind::Storage : Fault::Kind::Transport, e.what());
    } catch (...) {
        t->bodyFault_ = Fault::make(Fault::Kind::Transport, "the answer could not be taken");
    }
    // A count short of the length makes libcurl end the transfer here, reading nothing more.
    return t->bodyFault_ ? 0 : length;
}

CURLcode HttpTransfer::onTlsContext(CURL*, void* context, void* self) {
    auto* t = static_cast<HttpTransfer*>(self);
    // trust_ and tlsHost_ are those of the current hop, set by startHop() before the handle can
    // connect. The cast holds for a libcurl built on OpenSSL, where the context is an SSL_CTX.
    if (t->trust_ && openssl::applyPeerRule(static_cast<SSL_CTX*>(context), *t->trust_, t->tlsHost_)) return CURLE_OK;
    runtime::diagnosticWarning("The certificate rule could not be set up for " + urlForLog(t->currentUrl_));
    return CURLE_SSL_CERTPROBLEM;
}

std::size_t HttpTransfer::onHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto* t = static_cast<HttpTransfer*>(self);
    readHeaderLine(t->response_.headers, std::string_view(data, size * count));
    // Any other count would make libcurl abort the transfer.
    return size * count;
}

// Builds the handle for currentUrl_ but does not run it: start() or hopDone() adds it to the
// engine when no fault comes back. It may be called again for each redirect.
std::optional<Fault> HttpTransfer::startHop() {
    const std::string scheme = schemeOf(currentUrl_);
    if (scheme != "http" && scheme != "https") {
        return Fault::make(Fault::Kind::Transport, "unsupported URL: " + currentUrl_);
    }
    releaseEasy();
    // The previous hop's answer, sink decision and body fault must not leak into this one, since a
    // redirect's body is not part of the result.
    response_ = HttpResponse{};
    bodyToSink_.reset();
    bodyFault_.reset();
    // No real byte count equals this value, so the first count differs from it and gets reported.
    lastProgress_ = UINT64_MAX;
    try {
        // Asked anew for each hop and kept in the transfer: addEasy() picks the multi handle by
        // it, and onTlsContext() reads it while connecting.
        trust_ = TrustStore::current();
    } catch (const std::exception& e) {
        return Fault::make(Fault::Kind::Tls, e.what());
    }
    tlsHost_ = hostOf(currentUrl_);
    easy_ = curl_easy_init();
    if (!easy_) return Fault::make(Fault::Kind::Transport, "out of memory");
    // libcurl may fail without writing a message; hopDone() then sees the zero and uses the
    // general text for the code.
    errorBuffer_[0] = 0;
    curl_easy_setopt(easy_, CURLOPT_URL, currentUrl_.c_str());
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    // libcurl must not follow redirects itself, because hopDone() checks each target, and the
    // decision about credentials below is made per hop.
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its time-outs, which could disturb other threads of the
    // process.
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &HttpTransfer::onBody);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &HttpTransfer::onHeader);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy_, CURLOPT_USERAGENT, "Korvel");
    // An announced length past the limit ends the call before any body is read; the body
    // callback holds the limit for answers that announce none.
    curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(std::min<std::uint64_t>(request_.maxBodyBytes, INT64_MAX)));
    // Only the trusted roots of the program count, and verification is never switched off. Each
    // new connection is handed the trust store's roots and the secure sockets' name rule; libcurl's
    // own host check stays on as well, and accepts nothing that rule refuses.
    const std::string roots = TrustStore::trustedRootsPath();
    curl_easy_setopt(easy_, CURLOPT_CAINFO, roots.c_str());
    // Null switches off the certificate directory that may be built into libcurl, which would add
    // roots beside the file above.
    curl_easy_setopt(easy_, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
    // These two results are checked because a libcurl on another TLS backend may reject the
    // options; the connection would then run without the certificate rule.
    if (curl_easy_setopt(easy_, CURLOPT_SSL_CTX_FUNCTION, &HttpTransfer::onTlsContext) != CURLE_OK ||
        curl_easy_setopt(easy_, CURLOPT_SSL_CTX_DATA, this) != CURLE_OK) {
        return Fault::make(Fault::Kind::Tls, "this libcurl cannot take the program's certificate rule");
    }
    if (request_.credentials) {
        const std::string origin = originOf(currentUrl_);
        // Compared with the call's own URL, not the previous hop, so a redirect to another host
        // loses the credentials and one back to the origin gets them again. The empty test matters
        // because two URLs that do not parse would otherwise compare equal.
        if (scheme == "https" && !origin.empty() && origin == originOf(request_.url)) {
            // libcurl copies both for the handle; the clear copy made here is wiped at once.
            const std::string_view password = request_.credentials->password.reveal();
            curl_easy_setopt(easy_, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
            curl_easy_setopt(easy_, CURLOPT_USERNAME, request_.credentials->userName.c_str());
            // A string_view need not end in a zero byte, which libcurl expects, hence the copy.
            std::string clear(password);
            curl_easy_setopt(easy_, CURLOPT_PASSWORD, clear.c_str());
            runtime::wipe(clear);
        } else {
            runtime::diagnosticDebug("HTTP call to " + urlForLog(currentUrl_) +
                                     ": the credentials stay back (only https, only to the origin of the call)");
        }
    }
    if (jar_) {
        // The handle uses the share object until it is cleaned up; jar_ keeps the jar alive, and
        // the destructor releases the handle before the members go.
        curl_easy_setopt(easy_, CURLOPT_SHARE, jar_->share());
        // An empty name turns the cookie engine on without reading any file; no jar file is set,
        // so nothing is ever written.
        curl_easy_setopt(easy_, CURLOPT_COOKIEFILE, "");
    }

    bool hasContentType = false;
    for (const auto& h : request_.headers) {
        // A content type among the request's own headers wins: the one from request_.contentType
        // is then not added, which avoids sending two.
        if (lower(h.name) == "content-type") hasContentType = true;
        headerList_ = curl_slist_append(headerList_, (h.name + ": " + h.value).c_str());
    }
    // A header without a value removes the one libcurl would add itself. Larger bodies thus go out
    // without first waiting for a 100 Continue answer.
    headerList_ = curl_slist_append(headerList_, "Expect:");

    if (currentMethod_ == "GET") {
        curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
    } else if (currentMethod_ == "HEAD") {
        curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
    } else {
        // This replaces just the method word. A PUT with a body is sent by the POST mechanism
        // below under the name PUT, while a DELETE without one keeps the handle's default request
        // form.
        if (currentMethod_ != "POST") curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, currentMethod_.c_str());
        if (sendBody_ || currentMethod_ == "POST") {
            curl_easy_setopt(easy_, CURLOPT_POST, 1L);
            // With the length given, a body may contain zero bytes; libcurl would otherwise
            // measure it with strlen().
            curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postData_.size()));
            // libcurl does not copy this data, so postData_ has to stay unchanged while the
            // transfer runs.
            curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, postData_.data());
            if (!hasContentType) {
                headerList_ = curl_slist_append(headerList_, ("Content-Type: " + request_.contentType).c_str());
            }
        }
    }
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);
    return std::nullopt;
}

// Called by pump() once the handle has left its multi handle. Each path either settles the call
// once or hands a new handle to the engine, and no callback of the caller runs from here.
void HttpTransfer::hopDone(CURLcode code) {
    auto& engine = CurlEngine::instance();
    auto settleWith = [&](std::optional<Fault> fault) {
        fault_ = std::move(fault);
        finished_ = true;
        releaseEasy();
        engine.settle(shared_from_this());
    };
    if (code != CURLE_OK) {
        std::string detail = errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(code);
        // When onBody() stopped the transfer, libcurl knows only that writing failed; the fault
        // kept there has the actual reason and takes precedence over the code.
        if (bodyFault_) detail = bodyFault_->text();
        runtime::diagnosticDebug("HTTP call to " + urlForLog(currentUrl_) + " failed: " + detail);
        if (bodyFault_) {
            // The branches tell apart a limit passed by received bytes (bodyFault_) and one passed
            // by the announced length (CURLE_FILESIZE_EXCEEDED). A time-out seen here is libcurl's
            // own; the call's deadline is checked in pump().
            settleWith(std::move(bodyFault_));
        } else if (code == CURLE_FILESIZE_EXCEEDED) {
            settleWith(Fault::tooLarge(request_.maxBodyBytes));
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            settleWith(Fault::make(Fault::Kind::Timeout, detail));
        } else {
            settleWith(Fault::make(isTlsFailure(code) ? Fault::Kind::Tls : Fault::Kind::Transport, detail));
        }
        return;
    }
    long status = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
    response_.status = static_cast<int>(status);
    response_.url = currentUrl_;
    const char* location = nullptr;
    curl_easy_getinfo(easy_, CURLINFO_REDIRECT_URL, &location);
    const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    // A redirect status without a target is not followed. Being below 400, it reaches the end and
    // is delivered as an ordinary result.
    if (redirect && location && *location) {
        // `location` points into the handle, which startHop() frees, so the target is copied
        // first. libcurl has already resolved a relative location against the current URL.
        const std::string target = location;
        const std::string from = schemeOf(currentUrl_), to = schemeOf(target);
        // Moving up from http to https is allowed; moving down would send the rest of the call in
        // clear text.
        if ((to != "http" && to != "https") || (from == "https" && to == "http")) {
            runtime::diagnosticWarning("Refused redirect from " + urlForLog(currentUrl_) + " to " + urlForLog(target));
            settleWith(Fault::make(Fault::Kind::Redirect, target));
            return;
        }
        // Counts over the whole call: exactly MAX_REDIRECTS redirects are followed and the next
        // one fails. This is also what ends a redirect loop.
        if (++redirects_ > MAX_REDIRECTS) {
            settleWith(Fault::make(Fault::Kind::Transport, "too many redirects"));
            return;
        }
        // As browsers do: 303 always, and 301 or 302 after a POST, continue as GET without body.
        if ((status == 303 && currentMethod_ != "HEAD") ||
            ((status == 301 || status == 302) && currentMethod_ == "POST")) {
            // A PUT answered with 303 goes on as GET, but with 301 it stays a PUT with its body;
            // 307 and 308 keep method and body for every method.
            currentMethod_ = "GET";
            sendBody_ = false;
            postData_.clear();
        }
        currentUrl_ = target;
        if (auto fault = startHop()) {
            settleWith(std::move(fault));
            return;
        }
        // The call is active again under its new handle, still with the deadline set in start().
        engine.addEasy(easy_, shared_from_this());
        return;
    }
    if (status >= 400) {
        Fault fault = Fault::make(Fault::Kind::HttpStatus, "HTTP status " + std::to_string(status));
        fault.statusCode = static_cast<int>(status);
        // The error page is in response_.body even when the request has a sink, because takeBody()
        // gives the sink only 2xx answers.
        fault.content = response_.body;
        settleWith(std::move(fault));
        return;
    }
    settleWith(std::nullopt);
}

void HttpTransfer::reportProgress() {
    if (!easy_ || !callbacks_.onProgress) return;
    curl_off_t loaded = 0, total = -1;
    curl_easy_getinfo(easy_, CURLINFO_SIZE_DOWNLOAD_T, &loaded);
    curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    // Silent until the first byte and while the count stands still, so a stalled download does not
    // repeat the same event every frame.
    if (loaded <= 0 || static_cast<std::uint64_t>(loaded) == lastProgress_) return;
    lastProgress_ = static_cast<std::uint64_t>(loaded);
    // libcurl gives -1 for an unknown length; listeners get 0 for it.
    callbacks_.onProgress(lastProgress_, total > 0 ? static_cast<std::uint64_t>(total) : 0);
}

void HttpTransfer::deliver() {
    // The callbacks move to a local, so a listener that cancels this call does not destroy the
    // function it is running in. What they hold is released on return, and a second deliver()
    // would report nothing.
    auto callbacks = std::move(callbacks_);
    callbacks_ = {};
    if (fault_) {
        if (callbacks.onFault) callbacks.onFault(*fault_);
        return;
    }
    // A short answer can arrive and end within one pump() and never meet reportProgress(). A
    // 500-byte body without a Content-Length then reports 500 of 500 here before its result.
    if (callbacks.onProgress && response_.bodyBytes != lastProgress_ && response_.bodyBytes > 0) {
        std::uint64_t total = response_.bodyBytes;
        for (const auto& h : response_.headers) {
            if (lower(h.name) == "content-length") {
                // A value that is no length leaves the total at what arrived.
                if (auto length = parseContentLength(h.value)) total = *length;
            }
        }
        callbacks.onProgress(response_.bodyBytes, total);
    }
    // Comes last because the callback receives response_ by reference and may move its contents
    // away, as HttpService does.
    if (callbacks.onResult) callbacks.onResult(response_);
}

}  // namespace platform::net
