// An answer's head comes from the server: its lines, as the transfer reads them one by one, and
// the Content-Length it may carry, which the progress total takes. Every line keeps the headers
// as the rule says, and a length is read only from a value that is a decimal number.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/net/HttpTypes.hpp"

namespace {

using platform::net::HttpHeaders;

std::string_view withoutLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    return line;
}

// What a Content-Length value must be for a length to be read from it: decimal digits with
// blanks or tabs around them, of a value that fits 64 bits.
bool isLength(std::string_view value, std::uint64_t length) {
    const auto first = value.find_first_not_of(" \t");
    if (first == std::string_view::npos) return false;
    const auto digits = value.substr(first, value.find_last_not_of(" \t") - first + 1);
    if (digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
    const auto significant = digits.find_first_not_of('0');
    const std::string_view number = significant == std::string_view::npos ? "0" : digits.substr(significant);
    return number == std::to_string(length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view head(reinterpret_cast<const char*>(data), size);
    HttpHeaders headers;
    for (std::size_t start = 0; start < head.size();) {
        const auto end = head.find('\n', start);
        const auto line = head.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start + 1);
        start += line.size();

        const auto before = headers.size();
        platform::net::readHeaderLine(headers, line);
        const auto text = withoutLineEnd(line);
        const auto colon = text.find(':');
        if (text.rfind("HTTP/", 0) == 0) {
            if (!headers.empty()) std::abort();
        } else if (colon == std::string_view::npos) {
            if (headers.size() != before) std::abort();
        } else {
            if (headers.size() != before + 1) std::abort();
            const auto& added = headers.back();
            if (added.name != text.substr(0, colon)) std::abort();
            if (!added.value.empty() && (added.value.front() == ' ' || added.value.front() == '\t')) std::abort();
            if (!text.substr(colon + 1).ends_with(added.value)) std::abort();
        }
    }
    for (const auto& header : headers) {
        if (auto length = platform::net::parseContentLength(header.value)) {
            if (!isLength(header.value, *length)) std::abort();
        }
    }
    // A value that is a number of at most 19 digits always fits, and is read.
    if (const auto digits = head.substr(0, 19);
        !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos) {
        if (!platform::net::parseContentLength(digits)) std::abort();
    }
    return 0;
}
