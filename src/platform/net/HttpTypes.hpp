#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
    double timeoutMs = 120000;
};

struct HttpResponse {
    int status = 0;
    std::string body;
    HttpHeaders headers;  // of the final answer
    std::string url;      // after redirects
};

}  // namespace platform::net
