/*
 * Reads a position out of a message value: the value must be a map, then each coordinate goes
 * through one shared conversion that either yields a 32-bit integer or throws.
 */
#include "editor/lsp/Position.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "editor/lsp/LspParseError.hpp"

namespace editor::lsp {

namespace {

using platform::runtime::Value;

int integerField(const Value& object, std::string_view key, std::string_view what) {
    const Value& v = object.get(key);
    if (v.isNull()) return 0;
    // This helper always throws, so the code after a call to it runs only for good values.
    const auto fail = [&](const std::string& why) {
        throw LspParseError("\"" + std::string(key) + "\" of " + std::string(what) + " " + why);
    };
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    if (v.isInt()) {
        const std::int64_t i = v.asInt();
        if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
            fail("lies outside the 32-bit integer range");
        return static_cast<int>(i);
    }
    if (v.isDouble()) {
        // Cut before the range check, so 2147483647.9 still passes as 2147483647.
        const double d = std::trunc(v.toNumber());
        // Must precede the range check: NaN compares false with both bounds and would reach the
        // cast, which is undefined for it.
        if (!std::isfinite(d)) fail("is not a finite number");
        if (d < lo || d > hi) fail("lies outside the 32-bit integer range");
        return static_cast<int>(d);
    }
    fail(std::string("must be a number, but is ") + LspParseError::kindOf(v));
    return 0;
}

}  // namespace

Position Position::parse(const Value& value, std::string_view what) {
    LspParseError::requireObject(value, what);
    Position p;
    p.line = integerField(value, "line", what);
    p.character = integerField(value, "character", what);
    return p;
}

}  // namespace editor::lsp
