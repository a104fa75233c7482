/*
 * Converts between dotted version text and the packed integer. Parsing splits at the dots, weights
 * the parts in 64 bits and narrows the sum through wrap(); printing takes the components apart
 * again by division and remainder.
 */
#include "core/primitives/VersionInfo.hpp"

#include <vector>

#include "platform/runtime/Value.hpp"

namespace core::primitives {

VersionInfo VersionInfo::fromString(std::string_view text) {
    std::vector<std::string_view> parts;
    std::string_view rest = text;
    for (;;) {
        auto dot = rest.find('.');
        // Without a dot, substr gets npos and takes all that is left, so empty text still yields
        // one part, which counts 0.
        parts.push_back(rest.substr(0, dot));
        if (dot == std::string_view::npos) break;
        rest.remove_prefix(dot + 1);
    }
    auto part = [&](std::size_t i) -> std::int64_t { return platform::runtime::parseInt(parts[i]).value_or(0); };
    std::int64_t packed = 0;
    switch (parts.size()) {
        case 3: packed = part(0) * 1'000'000 + part(1) * 1'000 + part(2); break;
        case 2: packed = part(0) * 1'000'000 + part(1) * 1'000; break;
        case 1: packed = part(0) * 1'000'000; break;
        default: packed = 0; break;
    }
    return VersionInfo(wrap(packed));
}

std::string VersionInfo::toString() const {
    std::int32_t v = packed_;
    if (v <= 999) return "0.0." + std::to_string(v);
    if (v <= 999'999) return "0." + std::to_string(v / 1'000) + "." + std::to_string(v % 1'000);
    if (v <= 999'999'999) {
        // 1002003 gives 1, then 2003 / 1000 = 2, then 3: "1.2.3".
        return std::to_string(v / 1'000'000) + "." + std::to_string((v % 1'000'000) / 1'000) + "." +
               std::to_string(v % 1'000);
    }
    return "0";
}

}  // namespace core::primitives
