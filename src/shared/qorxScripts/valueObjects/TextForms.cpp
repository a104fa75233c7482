/*
 * Converts loosely typed switches to truth values and prepares texts for queries and markup. The
 * functions keep no state, and the two encoders build a new string in one pass over their input.
 */
#include "shared/qorxScripts/valueObjects/TextForms.hpp"

#include <cmath>
#include <cstdint>

namespace shared::qorxScripts::valueObjects {

namespace {
// Digits are examined rather than converted, so a number of any length cannot overflow. " -007x"
// is true because of the 7, while "000" and "x1" are false.
bool leadingDecimalIsNonZero(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r' || s[i] == '\f' ||
                            s[i] == '\v'))
        ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // Only the digits' values matter: the integer is zero exactly when every digit read is 0.
    bool nonZero = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        if (s[i] != '0') nonZero = true;
    return nonZero;
}
}  // namespace

bool switchValue(const platform::runtime::Value& v) {
    using Type = platform::runtime::Value::Type;
    switch (v.type()) {
        case Type::Bool: return v.asBool();
        case Type::Int: return v.asInt() != 0;
        case Type::Double: {
            double d = v.toNumber();
            // The NaN test is needed because NaN compares unequal to 0 and would otherwise count
            // as true. -0.5 truncates to negative zero, which equals 0, so it is false.
            return !std::isnan(d) && std::trunc(d) != 0.0;
        }
        case Type::String: return leadingDecimalIsNonZero(v.asString());
        default: return false;
    }
}

std::string percentEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // The byte must be unsigned: as a negative char it would give a negative index into hex.
    for (unsigned char c : text) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.' || c == '!' || c == '~' || c == '*' || c == '\'' || c == '(' || c == ')';
        if (keep) {
            out += static_cast<char>(c);
        } else {
            // The high four bits come first: a space, 0x20, becomes "%20".
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

std::string escapeMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            // Only input characters are examined, so the ampersand of an entity just written is
            // not escaped again.
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace shared::qorxScripts::valueObjects
