#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/Secret.hpp"

namespace platform::net {

// One request header or answer header, in the order given or received.
struct HttpHeader {
    std::string name;
    std::string value;
};
using HttpHeaders = std::vector<HttpHeader>;

// Form fields, URL-encoded in the order given.
using FormFields = std::vector<std::pair<std::string, std::string>>;

// "a=1&b=x%20y" from the fields, in their order.
std::string encodeFormFields(const FormFields& fields);

// The URL as a log line may show it: without its query and fragment, which carry form fields,
// tokens and session ids.
std::string urlForLog(std::string_view url);

// A Content-Length header's value: decimal digits only, with optional blanks around them;
// absent for anything else ("-1", "+5", "12abc", empty) and for a value beyond 64 bits.
std::optional<std::uint64_t> parseContentLength(std::string_view value);

// One line of an answer's head as it arrives, its line end included or not: a status line
// ("HTTP/...") begins the headers afresh (the next answer of a redirect or after an interim one),
// a "name: value" line adds a header with the blanks before its value dropped, any other is
// ignored.
void readHeaderLine(HttpHeaders& headers, std::string_view line);

// The most body bytes an answer may bring unless its call names another limit: room for the
// service's largest XML answers (lists of thousands of firewalls), and a bound on what one call
// can hold in memory.
inline constexpr std::uint64_t DEFAULT_MAX_BODY_BYTES = 16ull << 20;

// Takes the body of an answer piece by piece as it arrives, in place of HttpResponse::body.
// Returns nothing when the bytes were kept, else why not (the call then fails with
// Fault::Kind::Storage). Runs on the main thread, inside the frame that received the bytes.
using BodySink = std::function<std::optional<std::string>(std::string_view bytes)>;
// A user name and password for the server's HTTP authentication (Basic, UTF-8).
struct HttpCredentials {
    std::string userName;
    runtime::Secret password;
};

// Everything one call needs; HttpService and URLLoader fill it in.
struct HttpRequest {
    std::string url;
    std::string method = "GET";
    // Form fields: the query of a GET, the URL-encoded body of a POST.
    std::optional<FormFields> fields;
    // A raw body (POST and PUT), sent with contentType.
    std::optional<std::string> body;
    std::string contentType = "application/x-www-form-urlencoded";
    HttpHeaders headers;
    // Bounds the whole call, redirects included, however steadily bytes arrive.
    std::chrono::milliseconds timeout{120000};
    // The most bytes the body of an answer may have, as delivered (after content decoding): an
    // announced length above it fails the call before any body is read, and the bytes received
    // fail it as soon as they pass it (Fault::Kind::TooLarge).
    std::uint64_t maxBodyBytes = DEFAULT_MAX_BODY_BYTES;
    // When set, the body of a successful (2xx) final answer goes here instead of into
    // HttpResponse::body; the bodies of redirects and of error statuses stay in memory.
    BodySink bodySink;
    // Sent only over https and only to the origin (scheme, host and port) of url: never in clear
    // text, and never to another server a redirect points at.
    std::optional<HttpCredentials> credentials;
};

struct HttpResponse {
    int status = 0;
    std::string body;             // empty when the request had a body sink
    std::uint64_t bodyBytes = 0;  // received, also those handed to a body sink
    HttpHeaders headers;  // of the final answer
    std::string url;      // after redirects
};

}  // namespace platform::net
