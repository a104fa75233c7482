/*
 * Cuts fixed-size replies out of a byte stream. Received bytes gather in pending_ until a take
 * method finds enough of them, copies its fields out and calls finish, which works out from the
 * header how much of the frame is still to come. That remainder is kept in owed_, and append skips
 * it before it stores anything again.
 */
#include "qorxScripts/socket/ReplyReader.hpp"

#include <algorithm>

namespace qorxScripts::socket {

namespace {

// Big-endian, and without a range check: the caller makes sure that four bytes stand at the
// offset.
std::int32_t int32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::int32_t>(
        (static_cast<std::uint32_t>(b[at]) << 24) | (static_cast<std::uint32_t>(b[at + 1]) << 16) |
        (static_cast<std::uint32_t>(b[at + 2]) << 8) | static_cast<std::uint32_t>(b[at + 3]));
}

std::int16_t int16At(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::int16_t>((static_cast<std::uint16_t>(b[at]) << 8) | static_cast<std::uint16_t>(b[at + 1]));
}

}  // namespace

void ReplyReader::append(const std::uint8_t* bytes, std::size_t count) {
    // With 10 bytes owed and 4 received, all 4 are skipped and 6 stay owed; with 15 received, the
    // last 5 are stored.
    const std::size_t skipped = std::min(owed_, count);
    owed_ -= skipped;
    pending_.insert(pending_.end(), bytes + skipped, bytes + count);
}

void ReplyReader::reset() {
    release();
    owed_ = 0;
}

std::string ReplyReader::printable(const std::uint8_t* bytes, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count && bytes[i] != 0; ++i) {
        const std::uint8_t c = bytes[i];
        text.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.');
    }
    return text;
}

void ReplyReader::finish() {
    // The body length stands where the requests carry it, after the command and a reserved word.
    const std::int32_t bodyLength = int32At(pending_, 8);
    // A body length of 394 gives a frame of 498 bytes; if 108 are pending, 390 become owed. A
    // negative length gives 0, so nothing is owed.
    const std::size_t frameSize =
        bodyLength >= 0 && bodyLength <= MAX_BODY_LENGTH ? HEADER_SIZE + static_cast<std::size_t>(bodyLength) : 0;
    // This needs the pending size, so it comes before the release.
    owed_ = frameSize > pending_.size() ? frameSize - pending_.size() : 0;
    release();
}

void ReplyReader::release() {
    // Between replies a connection holds no buffer: ten thousand idle ones would each keep the
    // longest reply they ever read.
    std::vector<std::uint8_t>().swap(pending_);
}

std::optional<AuthenticationReply> ReplyReader::takeAuthenticationReply() {
    if (pending_.size() < AUTHENTICATION_REPLY_SIZE) return std::nullopt;
    AuthenticationReply reply;
    reply.status = int16At(pending_, 18);
    reply.block = printable(pending_.data() + 22, 80);
    finish();
    return reply;
}

std::optional<VerifyReply> ReplyReader::takeVerifyReply() {
    if (pending_.size() < VERIFY_REPLY_SIZE) return std::nullopt;
    VerifyReply reply;
    reply.field18 = int16At(pending_, 18);
    reply.block = printable(pending_.data() + 20, 80);
    reply.field100 = int32At(pending_, 100);
    reply.code = int32At(pending_, 104);
    finish();
    return reply;
}

}  // namespace qorxScripts::socket
