/*
 * Wraps pugixml nodes in small accessors, each pairing a node handle with shared ownership of its
 * document, so a node stays valid after the accessor it came from is gone. Lookups walk the direct
 * children or attributes and return new accessors over the same tree, so a written attribute is
 * visible through the others. Problems take one of three routes: a trace line, a trace line plus
 * the alert, or an exception from the require checks, which methods run before touching the node.
 */
#include "shared/qorxScripts/utils/HalvoricAccess.hpp"

#include <sstream>

#include "core/logging/Trace.hpp"
#include "shared/qorxScripts/utils/CriticalAlert.hpp"

namespace shared::qorxScripts::utils {

namespace {

constexpr const char* kPrefix = "HalvoricAccess error: ";

void trace(const std::string& text, const platform::runtime::SourceLocation& position) {
    core::logging::Trace::trace(platform::runtime::Value(kPrefix + text), position);
}

// The louder of the two routes: the alert shows the bare text, while the trace line carries the
// prefix. A missing child element uses trace() alone.
void report(const std::string& text, const platform::runtime::SourceLocation& position) {
    trace(text, position);
    CriticalAlert::show(text);
}

// The range 9 to 13 covers tab, line feed, vertical tab, form feed and carriage return.
bool isWhitespace(char c) { return c == ' ' || (c >= 9 && c <= 13); }

bool onlyWhitespace(const char* text) {
    for (; *text; ++text) {
        if (!isWhitespace(*text)) return false;
    }
    return true;
}

bool isText(const pugi::xml_node& node) { return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata; }

bool isContainer(const pugi::xml_node& node) {
    return node.type() == pugi::node_element || node.type() == pugi::node_document;
}

}  // namespace

std::string HalvoricAccess::kindName(pugi::xml_node_type type) {
    switch (type) {
        case pugi::node_element: return "Element";
        case pugi::node_pcdata: return "PCData";
        case pugi::node_cdata: return "CData";
        case pugi::node_comment: return "Comment";
        case pugi::node_doctype: return "DocType";
        case pugi::node_pi:
        case pugi::node_declaration: return "ProcessingInstruction";
        case pugi::node_document: return "Document";
        case pugi::node_null: break;
    }
    return "Null";
}

HalvoricAccess::HalvoricAccess(std::shared_ptr<pugi::xml_document> document, pugi::xml_node node,
                               Position position)
    : document_(std::move(document)), node_(node) {
    // Only a missing node or document is refused here. A text or comment node is reported and
    // still wrapped, and the require checks throw later when it is asked for something it cannot
    // answer.
    if (!node_ || !document_) throw NullAccessError();
    if (!isContainer(node_)) report("Invalid nodeType " + kindName(node_.type()), position);
}

// The node is initialized from the member document_, not from the parameter, which has already
// been moved from. This relies on document_ being declared before node_.
HalvoricAccess::HalvoricAccess(std::shared_ptr<pugi::xml_document> document)
    : document_(std::move(document)), node_(document_ ? static_cast<pugi::xml_node>(*document_) : pugi::xml_node()) {
    if (!node_) throw NullAccessError();
}

HalvoricAccess HalvoricAccess::parse(std::string_view text) {
    auto document = std::make_shared<pugi::xml_document>();
    // The parse_fragment flag makes text without a single root element acceptable, so callers have
    // to test for the root they expect.
    auto result = document->load_buffer(text.data(), text.size(),
                                        platform::runtime::xml::kParseFlags | pugi::parse_fragment, pugi::encoding_utf8);
    if (!result) {
        throw platform::runtime::XmlParseError(std::string("XML parse error: ") + result.description() + " at offset " +
                                               std::to_string(result.offset));
    }
    return HalvoricAccess(std::move(document));
}

platform::runtime::XmlRef HalvoricAccess::toXmlRef() const {
    return node_ ? platform::runtime::XmlRef(document_, node_) : platform::runtime::XmlRef();
}

void HalvoricAccess::requireHeld() const {
    if (!node_) throw NullAccessError();
}

// The held test comes first, so an empty accessor raises NullAccessError and not a type error
// naming the kind "Null".
void HalvoricAccess::requireElement() const {
    requireHeld();
    if (node_.type() != pugi::node_element) {
        throw XmlNodeTypeError("Bad node type, expected Element but found " + kindName(node_.type()));
    }
}

void HalvoricAccess::requireContainer() const {
    requireHeld();
    if (!isContainer(node_)) {
        throw XmlNodeTypeError("Bad node type, expected Element or Document but found " + kindName(node_.type()));
    }
}

// Unlike name(), this checks nothing and does not throw, so it can be used while building a
// message.
std::string HalvoricAccess::nodeName() const { return isDocument() ? "Document" : node_.name(); }

std::string HalvoricAccess::name() const {
    requireHeld();
    if (isDocument()) return "Document";
    requireElement();
    return node_.name();
}

HalvoricAccess HalvoricAccess::node(std::string_view name, Position position) const {
    // A lookup on nothing restarts from an empty document. In a chain of three lookups whose first
    // element is missing, the first traces, the second is silent, and the third traces again as
    // "Document is missing element".
    if (!node_) return HalvoricAccess(std::make_shared<pugi::xml_document>());
    requireContainer();
    for (auto child = node_.first_child(); child; child = child.next_sibling()) {
        // The type test matters because a processing instruction also has a name and could
        // otherwise match.
        if (child.type() == pugi::node_element && name == child.name()) return HalvoricAccess(document_, child);
    }
    trace(nodeName() + " is missing element " + std::string(name), position);
    return {};
}

std::vector<HalvoricAccess> HalvoricAccess::nodes(std::string_view name) const {
    std::vector<HalvoricAccess> found;
    // A text node gives an empty list here, whereas elements() and hasNode() throw for it.
    if (!node_ || !isContainer(node_)) return found;
    for (auto child = node_.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && name == child.name()) found.emplace_back(document_, child);
    }
    return found;
}

