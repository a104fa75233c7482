/*
 * Turns values into tagged text and back. The writer walks a value recursively and appends to one
 * growing buffer; the reader moves a single position through its text, choosing by the next tag
 * letter and recursing for lists and maps. Class records are framed by hand: the caller handles
 * the content between beginClass() and endClass() in the same order on both sides.
 */
#include "core/tools/Serializer.hpp"

#include <cmath>

namespace core::tools {

using platform::runtime::Value;

namespace {
// These bytes stand for themselves; every other byte becomes an escape, so an encoded text is
// plain ASCII.
bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}
std::string percentEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The loop variable is unsigned so that bytes above 127 shift to an index of 0 to 15 rather
    // than a negative one. A space, 0x20, becomes "%20".
    for (unsigned char c : text) {
        if (unreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
// Gives -1 for a character that is no hexadecimal digit. Lower case is accepted too, although
// percentEncode() writes upper case.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
std::string percentDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            // An escape cut off by the end of the text counts as a bad digit and is refused below.
            int hi = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
            int lo = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
            if (hi < 0 || lo < 0) throw SerializationError("Invalid escape in serialized text");
            out += static_cast<char>(hi * 16 + lo);
            // Skips the two digits; the loop's own step passes the percent sign.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}
}  // namespace

void Serializer::serializeString(std::string_view text) {
    // The length written is that of the encoded text, so encoding comes first: "a b" becomes
    // "y5:a%20b".
    std::string encoded = percentEncode(text);
    out_ += 'y';
    out_ += std::to_string(encoded.size());
    out_ += ':';
    out_ += encoded;
}

void Serializer::serialize(const Value& value) {
    switch (value.type()) {
        case Value::Type::Null: out_ += 'n'; break;
        case Value::Type::Bool: out_ += value.asBool() ? 't' : 'f'; break;
        case Value::Type::Int:
            if (value.asInt() == 0) {
                out_ += 'z';
            } else {
                // No end mark follows the digits; the reader stops at the next tag letter.
                out_ += 'i' + std::to_string(value.asInt());
            }
            break;
        case Value::Type::Double: out_ += 'd' + platform::runtime::numberToString(value.toNumber()); break;
        case Value::Type::String: serializeString(value.asString()); break;
        case Value::Type::List:
            // The list 1, null is written "ai1nh".
            out_ += 'a';
            for (const auto& item : value.asList()) serialize(item);
            out_ += 'h';
            break;
        case Value::Type::Map:
            out_ += 'o';
            // Keys carry their own "y" tag and length, so a record with x = 0 is written
            // "oy1:xzg".
            for (const auto& [key, item] : value.asMap()) {
                serializeString(key);
                serialize(item);
            }
            out_ += 'g';
            break;
        // Reading this back gives a text, not an object.
        case Value::Type::Object:
            // Objects without hooks of their own are written by their text form.
            serializeString(value.toString());
            break;
    }
}

void Serializer::beginClass(std::string_view className) {
    out_ += 'C';
    serializeString(className);
}

void Serializer::endClass() { out_ += 'g'; }

// Gives a null character at the end without moving. A null byte in the text looks the same, so
// loops ask atEnd() to tell them apart.
char Unserializer::peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

char Unserializer::next() {
    if (pos_ >= text_.size()) throw SerializationError("Unexpected end of serialized text");
    return text_[pos_++];
}

// Leaves the stop character unread, and runs to the end of the text when there is none.
std::string Unserializer::readUntil(std::string_view stops) {
    std::size_t start = pos_;
    while (pos_ < text_.size() && stops.find(text_[pos_]) == std::string_view::npos) ++pos_;
    return text_.substr(start, pos_ - start);
}

std::string Unserializer::unserializeString() {
    if (next() != 'y') throw SerializationError("Expected a text in serialized text");
    std::string digits = readUntil(":");
    // At most nine digits keep the length below 1,000,000,000, so the sum below cannot overflow.
    if (next() != ':' || digits.empty() || digits.size() > 9) throw SerializationError("Invalid text length");
    std::size_t length = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') throw SerializationError("Invalid text length");
        length = length * 10 + static_cast<std::size_t>(c - '0');
    }
    // Compared with what remains, since adding the length to the position could overflow.
    if (length > text_.size() - pos_) throw SerializationError("Unexpected end of serialized text");
    std::string encoded = text_.substr(pos_, length);
    pos_ += length;
    return percentDecode(encoded);
}

Value Unserializer::unserialize() {
    // Deeply nested input must not exhaust the stack.
    struct Depth {
        std::size_t& d;
        // Level 257 is refused. A constructor that throws gets no destructor call, so the count is
        // taken back by hand here.
        explicit Depth(std::size_t& depth) : d(depth) {
            if (++d > 256) {
                --d;
                throw SerializationError("Serialized text nested too deeply");
            }
        }
        // Runs on return and on exceptions alike, so the depth is right again after a failed read.
        ~Depth() { --d; }
    } depth(depth_);
    char c = peek();
    switch (c) {
        case 'n': ++pos_; return Value();
        case 't': ++pos_; return Value(true);
        case 'f': ++pos_; return Value(false);
        case 'z': ++pos_; return Value(0);
        case 'i': {
            ++pos_;
            // The stops are all the tag letters the serializer writes: in "i12z" the number ends
            // before the "z".
            std::string digits = readUntil("ntfzidyaohgC");
            auto parsed = platform::runtime::parseInt(digits);
            if (!parsed) throw SerializationError("Invalid integer in serialized text");
            return Value(static_cast<long long>(*parsed));
        }
        case 'd': {
            ++pos_;
            std::string digits = readUntil("ntfzidyaohgC");
            if (digits == "NaN") return Value(std::nan(""));
            auto parsed = platform::runtime::parseFloat(digits);
            if (!parsed) throw SerializationError("Invalid number in serialized text");
            return Value(*parsed);
        }
        case 'y': return Value(unserializeString());
        case 'a': {
            ++pos_;
            Value list = Value::list();
            while (peek() != 'h') {
                // At the end peek() never gives the closing tag; this check reports the cut-off
                // text instead of an invalid character.
                if (atEnd()) throw SerializationError("Unexpected end of serialized text");
                list.push(unserialize());
            }
            ++pos_;
            return list;
        }
        case 'o': {
            ++pos_;
            Value map = Value::map();
            while (peek() != 'g') {
                if (atEnd()) throw SerializationError("Unexpected end of serialized text");
                // The key must be read in a statement of its own, before its value, as both move
                // the same position.
                std::string key = unserializeString();
                map.set(key, unserialize());
            }
            ++pos_;
            return map;
        }
        // A class record also ends up here: "C" is read only through beginClass().
        default: throw SerializationError(std::string("Invalid char in serialized text: ") + (c ? c : '0'));
    }
}

std::string Unserializer::beginClass() {
    if (next() != 'C') throw SerializationError("Expected a class record in serialized text");
    return unserializeString();
}

// Fails when the caller has left values of the record unread.
void Unserializer::endClass() {
    if (next() != 'g') throw SerializationError("Invalid end of class record in serialized text");
}

}  // namespace core::tools
