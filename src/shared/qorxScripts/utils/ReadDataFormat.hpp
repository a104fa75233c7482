#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "platform/runtime/ByteArray.hpp"
#include "platform/runtime/Value.hpp"
#include "platform/runtime/Xml.hpp"

namespace shared::qorxScripts::utils {

// What a whole-file read hands back: the content as UTF-8 text, or as bytes.
enum class ReadDataFormat { DATA_FORMAT_STRING = 0, DATA_FORMAT_BYTEARRAY = 1 };

// The result of a read: text in DATA_FORMAT_STRING, bytes in DATA_FORMAT_BYTEARRAY.
struct FileContent {
    ReadDataFormat format = ReadDataFormat::DATA_FORMAT_STRING;
    std::string text;
    platform::runtime::ByteArray bytes;
};

// What the writers accept: a text (its UTF-8 bytes) or an XML document or element (its XML text
// printed compactly, without a declaration added). A Value that holds anything but a text is
// refused before any file is touched.
class WritableData {
public:
    WritableData(const char* text) : bytes_(text ? std::optional<std::string>(text) : std::nullopt) {}
    WritableData(std::string text) : bytes_(std::move(text)) {}
    WritableData(std::string_view text) : bytes_(std::string(text)) {}
    WritableData(const pugi::xml_node& node) : bytes_(platform::runtime::xml::toString(node)) {}
    WritableData(const platform::runtime::XmlRef& ref) {
        if (ref) bytes_ = platform::runtime::xml::toString(ref.node());
    }
    WritableData(const platform::runtime::Value& value) {
        if (value.isString()) bytes_ = value.asString();
    }

    // The bytes to write; absent for data of an unsupported kind.
    const std::optional<std::string>& bytes() const { return bytes_; }

    static constexpr const char* UNKNOWN_TYPE_MESSAGE = "Error::Unknown data type on write.";

private:
    std::optional<std::string> bytes_;
};

}  // namespace shared::qorxScripts::utils
