/*
 * Translates between RMC1 messages and bytes, with all integers in big-endian order. The reader
 * gathers stream data in a buffer and hands out one request at a time once it is complete,
 * checking the magic and the body length before trusting the size. The encoders start from a
 * zero-filled buffer with a header and fill in only the fields they need, so reserved bytes and
 * padding come out as zero.
 */
#include "sim/Rmc1Frame.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace tools::sim {

namespace {

// The bytes are widened before shifting: as plain int, a first byte of 0x80 or more would not fit
// when shifted by 24.
std::uint32_t readU32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

// The sign survives the cast: FF FF gives -1.
std::int16_t readI16(const std::uint8_t* p) {
    return static_cast<std::int16_t>((std::uint16_t(p[0]) << 8) | std::uint16_t(p[1]));
}

// Does no bounds check; the buffer must already reach offset + 4.
void putU32(Bytes& out, std::size_t offset, std::uint32_t v) {
    out[offset] = std::uint8_t(v >> 24);
    out[offset + 1] = std::uint8_t(v >> 16);
    out[offset + 2] = std::uint8_t(v >> 8);
    out[offset + 3] = std::uint8_t(v);
}

void putU16(Bytes& out, std::size_t offset, std::uint16_t v) {
    out[offset] = std::uint8_t(v >> 8);
    out[offset + 1] = std::uint8_t(v);
}

// A text that fills the whole field has no zero byte, so the search also stops at FIELD_SIZE.
std::string readField(const std::uint8_t* p) {
    const auto* end = std::find(p, p + rmc1::FIELD_SIZE, std::uint8_t{0});
    return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
}

// Longer text is cut to FIELD_SIZE without a terminator. Shorter text relies on the buffer being
// zero-filled for its padding.
void putField(Bytes& out, std::size_t offset, const std::string& text) {
    const std::size_t n = std::min(text.size(), rmc1::FIELD_SIZE);
    std::copy_n(reinterpret_cast<const std::uint8_t*>(text.data()), n, out.begin() + long(offset));
}

bool allZero(const std::uint8_t* p, std::size_t n) {
    return std::all_of(p, p + n, [](std::uint8_t b) { return b == 0; });
}

// A text field holds its text up to the first zero byte; every byte after it is padding.
bool paddingZero(const std::uint8_t* field) {
    const auto* end = field + rmc1::FIELD_SIZE;
    const auto* text = std::find(field, end, std::uint8_t{0});
    return allZero(text, static_cast<std::size_t>(end - text));
}

// `total` counts the header too and must cover at least the 12 bytes written here. bodyLength is
// stored as passed, not worked out from total.
Bytes header(std::int16_t command, std::int32_t bodyLength, std::size_t total) {
    Bytes out(total, 0);
    putU32(out, 0, rmc1::MAGIC);
    putU16(out, 4, std::uint16_t(command));
    putU32(out, 8, std::uint32_t(bodyLength));
    return out;
}

}  // namespace

std::string Rmc1Request::clientAddress() const {
    const auto& b = clientAddressBytes;
    // The address travels last octet first: bytes 1, 0, 0, 127 read as 127.0.0.1.
    return fmt::format("{}.{}.{}.{}", b[3], b[2], b[1], b[0]);
}

void Rmc1FrameReader::append(const std::uint8_t* data, std::size_t size) {
    if (position_ > 0 && position_ == buffer_.size()) {
        buffer_.clear();
        position_ = 0;
    }
    buffer_.insert(buffer_.end(), data, data + size);
}

