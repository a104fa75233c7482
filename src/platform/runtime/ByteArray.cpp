/*
 * Implements the bulk and floating-point operations of a byte buffer in which one position serves
 * both reads and writes. Writes first fill any gap between the end and the position, then extend
 * the data; reads check what is available before they copy, so a failed read moves nothing. Floats
 * travel as the bit pattern of an equally wide integer and so follow the endian setting.
 */
#include "platform/runtime/ByteArray.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace platform::runtime {

void ByteArray::setLength(std::size_t length) {
    data_.resize(length, 0);
    if (position_ > length) position_ = length;
}

void ByteArray::writeBytes(const std::uint8_t* bytes, std::size_t count) {
    if (count == 0) return;
    // With 2 bytes and position 5, writing one byte zeroes indexes 2 to 4 and leaves a length of
    // 6.
    if (position_ > data_.size()) data_.resize(position_, 0);
    const std::size_t end = position_ + count;
    if (end > data_.size()) data_.resize(end);
    std::memmove(data_.data() + position_, bytes, count);
    position_ = end;
}

void ByteArray::writeBytes(const ByteArray& source, std::size_t offset, std::size_t length) {
    if (offset >= source.length()) return;
    // A length past the source's end is cut short here, whereas readBytes throws.
    std::size_t count = length == 0 ? source.length() - offset : std::min(length, source.length() - offset);
    // Copy first: source may be this very buffer.
    std::vector<std::uint8_t> chunk(source.data_.begin() + static_cast<std::ptrdiff_t>(offset),
                                    source.data_.begin() + static_cast<std::ptrdiff_t>(offset + count));
    writeBytes(chunk.data(), chunk.size());
}

void ByteArray::writeFloat(float v) { writeRaw<std::uint32_t>(std::bit_cast<std::uint32_t>(v)); }
void ByteArray::writeDouble(double v) { writeRaw<std::uint64_t>(std::bit_cast<std::uint64_t>(v)); }
float ByteArray::readFloat() { return std::bit_cast<float>(readRaw<std::uint32_t>()); }
double ByteArray::readDouble() { return std::bit_cast<double>(readRaw<std::uint64_t>()); }

std::string ByteArray::readUTFBytes(std::size_t length) {
    require(length);
    std::string out(reinterpret_cast<const char*>(data_.data() + position_), length);
    position_ += length;
    return out;
}

void ByteArray::readBytes(ByteArray& target, std::size_t offset, std::size_t length) {
    std::size_t count = length == 0 ? bytesAvailable() : length;
    // Checked before the target grows, so a failed read leaves both arrays as they were.
    require(count);
    if (target.data_.size() < offset + count) target.data_.resize(offset + count, 0);
    std::memmove(target.data_.data() + offset, data_.data() + position_, count);
    position_ += count;
}

}  // namespace platform::runtime
