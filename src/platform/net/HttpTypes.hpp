#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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
