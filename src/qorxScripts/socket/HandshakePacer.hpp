#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_set>

#include "platform/net/FrameHook.hpp"
#include "platform/runtime/Lifetime.hpp"

namespace platform::runtime {
class FrameLoop;
}

namespace qorxScripts::socket {

// Spreads the costly part of connecting many firewalls over frames, so that loading a long list
// never freezes the window: the TLS work runs on the secure socket's own threads, but a connect
// and the polls that take a handshake's outcome still cost the main thread, and a thousand
// handshakes at once would queue behind one another on those threads. Each frame admits new
// connects for as long as it can afford them (a bound of real time, and of count), never more
// handshakes in flight on the TLS threads than a bound, and lets a bounded number of polls of
// connecting sockets run, up to a bound of real time; connected sockets with a reply to read
// take turns within a share of the frame too. A socket that is not admitted waits for a later
// frame in the order it asked. Main thread only, but for OpenSlot::release.
class HandshakePacer {
public:
    struct Limits {
        // Each frame admits at least minConnectsPerFrame connects, then more while they still
        // fit in connectMillisPerFrame of the frame: what a frame affords sets how many get in,
        // so a fast machine is not held to a slow one's count. connectsPerFrame caps it where a
        // caller wants a fixed count (no cap by default).
        int connectsPerFrame = std::numeric_limits<int>::max();
        int minConnectsPerFrame = 48;
        int openHandshakes = 400;
        // A poll of a connecting socket looks at its handshake's outcome; the one that takes it
        // sends the first request.
        int handshakeStepsPerFrame = 1000;
        // Real time, not the loop's clock: they bound how long a frame takes.
        double handshakeMillisPerFrame = 10;
        double connectMillisPerFrame = 8;
        // A connected socket's poll with something to read or send (a reply, a keep-alive's
        // answer) takes its turn within the frame's share: at least minReplyTurnsPerFrame, then
        // more while within replyMillisPerFrame; the rest take theirs in the next frames, first
        // come first served, ahead of any that ask later.
        int minReplyTurnsPerFrame = 32;
        double replyMillisPerFrame = 20;
        // What the three shares above take together beyond their minimums: a frame where only
        // replies arrive gives them most of it, one where connects, handshakes and replies
        // compete stays within a frame of 30 per second all the same.
        double pacedMillisPerFrame = 24;
        int minHandshakeStepsPerFrame = 32;
    };
    using Ticket = std::uint64_t;

    // One connect's place among the handshakes in flight: released once, by whichever comes
    // first, the TLS thread as the handshake ends or the socket as it closes or gives up.
    class OpenSlot {
    public:
        explicit OpenSlot(std::shared_ptr<std::atomic<int>> count) : count_(std::move(count)) {}
        void release() {
            if (!released_.exchange(true)) count_->fetch_sub(1, std::memory_order_relaxed);
        }

    private:
        std::shared_ptr<std::atomic<int>> count_;
        std::atomic<bool> released_{false};
    };

    static HandshakePacer& instance();
    // A fresh pacer with the default limits; tests only.
    static void resetForTests();

    const Limits& limits() const { return limits_; }
    void setLimits(const Limits& limits) { limits_ = limits; }

    // Runs start() now when this frame still admits a connect (no ticket then), otherwise on a
    // later frame, in the order asked. Nothing runs once the owner has died or the ticket was
    // cancelled.
    std::optional<Ticket> requestConnect(platform::runtime::LifeWatch owner, std::function<void()> start);
    void cancel(Ticket ticket);

    // A connect is being made: it counts as open until its slot is released.
    std::shared_ptr<OpenSlot> handshakeStarted();
    // A socket holds a descriptor until its slot is released (the socket closed).
    std::shared_ptr<OpenSlot> descriptorTaken();
    int descriptorsHeld() const { return held_->load(std::memory_order_relaxed); }

