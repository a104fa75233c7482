#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core::primitives {

// A version major.minor.patch packed decimally into one integer,
// major * 1,000,000 + minor * 1,000 + patch, so that versions compare and count as numbers.
// Components of 1,000 or more spill into the next one; nothing checks the ranges.
class VersionInfo {
public:
    constexpr VersionInfo() = default;
    static constexpr VersionInfo _new(std::int32_t packed) { return VersionInfo(packed); }

    // "1.2.3", "1.2" or "7"; each part read like the standard integer parse (white space, sign,
    // "0x" hexadecimal or decimal, stopping at the first other character; no digit counts 0).
    // Four or more parts, an empty or an absent text give 0.
    static VersionInfo fromString(std::string_view text);
    static VersionInfo fromString(std::nullopt_t) { return VersionInfo(); }

    constexpr std::int32_t toInt() const { return packed_; }
    std::string toString() const;

    static constexpr bool gt(VersionInfo a, VersionInfo b) { return a.packed_ > b.packed_; }
    static constexpr bool gte(VersionInfo a, VersionInfo b) { return a.packed_ >= b.packed_; }
    static constexpr bool lt(VersionInfo a, VersionInfo b) { return a.packed_ < b.packed_; }
    static constexpr bool lte(VersionInfo a, VersionInfo b) { return a.packed_ <= b.packed_; }

    friend constexpr bool operator==(VersionInfo a, VersionInfo b) { return a.packed_ == b.packed_; }
    friend constexpr auto operator<=>(VersionInfo a, VersionInfo b) { return a.packed_ <=> b.packed_; }

    // The sum of the packed numbers (component-wise with carries at 1,000).
    VersionInfo& operator+=(VersionInfo other) {
        packed_ = wrap(static_cast<std::int64_t>(packed_) + other.packed_);
        return *this;
    }
    // Patch plus one; a patch of 999 carries into the minor component.
    VersionInfo& operator++() {
        packed_ = wrap(static_cast<std::int64_t>(packed_) + 1);
        return *this;
    }
    VersionInfo operator++(int) {
        VersionInfo old = *this;
        ++*this;
        return old;
    }

private:
    constexpr explicit VersionInfo(std::int32_t packed) : packed_(packed) {}
    // Results beyond 32 bits wrap around, as the packed number's own arithmetic would.
    static constexpr std::int32_t wrap(std::int64_t v) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
    }

    std::int32_t packed_ = 0;
};

}  // namespace core::primitives
