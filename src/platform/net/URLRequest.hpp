#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <variant>

#include "platform/net/HttpTypes.hpp"
#include "platform/runtime/ByteArray.hpp"

namespace platform::net {

struct URLRequestHeader {
    std::string name;
    std::string value;
};

// Name/value pairs sent as an application/x-www-form-urlencoded body (or query of a GET), in the
// order they were set; setting a name again replaces its value in place.
class URLVariables {
public:
    void set(const std::string& name, std::string value);
    const FormFields& fields() const { return fields_; }
    std::string toString() const { return encodeFormFields(fields_); }

private:
    FormFields fields_;
};

// What a URLLoader loads: URL, method, headers in order, and the data (form variables, text or
// bytes). timeout bounds the whole load, redirects included.
struct URLRequest {
    using Data = std::variant<std::monostate, URLVariables, std::string, runtime::ByteArray>;

    URLRequest() = default;
    explicit URLRequest(std::string u) : url(std::move(u)) {}

    std::string url;
    std::string method = "GET";
    std::vector<URLRequestHeader> requestHeaders;
    Data data;
    // For text or byte data; form variables are always URL-encoded.
    std::string contentType = "application/x-www-form-urlencoded";
    std::chrono::milliseconds timeout{120000};
    // The most bytes the answer's body may have (see HttpRequest::maxBodyBytes).
    std::uint64_t maxBodyBytes = DEFAULT_MAX_BODY_BYTES;
    // When set, the body goes here as it arrives and data() stays empty (see HttpRequest).
    BodySink bodySink;
};

}  // namespace platform::net
