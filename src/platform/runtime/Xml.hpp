#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace platform::runtime {

class XmlParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A node together with the document that owns it: whoever keeps an element keeps its document
// alive. A null ref (no document) is how an absent element is spelled.
class XmlRef {
public:
    XmlRef() = default;
    XmlRef(std::shared_ptr<const pugi::xml_document> doc, pugi::xml_node node) : doc_(std::move(doc)), node_(node) {}

    explicit operator bool() const { return doc_ && node_; }
    const pugi::xml_node& node() const { return node_; }
    const pugi::xml_node* operator->() const { return &node_; }
    const std::shared_ptr<const pugi::xml_document>& document() const { return doc_; }
    // A ref to another node of the same document (null when the node is null).
    XmlRef with(pugi::xml_node other) const { return other ? XmlRef(doc_, other) : XmlRef(); }

private:
    std::shared_ptr<const pugi::xml_document> doc_;
    pugi::xml_node node_;
};

namespace xml {

// Parse flags that keep whitespace-only text, CDATA, comments, processing instructions and the
// declaration, so that text content reads back exactly as written.
constexpr unsigned int kParseFlags = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_comments |
                                     pugi::parse_pi | pugi::parse_declaration | pugi::parse_doctype;

// Throws XmlParseError with pugixml's description and the byte offset.
std::shared_ptr<pugi::xml_document> parse(std::string_view text);
// The first element of a parsed document (skipping the declaration and comments).
XmlRef parseRoot(std::string_view text);
// The text of every text and CDATA node below the node, in document order.
std::string textContent(const pugi::xml_node& node);
// The node written as XML without a declaration; indent empty for one line.
std::string toString(const pugi::xml_node& node, const char* indent = "");
// Text with & < > " ' replaced by entities.
std::string escape(std::string_view text);

}  // namespace xml
}  // namespace platform::runtime
