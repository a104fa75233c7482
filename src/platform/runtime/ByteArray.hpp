#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::runtime {

enum class Endian { BigEndian, LittleEndian };

// A read past the end of the data. The read that raises it consumes nothing.
class EOFError : public std::runtime_error {
public:
    EOFError() : std::runtime_error("Error #2030: End of file was encountered.") {}
};

// A growable byte buffer with a read/write position, big-endian unless told otherwise. Writes
// at the position overwrite and extend; reads advance the position.
class ByteArray {
public:
    ByteArray() = default;
    explicit ByteArray(std::vector<std::uint8_t> bytes) : data_(std::move(bytes)) {}
    explicit ByteArray(std::string_view bytes) : data_(bytes.begin(), bytes.end()) {}

    std::size_t length() const { return data_.size(); }
    // Shrinking moves the position back to the new end; growing pads with zero bytes.
    void setLength(std::size_t length);
    std::size_t position() const { return position_; }
    void setPosition(std::size_t position) { position_ = position; }
    std::size_t bytesAvailable() const { return position_ < data_.size() ? data_.size() - position_ : 0; }
    Endian endian() const { return endian_; }
    void setEndian(Endian e) { endian_ = e; }
    void clear() {
        data_.clear();
        position_ = 0;
    }

    void writeBoolean(bool v) { writeByte(v ? 1 : 0); }
    void writeByte(int v) { writeRaw<std::uint8_t>(static_cast<std::uint8_t>(v)); }
    void writeShort(int v) { writeRaw<std::uint16_t>(static_cast<std::uint16_t>(v)); }
    void writeInt(std::int32_t v) { writeRaw<std::uint32_t>(static_cast<std::uint32_t>(v)); }
    void writeUnsignedInt(std::uint32_t v) { writeRaw<std::uint32_t>(v); }
    void writeFloat(float v);
    void writeDouble(double v);
    void writeUTFBytes(std::string_view text) { writeBytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()); }
    void writeBytes(const std::uint8_t* bytes, std::size_t count);
    // Writes length bytes of source starting at offset (all remaining bytes when length is 0).
    void writeBytes(const ByteArray& source, std::size_t offset = 0, std::size_t length = 0);

    bool readBoolean() { return readRaw<std::uint8_t>() != 0; }
    std::int8_t readByte() { return static_cast<std::int8_t>(readRaw<std::uint8_t>()); }
    std::uint8_t readUnsignedByte() { return readRaw<std::uint8_t>(); }
    std::int16_t readShort() { return static_cast<std::int16_t>(readRaw<std::uint16_t>()); }
    std::uint16_t readUnsignedShort() { return readRaw<std::uint16_t>(); }
    std::int32_t readInt() { return static_cast<std::int32_t>(readRaw<std::uint32_t>()); }
    std::uint32_t readUnsignedInt() { return readRaw<std::uint32_t>(); }
    float readFloat();
    double readDouble();
    std::string readUTFBytes(std::size_t length);
    // Reads length bytes (all available when 0) into target at offset, growing it as needed.
    void readBytes(ByteArray& target, std::size_t offset = 0, std::size_t length = 0);

    const std::vector<std::uint8_t>& bytes() const { return data_; }
    std::vector<std::uint8_t>& bytes() { return data_; }
    const std::uint8_t* data() const { return data_.data(); }
    std::string toString() const { return std::string(data_.begin(), data_.end()); }

    std::uint8_t operator[](std::size_t i) const { return data_.at(i); }

private:
    template <class U>
    void writeRaw(U v) {
        std::uint8_t buf[sizeof(U)];
        for (std::size_t i = 0; i < sizeof(U); ++i) {
            std::size_t shift = endian_ == Endian::BigEndian ? (sizeof(U) - 1 - i) * 8 : i * 8;
            buf[i] = static_cast<std::uint8_t>((static_cast<std::uint64_t>(v) >> shift) & 0xFF);
        }
        writeBytes(buf, sizeof(U));
    }
    template <class U>
    U readRaw() {
        require(sizeof(U));
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < sizeof(U); ++i) {
            std::size_t shift = endian_ == Endian::BigEndian ? (sizeof(U) - 1 - i) * 8 : i * 8;
            v |= static_cast<std::uint64_t>(data_[position_ + i]) << shift;
        }
        position_ += sizeof(U);
        return static_cast<U>(v);
    }
    void require(std::size_t count) const {
        if (bytesAvailable() < count) throw EOFError();
    }

    std::vector<std::uint8_t> data_;
    std::size_t position_ = 0;
    Endian endian_ = Endian::BigEndian;
};

}  // namespace platform::runtime
