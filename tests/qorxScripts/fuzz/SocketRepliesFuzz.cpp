// What a firewall sends may be anything, in pieces of any size. The reply reader, as the socket
// drives it (authentication reply, then verify reply, then keep-alive answers), may neither crash
// nor hang, never holds more than one reply and one piece, and reads each reply once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "qorxScripts/socket/ReplyReader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using qorxScripts::socket::ReplyReader;
    ReplyReader reader;
    int state = 2;  // authentication request sent
    std::size_t at = 0;
    while (at < size) {
        // Each piece is announced by one byte: its length, 1 to 256.
        const std::size_t piece = std::min<std::size_t>(std::size_t(data[at]) + 1, size - at - 1);
        ++at;
        if (piece == 0) break;
        reader.append(data + at, piece);
        at += piece;
        if (state == 2) {
            if (auto reply = reader.takeAuthenticationReply()) state = reply->status >= 1 ? 6 : 3;
        } else if (state == 3) {
            if (auto reply = reader.takeVerifyReply()) state = reply->code != 0 ? 6 : 4;
        } else if (state == 4) {
            reader.discardPending();
        } else {
            reader.reset();
        }
        if (reader.pending() >= ReplyReader::AUTHENTICATION_REPLY_SIZE + 256) std::abort();
        if (reader.owed() > ReplyReader::HEADER_SIZE + ReplyReader::MAX_BODY_LENGTH) std::abort();
    }
    return 0;
}
