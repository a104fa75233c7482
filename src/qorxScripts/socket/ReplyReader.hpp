#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qorxScripts::socket {

// The authentication reply as the client reads it: the status decides, the 80-byte block is
// shown for diagnosis.
struct AuthenticationReply {
    std::int16_t status = 0;
    std::string block;
};

// The verify reply: the code decides; the 16-bit field, the block and the field at offset 100
// are shown for diagnosis.
struct VerifyReply {
    std::int16_t field18 = 0;
    std::string block;
    std::int32_t field100 = 0;
    std::int32_t code = 0;
};

// Assembles a firewall's replies from the socket's received bytes, which may come in pieces of
// any size. A reply is read once all of its bytes are there; what else had arrived by then is
// dropped, and so are the bytes of the same frame that arrive later (the frame's length comes
// from its header), so that the tail of one reply is never read as the next one.
class ReplyReader {
public:
    static constexpr std::size_t HEADER_SIZE = 104;
    static constexpr std::size_t AUTHENTICATION_REPLY_SIZE = 498;
    static constexpr std::size_t VERIFY_REPLY_SIZE = 108;
    // A header announcing a longer body is not believed: no such frame is owed.
    static constexpr std::int32_t MAX_BODY_LENGTH = 4096;

    // Takes newly received bytes; those still owed by the frame read last are dropped first.
    void append(const std::uint8_t* bytes, std::size_t count);
    // A whole reply of the kind, when all its bytes are there; otherwise nothing is consumed.
    std::optional<AuthenticationReply> takeAuthenticationReply();
    std::optional<VerifyReply> takeVerifyReply();
    // Drops everything received so far (keep-alive answers, data no state expects).
    void discardPending() { release(); }
    // A new connection: nothing pending, nothing owed.
    void reset();

    std::size_t pending() const { return pending_.size(); }
    std::size_t owed() const { return owed_; }

    // The 80-byte block as text for diagnosis: up to its first zero byte, every byte that is not
    // printable ASCII shown as ".".
    static std::string printable(const std::uint8_t* bytes, std::size_t count);

private:
    // Ends the reply read from the pending bytes: the rest is dropped, the frame's unread tail
    // becomes owed.
    void finish();
    // Empties the pending bytes and gives their memory back.
    void release();

    std::vector<std::uint8_t> pending_;
    std::size_t owed_ = 0;
};

}  // namespace qorxScripts::socket
