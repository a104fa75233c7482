// Arbitrary bytes through the XML helpers: parsing (with the flags that keep text exactly), the
// text content, writing a node back out, and escaping. What is written out parses again with the
// same text, and escaped text reads back as itself.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/runtime/Xml.hpp"

namespace xml = platform::runtime::xml;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    try {
        auto doc = xml::parse(input);
        const std::string text = xml::textContent(*doc);
        const std::string written = xml::toString(*doc);
        if (xml::textContent(*xml::parse(written)) != text) std::abort();
        (void)xml::toString(doc->document_element(), "\t");
    } catch (const platform::runtime::XmlParseError&) {
    }

    // Line ends are normalised by the parser and a zero byte ends its text, so only other text is
    // expected back unchanged.
    if (input.find_first_of(std::string_view("\r\0", 2)) == std::string_view::npos) {
        auto root = xml::parseRoot("<t>" + xml::escape(input) + "</t>");
        if (xml::textContent(root.node()) != input) std::abort();
    }
    return 0;
}
