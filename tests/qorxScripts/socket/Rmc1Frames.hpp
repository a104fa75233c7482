#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvel::testing::rmc1 {

using Bytes = std::vector<std::uint8_t>;

// A reply frame as a firewall sends one: a header announcing `bodyLength`, `size` bytes in all,
// the decision value (`valueWidth` bytes, big-endian) at `valueAt`.
inline Bytes replyFrame(std::int32_t bodyLength, std::size_t size, std::size_t valueAt, std::int64_t value,
                        std::size_t valueWidth) {
    Bytes b(size, 0);
    b[0] = 'R', b[1] = 'M', b[2] = 'C', b[3] = '1';
    for (int i = 0; i < 4; ++i) b[8 + i] = std::uint8_t(std::uint32_t(bodyLength) >> (24 - 8 * i));
    for (std::size_t i = 0; i < valueWidth; ++i)
        b[valueAt + i] = std::uint8_t(std::uint64_t(value) >> (8 * (valueWidth - 1 - i)));
    return b;
}
// The authentication reply: 500 bytes, status at offset 18.
inline Bytes authReply(std::int16_t status, std::size_t size = 500) { return replyFrame(396, size, 18, status, 2); }
// The verify reply: 108 bytes, code at offset 104.
inline Bytes verifyReply(std::int32_t code) { return replyFrame(4, 108, 104, code, 4); }
inline Bytes keepAliveAnswer() { return replyFrame(0, 104, 4, 302, 2); }

inline std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

}  // namespace korvel::testing::rmc1
