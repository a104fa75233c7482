#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

namespace qorxScripts::socket {

// Where a firewall socket's time goes between the list asking for its connect and its
// authorisation, mark by mark, so that a load of thousands can be taken apart socket by socket
// (pacer queue, TLS thread, the polls' rhythm, the replies' share). Off unless a bench switches
// it on; off, a mark costs one relaxed load. Marks come from the main thread and from the TLS
// threads (the handshake's end).
class SocketTimeline {
public:
    enum class Mark : std::uint8_t {
        ConnectAsked,     // the socket asked the pacer for its connect
        Connecting,       // the pacer admitted it: descriptor opened, handshake handed over
        HandshakeEnded,   // on the TLS thread, whatever the outcome
        HandshakePolled,  // a poll of the connecting socket ran (the one that takes the outcome too)
        Connected,        // the connection reported: the authentication request goes out
        ReplyTurnAsked,   // a poll with a reply to read asked for its turn in the frame's share
        ReplyTurnTaken,   // and had it
        VerifySent,       // the authentication answer read, the verify request sent
        Authorised,
    };
    struct Entry {
        const void* socket;
        Mark mark;
        // Steady clock.
        double ms;
    };

    static void record(bool on);
    static bool recording() { return on_.load(std::memory_order_relaxed); }
    static void mark(const void* socket, Mark mark) {
        if (recording()) add(socket, mark);
    }
    // The marks so far, in the order they were made; the record starts empty again.
    static std::vector<Entry> take();

private:
    static void add(const void* socket, Mark mark);
    static std::atomic<bool> on_;
};

}  // namespace qorxScripts::socket
