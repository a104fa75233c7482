#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform::net {

// Why an HTTP call failed. Every failure of HttpService and URLLoader is one of these; the codes
// and texts are fixed so that callers can tell them apart:
//
//   kind        faultCode                       faultString               faultDetail
//   Transport   "Server.Error.Request"          "HTTP request error"      the transport's reason
//   HttpStatus  "Server.Error.Status"           "HTTP status error"       "HTTP status N"
//   Timeout     "Client.Error.RequestTimeout"   "Request timed out"       the time-out in seconds
//   Tls         "Channel.TLS.Error"             "Secure connection failed" the TLS layer's reason
//   Redirect    "Channel.Redirect.Refused"      "Redirect refused"        the refused location
//   TooLarge    "Client.Error.ResponseTooLarge" "Answer too large"        "more than N MB", the limit
//   Storage     "Client.Error.Storage"          "Answer not stored"       why the body sink refused
//   Cancelled   "User cancelled"                "Service cancelled."      none
//
// TooLarge ends a call whose answer body grows past the call's limit (HttpRequest::maxBodyBytes),
// as soon as the announced length or the bytes received pass it. Storage ends a call whose body
// sink could not keep what arrived (a full disk).
//
// A call that is cancelled hears nothing from the service; Cancelled is what a caller reports on
// its own behalf (the request delegate does).
struct Fault {
    enum class Kind { Transport, HttpStatus, Timeout, Tls, Redirect, TooLarge, Storage, Cancelled };

    Kind kind = Kind::Transport;
    std::string faultCode;
    std::string faultString;
    std::optional<std::string> faultDetail;
    // For HttpStatus: the status and the body of the answer.
    int statusCode = 0;
    std::string content;

    static Fault make(Kind kind, std::optional<std::string> detail = std::nullopt);
    static Fault cancelled() { return make(Kind::Cancelled); }
    // TooLarge, its detail naming the limit in the largest whole unit ("more than 16 MB").
    static Fault tooLarge(std::uint64_t limitBytes);

    // faultString, followed by ": " and the detail when there is one.
    std::string text() const;
};

}  // namespace platform::net