    // Keeps descriptors for the program's own files: from now on sockets hold at most what the
    // open-file limit in force (read at each frame, so a raised limit lets waiting connects in)
    // leaves once `othersInUse` descriptors the sockets do not hold and the reserve are set
    // aside; past that, connects wait until a socket closes. Without it, no bound.
    void keepDescriptorReserve(int othersInUse);
    // How many sockets may hold a descriptor in this frame; none when there is no bound.
    std::optional<int> socketCapacity() {
        newFrameCheck();
        return socketCapacity_;
    }
    // How many sockets fit under an open-file limit of `limit` descriptors when `inUse` are open
    // now, `held` of them by sockets: what the sockets do not hold stays in use, and a reserve
    // of max(MIN_RESERVE, limit / 16) is kept for the program's own files (settings, logs,
    // lists, the window, name look-ups).
    static constexpr int MIN_DESCRIPTOR_RESERVE = 64;
    static int socketsUnderLimit(long limit, long inUse, long held);
    // Whether this frame still admits a connect; a list asks before it makes a socket that
    // would only wait in the queue.
    bool admitsConnect() {
        newFrameCheck();
        return queue_.empty() && mayConnect();
    }
    // Whether a poll of a connecting socket may run in this frame; when it may, it counts.
    bool tryHandshakeStep();
    // Real time the admitted poll took.
    void stepTook(double millis) { stepMillis_ += millis; }

    // Runs `turn` now when this frame's share of replies still has room and nobody waits for a
    // turn (true), otherwise queues it for the next frames, in the order asked (false). Nothing
    // runs once its owner is gone. A turn reports the real time it took through replyTook.
    bool requestReplyTurn(platform::runtime::LifeWatch owner, std::function<void()> turn);
    void replyTook(double millis) { replyMillis_ += millis; }
    std::size_t waitingReplies() const { return replyQueue_.size(); }

    std::size_t waiting() const { return queue_.size(); }
    int openHandshakes() const { return open_->load(std::memory_order_relaxed); }

    HandshakePacer();
    HandshakePacer(const HandshakePacer&) = delete;
    HandshakePacer& operator=(const HandshakePacer&) = delete;

private:
    struct Request {
        Ticket ticket;
        platform::runtime::LifeWatch owner;
        std::function<void()> start;
    };
    void newFrameCheck();
    double pacedMillis() const { return connectMillis_ + stepMillis_ + replyMillis_; }
    bool mayConnect() const {
        return connects_ < limits_.connectsPerFrame &&
               (connects_ < limits_.minConnectsPerFrame ||
                (connectMillis_ < limits_.connectMillisPerFrame && pacedMillis() < limits_.pacedMillisPerFrame)) &&
               openHandshakes() < limits_.openHandshakes && (!socketCapacity_ || descriptorsHeld() < *socketCapacity_);
    }
    void admit(const std::function<void()>& start);
    void admitQueued();
    bool mayTakeReply() const {
        return replyTurns_ < limits_.minReplyTurnsPerFrame ||
               (replyMillis_ < limits_.replyMillisPerFrame && pacedMillis() < limits_.pacedMillisPerFrame);
    }
    void serveQueuedReplies();

    Limits limits_;
    std::deque<Request> queue_;
    std::unordered_set<Ticket> cancelled_;
    Ticket nextTicket_ = 1;
    // Shared with the slots, which may outlive a pacer replaced by a test.
    std::shared_ptr<std::atomic<int>> open_ = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> held_ = std::make_shared<std::atomic<int>>(0);
    std::optional<int> otherDescriptors_;
    std::optional<int> socketCapacity_;
    // This frame's use of the budget.
    const platform::runtime::FrameLoop* frameLoop_ = nullptr;
    std::uint64_t frame_ = 0;
    int connects_ = 0;
    double connectMillis_ = 0;
    int steps_ = 0;
    double stepMillis_ = 0;
    int replyTurns_ = 0;
    double replyMillis_ = 0;
    platform::net::FrameHook hook_;
    struct ReplyTurn {
        platform::runtime::LifeWatch owner;
        std::function<void()> turn;
    };
    std::deque<ReplyTurn> replyQueue_;
    platform::net::FrameHook replyHook_;
};

}  // namespace qorxScripts::socket
