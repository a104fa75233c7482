#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>

#include "platform/net/FrameHook.hpp"

namespace platform::runtime {
class FrameLoop;
}

namespace qorxScripts::socket {

// Spreads the costly part of connecting many firewalls over frames, so that loading a long list
// never freezes the window: the TLS work runs on the secure socket's own threads, but a connect
// and the polls that start and take a handshake still cost the main thread, and a thousand
// handshakes at once would queue behind one another on those threads. Each frame admits a bounded number of new
// connects (and never more handshakes open at once than a bound), and lets a bounded number of
// polls of connecting sockets run, up to a bound of real time. A socket that is not admitted
// waits for a later frame in the order it asked. Main thread only.
class HandshakePacer {
public:
    struct Limits {
        int connectsPerFrame = 48;
        int openHandshakes = 400;
        int handshakeStepsPerFrame = 64;
        // Real time, not the loop's clock: it bounds how long a frame takes.
        double handshakeMillisPerFrame = 20;
    };
    using Ticket = std::uint64_t;

    static HandshakePacer& instance();
    // A fresh pacer with the default limits; tests only.
    static void resetForTests();

    const Limits& limits() const { return limits_; }
    void setLimits(const Limits& limits) { limits_ = limits; }

    // Runs start() now when this frame still admits a connect (no ticket then), otherwise on a
    // later frame, in the order asked. Nothing runs once `life` has expired or the ticket was
    // cancelled.
    std::optional<Ticket> requestConnect(std::weak_ptr<void> life, std::function<void()> start);
    void cancel(Ticket ticket);

    // A connect was made: it counts as open until handshakeEnded().
    void handshakeStarted() { ++open_; }
    void handshakeEnded() {
        if (open_ > 0) --open_;
    }
    // Whether a poll of a connecting socket may run in this frame; when it may, it counts.
    bool tryHandshakeStep();
    // Real time the admitted poll took.
    void stepTook(double millis) { stepMillis_ += millis; }

    std::size_t waiting() const { return queue_.size(); }
    int openHandshakes() const { return open_; }

    HandshakePacer();
    HandshakePacer(const HandshakePacer&) = delete;
    HandshakePacer& operator=(const HandshakePacer&) = delete;

private:
    struct Request {
        Ticket ticket;
        std::weak_ptr<void> life;
        std::function<void()> start;
    };
    void newFrameCheck();
    bool mayConnect() const { return connects_ < limits_.connectsPerFrame && open_ < limits_.openHandshakes; }
    void admitQueued();

    Limits limits_;
    std::deque<Request> queue_;
    std::unordered_set<Ticket> cancelled_;
    Ticket nextTicket_ = 1;
    int open_ = 0;
    // This frame's use of the budget.
    const platform::runtime::FrameLoop* frameLoop_ = nullptr;
    std::uint64_t frame_ = 0;
    int connects_ = 0;
    int steps_ = 0;
    double stepMillis_ = 0;
    platform::net::FrameHook hook_;
};

}  // namespace qorxScripts::socket