// Returns nothing, and consumes nothing, until a whole message is buffered. A throw leaves the
// position unchanged too, so calling again meets the same bad frame.
std::optional<Rmc1Request> Rmc1FrameReader::next() {
    const std::size_t available = buffer_.size() - position_;
    if (available < 4) return std::nullopt;
    const std::uint8_t* p = buffer_.data() + position_;
    // Checked as soon as four bytes are there, so a client speaking another protocol is noticed
    // without waiting for a full header.
    if (readU32(p) != rmc1::MAGIC) {
        throw Rmc1FrameError(
            fmt::format("frame does not start with RMC1 (got {:02x} {:02x} {:02x} {:02x})", p[0], p[1], p[2], p[3]));
    }
    if (available < rmc1::HEADER_SIZE) return std::nullopt;
    const auto bodyLength = static_cast<std::int32_t>(readU32(p + 8));
    // Must come before the conversion to size_t, where a length of FF FF FF FF, read as -1, would
    // become enormous. The upper bound also limits how much is buffered for one message.
    if (bodyLength < 0 || bodyLength > rmc1::MAX_BODY_SIZE) {
        throw Rmc1FrameError(fmt::format("impossible body length {}", bodyLength));
    }
    const std::size_t total = rmc1::HEADER_SIZE + std::size_t(bodyLength);
    if (available < total) return std::nullopt;

    Rmc1Request r;
    r.command = readI16(p + 4);
    r.bodyLength = bodyLength;
    r.size = total;
    // Covers the header bytes that carry no value: 6 and 7, and everything from 12 on.
    r.reservedZero = allZero(p + 6, 2) && allZero(p + 12, rmc1::HEADER_SIZE - 12);
    // A shorter body is still returned as a request, only without credentials. In a longer one the
    // extra bytes are skipped unread.
    if ((r.command == rmc1::COMMAND_AUTH || r.command == rmc1::COMMAND_VERIFY) &&
        std::size_t(bodyLength) >= rmc1::REQUEST_BODY_SIZE) {
        const std::uint8_t* body = p + rmc1::HEADER_SIZE;
        r.hasCredentials = true;
        r.userName = readField(body);
        r.secondField = readField(body + rmc1::FIELD_SIZE);
        r.password = readField(body + 2 * rmc1::FIELD_SIZE);
        // The body holds three text fields, 8 reserved bytes and the 4 address bytes. Anything
        // non-zero in padding or reserved space clears the flag but does not reject the message.
        r.reservedZero = r.reservedZero && paddingZero(body) && paddingZero(body + rmc1::FIELD_SIZE) &&
                         paddingZero(body + 2 * rmc1::FIELD_SIZE) && allZero(body + 3 * rmc1::FIELD_SIZE, 8);
        std::copy_n(body + 3 * rmc1::FIELD_SIZE + 8, 4, r.clientAddressBytes.begin());
    }
    position_ += total;
    // Consumed bytes stay in front until everything has been read, which avoids shifting the rest
    // after each message.
    if (position_ == buffer_.size()) {
        buffer_.clear();
        position_ = 0;
    }
    return r;
}

Bytes encodeAuthReply(std::int16_t status) {
    Bytes out = header(rmc1::COMMAND_AUTH, std::int32_t(rmc1::REQUEST_BODY_SIZE), rmc1::AUTH_REPLY_SIZE);
    putU16(out, 18, std::uint16_t(status));
    return out;
}

Bytes encodeVerifyReply(std::int32_t code) {
    Bytes out = header(rmc1::COMMAND_VERIFY, 4, rmc1::VERIFY_REPLY_SIZE);
    putU32(out, rmc1::HEADER_SIZE, std::uint32_t(code));
    return out;
}

Bytes encodeKeepAliveAnswer() { return header(rmc1::COMMAND_KEEP_ALIVE, 0, rmc1::HEADER_SIZE); }

// The client's side of the format, laid out as next() reads it. A keep-alive has no body, so name,
// password and address are ignored; a missing address leaves its four bytes zero.
Bytes encodeRequest(std::int16_t command, const std::string& userName, const std::string& password,
                    const std::optional<std::array<std::uint8_t, 4>>& clientAddress) {
    if (command == rmc1::COMMAND_KEEP_ALIVE) return encodeKeepAliveAnswer();
    Bytes out = header(command, std::int32_t(rmc1::REQUEST_BODY_SIZE), rmc1::HEADER_SIZE + rmc1::REQUEST_BODY_SIZE);
    putField(out, rmc1::HEADER_SIZE, userName);
    putField(out, rmc1::HEADER_SIZE + rmc1::FIELD_SIZE, "default");
    putField(out, rmc1::HEADER_SIZE + 2 * rmc1::FIELD_SIZE, password);
    if (clientAddress) {
        // Last octet first, as the client writes it.
        const auto& a = *clientAddress;
        const std::size_t at = rmc1::HEADER_SIZE + 3 * rmc1::FIELD_SIZE + 8;
        out[at] = a[3];
        out[at + 1] = a[2];
        out[at + 2] = a[1];
        out[at + 3] = a[0];
    }
    return out;
}

std::int16_t authReplyStatus(const Bytes& reply) {
    // The status takes bytes 18 and 19, so 20 bytes are the least that can be read.
    if (reply.size() < 20) throw Rmc1FrameError("authentication reply too short");
    return readI16(reply.data() + 18);
}

std::int32_t verifyReplyCode(const Bytes& reply) {
    if (reply.size() < rmc1::VERIFY_REPLY_SIZE) throw Rmc1FrameError("verify reply too short");
    return static_cast<std::int32_t>(readU32(reply.data() + rmc1::HEADER_SIZE));
}

}  // namespace tools::sim
