/*
 * Turns property-list text into nested Values. A file is first parsed as XML, and the converter
 * runs only when that gives no list; its output goes through the same parse. From the root
 * dictionary, parseDictAt and parseArrayAt call each other for nested containers, passing a depth
 * that bounds the recursion, and innerData supplies the text of keys and strings.
 */
#include "shared/qorxScripts/utils/PListUtil.hpp"

#include <filesystem>

#include "core/logging/Logger.hpp"
#include "platform/fs/File.hpp"
#include "platform/runtime/Xml.hpp"
#include "shared/qorxScripts/utils/FileUtil.hpp"
#include "shared/qorxScripts/utils/SharedQorxUtils.hpp"
#include "shared/qorxScripts/utils/TextCase.hpp"

namespace shared::qorxScripts::utils {

using core::logging::Logger;
using platform::runtime::Value;
using platform::runtime::ValueList;

namespace {

std::string lowerName(const pugi::xml_node& node) { return toLowerSimple(node.name()); }

// Nesting deeper than any real property list is cut off, so that hostile input cannot exhaust
// the stack.
constexpr int kMaxDepth = 200;

// Declared ahead because the two parsers call each other and the public wrappers come before their
// definitions.
Dict parseDictAt(const pugi::xml_node& element, int depth);
ValueList parseArrayAt(const pugi::xml_node& element, int depth);

// The text of the element's single text or CDATA child (blanks around a lone CDATA child do not
// count); empty for an element without children or with anything else inside.
std::string innerData(const pugi::xml_node& element) {
    pugi::xml_node only;
    int textChildren = 0;
    bool other = false;
    for (auto child : element.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            ++textChildren;
            only = child;
        } else {
            other = true;
        }
    }
    // A lone text or CDATA child is returned as it stands, blanks included.
    if (!other && textChildren == 1) return only.value();
    if (!other && textChildren > 1) {
        pugi::xml_node cdata;
        for (auto child : element.children()) {
            if (child.type() == pugi::node_cdata) {
                // Two CDATA children leave no single text to choose, so the answer is empty, as it
                // is when real text stands beside a CDATA child.
                if (cdata) return {};
                cdata = child;
            } else if (std::string_view(child.value()).find_first_not_of(" \t\r\n") != std::string_view::npos) {
                return {};
            }
        }
        if (cdata) return cdata.value();
        return {};
    }
    if (other) Logger::warning(std::string("Property-list element <") + element.name() + "> holds more than text");
    return {};
}

}  // namespace

PListPtr PListUtil::readFromFile(const std::string& path) {
    std::error_code ec;
    // With the error code, a failed existence test counts as nothing there instead of throwing.
    if (path.empty() || !std::filesystem::exists(path, ec)) return nullptr;
    try {
        auto text = FileUtil::readFromFile(platform::fs::File(path)).text;
        // An empty list is still a non-null pointer and is returned here. Only a null result or an
        // exception while reading goes on to the converter.
        if (auto plist = parse(text)) return plist;
    } catch (const std::exception& e) {
        Logger::debug(std::string("Property list not readable as XML, converting: ") + e.what());
    }
    // The output name "-" sends the XML to standard output, from where it is parsed without a
    // temporary file.
    auto output = SharedQorxUtils::getProcessResult({"plistutil", "-i", path, "-f", "xml", "-o", "-"}, std::nullopt,
                                                    kConverterTimeoutMs);
    if (!output) return nullptr;
    return parse(*output);
}

PListPtr PListUtil::parse(std::string_view text) {
    try {
        auto plist = std::make_shared<PList>();
        pugi::xml_document doc;
        // Clearing parse_doctype keeps a document type declaration out of the tree.
        auto result = doc.load_buffer(text.data(), text.size(), platform::runtime::xml::kParseFlags & ~pugi::parse_doctype);
        // Malformed XML gives null, while the two returns below give an empty list. readFromFile
        // relies on that difference to decide whether to convert.
        if (!result) return nullptr;
        auto root = doc.child("plist");
        if (!root) return plist;
        auto versionAttribute = root.attribute("version");
        if (!versionAttribute) return plist;
        plist->version = versionAttribute.value();
        for (auto child : root.children()) {
            // With several dict children the last one replaces those before it; they are not
            // merged.
            if (child.type() == pugi::node_element && lowerName(child) == "dict") plist->_dict = _parseDict(child);
        }
        return plist;
    } catch (const std::exception& e) {
        Logger::debug(std::string("Property list not parsed: ") + e.what());
        return nullptr;
    }
}

Dict PListUtil::_parseDict(const pugi::xml_node& element) { return parseDictAt(element, 0); }

ValueList PListUtil::_parseArray(const pugi::xml_node& element) { return parseArrayAt(element, 0); }

namespace {

Dict parseDictAt(const pugi::xml_node& element, int depth) {
    Dict dict;
    // The outermost container has depth 0, so depths 0 to 200 are read and a container at depth
    // 201 comes back empty, with its parent still kept.
    if (depth > kMaxDepth) return dict;
    pugi::xml_node key;
    for (auto child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        // Elements are paired by position: the first of each pair is the key whatever its tag
        // name, the second its value. A key left without a value at the end is dropped.
        if (!key) {
            key = child;
            continue;
        }
        const std::string name = lowerName(child);
        const std::string keyText = innerData(key);
        // Cleared before the type is looked at, so an unsupported value still uses up its key. For
        // key a, integer 1, key b, true, the result holds only b; otherwise the integer's
        // successor would be taken as a's value.
        key = pugi::xml_node();
        if (name == "string") {
            // A repeated key keeps the value of its last supported occurrence.
            dict.insert_or_assign(keyText, Value(innerData(child)));
        } else if (name == "true") {
            dict.insert_or_assign(keyText, Value(true));
        } else if (name == "false") {
            dict.insert_or_assign(keyText, Value(false));
        } else if (name == "dict") {
            dict.insert_or_assign(keyText, Value(parseDictAt(child, depth + 1)));
        } else if (name == "array") {
            dict.insert_or_assign(keyText, Value(parseArrayAt(child, depth + 1)));
        }
    }
    return dict;
}

ValueList parseArrayAt(const pugi::xml_node& element, int depth) {
    ValueList list;
    if (depth > kMaxDepth) return list;
    // Skipped elements leave no gap: string x, integer 1, string y gives a list of two, with y at
    // index 1.
    for (auto child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string name = lowerName(child);
        if (name == "array") {
            list.emplace_back(parseArrayAt(child, depth + 1));
        } else if (name == "string") {
            list.emplace_back(innerData(child));
        } else if (name == "dict") {
            list.emplace_back(parseDictAt(child, depth + 1));
        }
    }
    return list;
}

}  // namespace

}  // namespace shared::qorxScripts::utils
