/*
 * Builds the faults that HTTP calls report. make() pairs a kind with its fixed code and text,
 * tooLarge() adds a readable limit to that, and text() joins text and detail for display.
 */
#include "platform/net/Fault.hpp"

namespace platform::net {

Fault Fault::make(Kind kind, std::optional<std::string> detail) {
    Fault f;
    f.kind = kind;
    f.faultDetail = std::move(detail);
    // There is no default case: a kind added without a case here would carry an empty code and
    // text. statusCode and content keep their defaults, and the caller fills them in for
    // HttpStatus.
    switch (kind) {
        case Kind::Transport:
            f.faultCode = "Server.Error.Request";
            f.faultString = "HTTP request error";
            break;
        case Kind::HttpStatus:
            f.faultCode = "Server.Error.Status";
            f.faultString = "HTTP status error";
            break;
        case Kind::Timeout:
            f.faultCode = "Client.Error.RequestTimeout";
            f.faultString = "Request timed out";
            break;
        case Kind::Tls:
            f.faultCode = "Channel.TLS.Error";
            f.faultString = "Secure connection failed";
            break;
        case Kind::Redirect:
            f.faultCode = "Channel.Redirect.Refused";
            f.faultString = "Redirect refused";
            break;
        case Kind::TooLarge:
            f.faultCode = "Client.Error.ResponseTooLarge";
            f.faultString = "Answer too large";
            break;
        case Kind::Storage:
            f.faultCode = "Client.Error.Storage";
            f.faultString = "Answer not stored";
            break;
        case Kind::Cancelled:
            f.faultCode = "User cancelled";
            f.faultString = "Service cancelled.";
            break;
    }
    return f;
}

Fault Fault::tooLarge(std::uint64_t limitBytes) {
    struct Unit {
        std::uint64_t size;
        const char* name;
    };
    // Tries the largest unit first and takes it only when it divides the limit exactly: 16777216
    // is no whole GB but 16 times 2^20, so "16 MB"; 1536 fits none and stays in bytes. The >= test
    // keeps 0, which every unit divides, from becoming "0 GB".
    for (const Unit unit : {Unit{1ull << 30, "GB"}, Unit{1ull << 20, "MB"}, Unit{1ull << 10, "KB"}}) {
        if (limitBytes >= unit.size && limitBytes % unit.size == 0)
            return make(Kind::TooLarge, "more than " + std::to_string(limitBytes / unit.size) + " " + unit.name);
    }
    return make(Kind::TooLarge, "more than " + std::to_string(limitBytes) + " bytes");
}

std::string Fault::text() const { return faultDetail ? faultString + ": " + *faultDetail : faultString; }

}  // namespace platform::net
