#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tools::sim {

using Bytes = std::vector<std::uint8_t>;

// The firewall authentication exchange as it appears on the wire: every frame starts with a
// 104-byte big-endian header beginning "RMC1"; authentication (400) and verify (401) requests carry
// a 396-byte body of three 128-byte text fields and the client's address; keep-alives (302) are the
// header alone.
namespace rmc1 {

constexpr std::uint32_t MAGIC = 0x524D4331;
constexpr std::size_t HEADER_SIZE = 104;
constexpr std::size_t FIELD_SIZE = 128;
constexpr std::size_t REQUEST_BODY_SIZE = 396;
constexpr std::size_t AUTH_REPLY_SIZE = 500;
constexpr std::size_t VERIFY_REPLY_SIZE = 108;
constexpr std::int16_t COMMAND_AUTH = 400;
constexpr std::int16_t COMMAND_VERIFY = 401;
constexpr std::int16_t COMMAND_KEEP_ALIVE = 302;
// Larger bodies than any client sends are refused rather than buffered.
constexpr std::int32_t MAX_BODY_SIZE = 4096;

}  // namespace rmc1

// Raised for bytes that cannot be a frame (wrong magic, impossible body length).
class Rmc1FrameError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One request as a firewall reads it.
struct Rmc1Request {
    std::int16_t command = 0;
    std::int32_t bodyLength = 0;
    std::size_t size = 0;  // header plus body, in bytes
    // Filled for commands that carry the authentication body (400, 401).
    bool hasCredentials = false;
    std::string userName;
    std::string secondField;
    std::string password;
    std::array<std::uint8_t, 4> clientAddressBytes{};
    // The address as the client meant it: the four bytes are sent last octet first.
    std::string clientAddress() const;
    // True when every reserved field held zero, the padding after each text field's text included.
    bool reservedZero = true;
};

// Collects bytes as they arrive, in pieces of any size, and hands out whole requests.
class Rmc1FrameReader {
public:
    void append(const std::uint8_t* data, std::size_t size);
    // The next complete request, or nothing while one is still incomplete. Throws Rmc1FrameError
    // when the buffered bytes cannot start a frame; the reader is unusable after that.
    std::optional<Rmc1Request> next();
    std::size_t buffered() const { return buffer_.size() - position_; }

private:
    Bytes buffer_;
    std::size_t position_ = 0;
};

// Encoders. Replies are what a firewall sends; requests are what a client sends (used by tests
// and by anyone driving the firewall side by hand).
Bytes encodeAuthReply(std::int16_t status);
Bytes encodeVerifyReply(std::int32_t code);
Bytes encodeKeepAliveAnswer();
Bytes encodeRequest(std::int16_t command, const std::string& userName, const std::string& password,
                    const std::optional<std::array<std::uint8_t, 4>>& clientAddress = std::nullopt);

// Reads the decision value out of a reply as the client does (status at 18, code at 104).
std::int16_t authReplyStatus(const Bytes& reply);
std::int32_t verifyReplyCode(const Bytes& reply);

}  // namespace tools::sim
