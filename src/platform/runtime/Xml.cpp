/*
 * Loads UTF-8 XML into shared pugixml documents and turns nodes back into text. The parsing
 * functions share ownership of the document, so a node stays usable while its document is held;
 * the other functions only read what they are given.
 */
#include "platform/runtime/Xml.hpp"

#include <sstream>

namespace platform::runtime::xml {

std::shared_ptr<pugi::xml_document> parse(std::string_view text) {
    auto doc = std::make_shared<pugi::xml_document>();
    // load_buffer parses its own copy of the bytes, so the view need not outlive this call.
    auto result = doc->load_buffer(text.data(), text.size(), kParseFlags, pugi::encoding_utf8);
    if (!result)
        throw XmlParseError(std::string("XML parse error: ") + result.description() + " at offset " +
                            std::to_string(result.offset));
    return doc;
}

XmlRef parseRoot(std::string_view text) {
    auto doc = parse(text);
    pugi::xml_node root = doc->document_element();
    return XmlRef(doc, root);
}

std::string textContent(const pugi::xml_node& node) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) return node.value();
    // A walk without recursion: a server's answer nested a million levels deep must not use up
    // the stack.
    std::string out;
    pugi::xml_node at = node.first_child();
    while (at) {
        if (at.type() == pugi::node_pcdata || at.type() == pugi::node_cdata) out += at.value();
        if (at.first_child()) {
            at = at.first_child();
            continue;
        }
        while (at && at != node && !at.next_sibling()) at = at.parent();
        // Arriving back at the start node ends the walk before it can stray into that node's own
        // siblings. If a holds x, then b with y inside, then z, the walk climbs from y to b, steps
        // to z and returns "xyz".
        if (!at || at == node) break;
        at = at.next_sibling();
    }
    return out;
}

std::string toString(const pugi::xml_node& node, const char* indent) {
    std::ostringstream os;
    unsigned flags = pugi::format_no_declaration;
    // A null indent counts as empty.
    if (!indent || !*indent) flags |= pugi::format_raw;
    node.print(os, indent ? indent : "", flags);
    return os.str();
}

// Existing entities are not recognised, so their ampersand is escaped again: "&lt;" becomes
// "&amp;lt;".
std::string escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace platform::runtime::xml