std::optional<std::string> HalvoricAccess::att(std::string_view name, Position position) const {
    requireHeld();
    if (isDocument()) {
        report("Cannot access document attribute " + std::string(name), position);
        return std::nullopt;
    }
    requireElement();
    // Comparing by hand lets the string_view be used directly, without a null-terminated copy. An
    // attribute that exists with an empty value is returned as empty text, which differs from the
    // absent result below.
    for (auto attribute = node_.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        if (name == attribute.name()) return std::string(attribute.value());
    }
    report(std::string(node_.name()) + " is missing attribute " + std::string(name), position);
    return std::nullopt;
}

std::optional<std::string> HalvoricAccess::setAtt(std::string_view name, const std::string& value,
                                                  Position position) const {
    requireHeld();
    if (isDocument()) {
        report("Cannot access document attribute " + std::string(name), position);
        return std::nullopt;
    }
    requireElement();
    // pugixml takes a null-terminated name, which a string_view does not promise.
    const std::string key(name);
    // The method is const, so the change goes through a copy of the handle. The copy refers to the
    // same node, so the shared document is modified.
    pugi::xml_node element = node_;
    auto attribute = element.attribute(key.c_str());
    // An existing attribute is overwritten in place, and a new one goes after the others.
    if (!attribute) attribute = element.append_attribute(key.c_str());
    attribute.set_value(value.c_str());
    return value;
}

bool HalvoricAccess::has(std::string_view name, Position position) const {
    requireHeld();
    if (isDocument()) {
        report("Cannot access document attribute " + std::string(name), position);
        return false;
    }
    requireElement();
    for (auto attribute = node_.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        if (name == attribute.name()) return true;
    }
    // A missing attribute is an ordinary answer here, with no trace line or alert, so this can be
    // called before att() to avoid its alert.
    return false;
}

bool HalvoricAccess::hasNode(std::string_view name) const {
    requireContainer();
    for (auto child = node_.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && name == child.name()) return true;
    }
    return false;
}

std::vector<HalvoricAccess> HalvoricAccess::elements() const {
    requireContainer();
    std::vector<HalvoricAccess> found;
    for (auto child = node_.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) found.emplace_back(document_, child);
    }
    return found;
}

std::string HalvoricAccess::innerData(Position position) const {
    // Nothing held gives a trace line without the alert, and it is tested before
    // requireContainer(), which would throw.
    if (!node_) {
        trace("Cannot access innerData", position);
        return "";
    }
    requireContainer();
    const pugi::xml_node first = node_.first_child();
    if (!first) return "";
    const pugi::xml_node second = first.next_sibling();
    // Handles CDATA set on its own line: a line break, then CDATA "a", then a line break gives
    // "a". If an element follows the CDATA instead, this case does not apply and the leading line
    // break is returned as the first child's text.
    if (second && first.type() == pugi::node_pcdata && onlyWhitespace(first.value()) &&
        second.type() == pugi::node_cdata) {
        const pugi::xml_node third = second.next_sibling();
        if (!third) return second.value();
        if (!third.next_sibling() && third.type() == pugi::node_pcdata && onlyWhitespace(third.value())) {
            return second.value();
        }
    }
    if (isText(first)) return first.value();
    report(nodeName() + " does not have data", position);
    return "";
}

std::string HalvoricAccess::innerHTML() const {
    requireContainer();
    std::ostringstream out;
    for (auto child = node_.first_child(); child; child = child.next_sibling()) {
        // Raw format adds no indentation or line breaks between nodes.
        child.print(out, "", pugi::format_raw | pugi::format_no_declaration);
    }
    return out.str();
}

}  // namespace shared::qorxScripts::utils
