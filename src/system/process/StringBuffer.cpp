/*
 * Collects text under a lock and hands out parts of it by code point, removing what it hands out.
 * Offsets are worked out again from the bytes on each call, so a character whose bytes arrive in
 * two additions counts as one once both are in.
 */
#include "system/process/StringBuffer.hpp"

#include <vector>

namespace korvel::system::process {

namespace {
// Byte offset of every code point, and the end. A stray byte counts as one code point.
std::vector<std::size_t> boundaries(const std::string& s) {
    std::vector<std::size_t> b;
    for (std::size_t i = 0; i < s.size();) {
        b.push_back(i);
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte announces the length: 0xC3 shifted right by 5 is 6, so two bytes. The loop
        // below stops early at a byte that is no continuation, which then starts its own code
        // point.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        std::size_t k = 1;
        while (k < n && i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80) ++k;
        i += k;
    }
    b.push_back(s.size());
    return b;
}
}  // namespace

void StringBuffer::add(const std::string& text) {
    std::lock_guard lock(mutex_);
    value_ += text;
}

void StringBuffer::clear() {
    std::lock_guard lock(mutex_);
    value_.clear();
}

long StringBuffer::length() const {
    std::lock_guard lock(mutex_);
    return static_cast<long>(boundaries(value_).size()) - 1;
}

std::string StringBuffer::get(long position, std::optional<long> length) {
    std::lock_guard lock(mutex_);
    const auto b = boundaries(value_);
    const long count = static_cast<long>(b.size()) - 1;
    // With 5 code points, -3 starts at 2, and -9 is clipped to 0.
    long start = position < 0 ? count + position : position;
    if (start < 0) start = 0;
    if (start >= count) return {};
    long end = length ? start + *length : count;
    if (end > count) end = count;
    if (end <= start) return {};
    const std::size_t from = b[static_cast<std::size_t>(start)], to = b[static_cast<std::size_t>(end)];
    std::string out = value_.substr(from, to - from);
    value_.erase(from, to - from);
    return out;
}

}  // namespace korvel::system::process
