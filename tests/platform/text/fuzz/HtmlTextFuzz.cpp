// Feeds arbitrary bytes to the HTML-subset parser of text fields, and checks that what it makes
// serialises and parses back to the same characters.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/text/HtmlText.hpp"

using platform::text::HtmlText;
using platform::text::TextFormat;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view html(reinterpret_cast<const char*>(data), size);
    const TextFormat base = TextFormat().resolved();
    const auto parsed = HtmlText::parse(html, base);
    const auto again = HtmlText::parse(HtmlText::serialize(parsed, base), base);
    if (again.text() != parsed.text()) std::abort();
    return 0;
}
