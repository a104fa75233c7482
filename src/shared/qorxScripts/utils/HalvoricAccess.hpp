#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "platform/runtime/SourceLocation.hpp"
#include "platform/runtime/Xml.hpp"

namespace shared::qorxScripts::utils {

// Reading a member through an accessor that holds nothing.
class NullAccessError : public std::runtime_error {
public:
    NullAccessError() : std::runtime_error("Null Object Reference") {}
};

// Asking a node of the wrong kind for a name, an attribute, its children or its text; the message
// names the kind ("Bad node type, expected Element but found PCData").
class XmlNodeTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The tolerant reader through which the system reads XML: server replies, list files, property
// lists. It holds one node of a parsed document (keeping the document alive), or nothing. Copies
// share the node.
//
// A missing child element yields an accessor that holds nothing, with a trace line; a child lookup
// on an accessor that holds nothing yields an empty document, so that a chain of lookups such as
//   reply.node("root").node("status").innerData()
// ends in the empty text after one trace line, never in an exception. Text that cannot be read is
// the empty text. A missing attribute, an attribute asked of a document and an element without
// text also open the "CRITICAL!" alert (one at a time). Attribute reads and writes, tests,
// name() and elements() on an accessor that holds nothing throw NullAccessError; kinds of node
// that cannot answer throw XmlNodeTypeError. Main thread only.
class HalvoricAccess {
public:
    using Position = platform::runtime::SourceLocation;

    // Holds nothing.
    HalvoricAccess() = default;
    // Over a node of the document; a node that is neither the document nor an element is reported
    // (trace line and alert) and wrapped all the same.
    HalvoricAccess(std::shared_ptr<pugi::xml_document> document, pugi::xml_node node,
                   Position position = Position::current());
    // Over a whole document.
    explicit HalvoricAccess(std::shared_ptr<pugi::xml_document> document);

    // Parses the text into a document (whitespace, CDATA, comments and processing instructions
    // kept; the empty text is a document without children). Throws platform::runtime::XmlParseError
    // for text that is not well-formed.
    static HalvoricAccess parse(std::string_view text);

    bool isNull() const { return !node_; }
    explicit operator bool() const { return static_cast<bool>(node_); }
    bool isDocument() const { return node_.type() == pugi::node_document; }
    bool isElement() const { return node_.type() == pugi::node_element; }
    // The wrapped node itself (a null node for an accessor that holds nothing).
    const pugi::xml_node& x() const { return node_; }
    const std::shared_ptr<pugi::xml_document>& document() const { return document_; }
    // The node as a read-only reference for records that keep an element.
    platform::runtime::XmlRef toXmlRef() const;

    // "Document" for a document, the element's name for an element.
    std::string name() const;

    // The first child element of the name. Missing: a trace line and an accessor that holds
    // nothing. On an accessor that holds nothing: a new empty document, silently.
    HalvoricAccess node(std::string_view name, Position position = Position::current()) const;
    // Every child element of the name, in document order; empty for an accessor that holds nothing
    // or a node without children. Never throws, writes nothing.
    std::vector<HalvoricAccess> nodes(std::string_view name) const;
    // The attribute's value. Missing, or asked of a document: absent, a trace line and the alert.
    std::optional<std::string> att(std::string_view name, Position position = Position::current()) const;
    // Writes the attribute and returns the value; on a document nothing is written (trace line,
    // alert) and the result is absent.
    std::optional<std::string> setAtt(std::string_view name, const std::string& value,
                                      Position position = Position::current()) const;
    // Whether the element has the attribute; false for a document, with a trace line and the alert.
    bool has(std::string_view name, Position position = Position::current()) const;
    // Whether a child element of the name exists.
    bool hasNode(std::string_view name) const;
    // Every child element, any name, in document order.
    std::vector<HalvoricAccess> elements() const;
    // The text content: the first child's text when it is text or CDATA; the CDATA section when
    // only whitespace text surrounds it; the empty text (with a trace line and the alert) when the
    // first child is anything else; the empty text when there are no children or nothing is held.
    // Returned exactly as written, not trimmed.
    std::string innerData(Position position = Position::current()) const;
    // Every child node of any kind as compact XML, concatenated.
    std::string innerHTML() const;

    // The name of a node kind as messages give it ("Element", "PCData", "CData", ...).
    static std::string kindName(pugi::xml_node_type type);

private:
    void requireHeld() const;
    void requireElement() const;
    void requireContainer() const;
    std::string nodeName() const;

    std::shared_ptr<pugi::xml_document> document_;
    pugi::xml_node node_;
};

}  // namespace shared::qorxScripts::utils
