#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/runtime/Value.hpp"

namespace core::tools {

class SerializationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text serialization of loosely typed values: "n" null, "t"/"f", "z" zero, "i" integer,
// "d" floating number, "y" length ":" percent-encoded text, "a" … "h" list, "o" key value … "g"
// record, and "C" class-name … "g" for objects with hooks of their own.
class Serializer {
public:
    // Whether repeated objects are written once and referred to; this serializer writes values
    // by content, so the flag is recorded only.
    bool useCache = false;

    void serialize(const platform::runtime::Value& value);
    void serializeString(std::string_view text);
    void beginClass(std::string_view className);
    void endClass();
    const std::string& toString() const { return out_; }

private:
    std::string out_;
};

class Unserializer {
public:
    explicit Unserializer(std::string text) : text_(std::move(text)) {}

    // Throws SerializationError on malformed text.
    platform::runtime::Value unserialize();
    std::string unserializeString();
    // Reads "C" and the class name; endClass() reads the closing "g".
    std::string beginClass();
    void endClass();
    bool atEnd() const { return pos_ >= text_.size(); }

private:
    char next();
    char peek() const;
    std::string readUntil(std::string_view stops);

    std::string text_;
    std::size_t pos_ = 0;
    std::size_t depth_ = 0;
};

}  // namespace core::tools
