/*
 * Rations connects, handshake polls and reply turns per frame, counting them against limits that
 * start afresh with each new frame. A connect or reply turn that fits runs inside the request call
 * itself; otherwise it joins a queue that a frame hook drains in order, and the hook stays
 * attached only while its queue holds something. A handshake poll is simply refused and must be
 * asked for again. Open handshakes and held descriptors are counted across frames and fall only
 * when a slot is released.
 */
#include "qorxScripts/socket/HandshakePacer.hpp"

#include <algorithm>
#include <chrono>
#include <limits>

#include "platform/runtime/FrameLoop.hpp"
#include "qorxScripts/EngineContext.hpp"
#include "system/process/Process.hpp"

namespace qorxScripts::socket {

namespace {
struct Instance {
    std::unique_ptr<HandshakePacer> pacer;
};
std::unique_ptr<HandshakePacer>& slot() { return qorxScripts::EngineContext::current().slot<Instance>().pacer; }
}  // namespace

HandshakePacer& HandshakePacer::instance() {
    auto& p = slot();
    if (!p) p = std::make_unique<HandshakePacer>();
    return *p;
}

void HandshakePacer::resetForTests() { slot() = std::make_unique<HandshakePacer>(); }

HandshakePacer::HandshakePacer() : hook_([this] { admitQueued(); }), replyHook_([this] { serveQueuedReplies(); }) {}

void HandshakePacer::newFrameCheck() {
    const auto& loop = platform::runtime::FrameLoop::instance();
    // The loop's address is compared as well as the frame number, since another loop can stand at
    // the same number. Later calls in the same frame keep the counts.
    if (&loop == frameLoop_ && loop.frameCount() == frame_) return;
    frameLoop_ = &loop;
    frame_ = loop.frameCount();
    connects_ = 0;
    connectMillis_ = 0;
    steps_ = 0;
    stepMillis_ = 0;
    replyTurns_ = 0;
    replyMillis_ = 0;
    if (otherDescriptors_) {
        const long limit = korvel::system::process::Process::getFileResourceLimit();
        if (limit > 0)
            socketCapacity_ = socketsUnderLimit(limit, *otherDescriptors_ + descriptorsHeld(), descriptorsHeld());
    }
}

void HandshakePacer::keepDescriptorReserve(int othersInUse) {
    otherDescriptors_ = std::max(0, othersInUse);
    // In force at once, not from the next frame on.
    frameLoop_ = nullptr;
    newFrameCheck();
}

std::optional<HandshakePacer::Ticket> HandshakePacer::requestConnect(platform::runtime::LifeWatch owner,
                                                                     std::function<void()> start) {
    newFrameCheck();
    // A waiting request blocks newcomers even when the budget has room, which keeps the order of
    // asking.
    if (queue_.empty() && mayConnect()) {
        admit(start);
        return std::nullopt;
    }
    const Ticket ticket = nextTicket_++;
    queue_.push_back({ticket, std::move(owner), std::move(start)});
    if (!hook_.attached()) hook_.attach();
    return ticket;
}

void HandshakePacer::cancel(Ticket ticket) {
    if (queue_.empty()) return;
    // Only the ticket is noted; admitQueued drops the request when it reaches the front.
    cancelled_.insert(ticket);
}

void HandshakePacer::admitQueued() {
    newFrameCheck();
    while (!queue_.empty() && mayConnect()) {
        // Taken off the queue before it runs, because start() may itself ask for or cancel a
        // connect.
        Request request = std::move(queue_.front());
        queue_.pop_front();
        if (cancelled_.erase(request.ticket) > 0 || !request.owner.alive()) continue;
        admit(request.start);
    }
    // Tickets of requests already gone leave nothing behind.
    while (!queue_.empty() && (cancelled_.contains(queue_.front().ticket) || !queue_.front().owner.alive())) {
        cancelled_.erase(queue_.front().ticket);
        queue_.pop_front();
    }
    if (queue_.empty()) {
        // With nothing queued, a ticket still noted here belongs to a request that already ran.
        cancelled_.clear();
        hook_.detach();
    }
}

void HandshakePacer::admit(const std::function<void()>& start) {
    // Counted before the call, so that a request made from within start() sees it.
    ++connects_;
    const auto began = std::chrono::steady_clock::now();
    start();
    connectMillis_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
}

bool HandshakePacer::requestReplyTurn(platform::runtime::LifeWatch owner, std::function<void()> turn) {
    newFrameCheck();
    if (replyQueue_.empty() && mayTakeReply()) {
        ++replyTurns_;
        turn();
        return true;
    }
    replyQueue_.push_back({owner, std::move(turn)});
    if (!replyHook_.attached()) replyHook_.attach();
    return false;
}

void HandshakePacer::serveQueuedReplies() {
    newFrameCheck();
    // The frame's share counts what the sockets polled in their own frames before this hook ran,
    // so a frame that was full already serves only the minimum from the queue.
    while (!replyQueue_.empty() && mayTakeReply()) {
        ReplyTurn next = std::move(replyQueue_.front());
        replyQueue_.pop_front();
        if (!next.owner.alive()) continue;
        ++replyTurns_;
        next.turn();
    }
    if (replyQueue_.empty()) replyHook_.detach();
}

std::shared_ptr<HandshakePacer::OpenSlot> HandshakePacer::handshakeStarted() {
    open_->fetch_add(1, std::memory_order_relaxed);
    return std::make_shared<OpenSlot>(open_);
}

std::shared_ptr<HandshakePacer::OpenSlot> HandshakePacer::descriptorTaken() {
    held_->fetch_add(1, std::memory_order_relaxed);
    return std::make_shared<OpenSlot>(held_);
}

int HandshakePacer::socketsUnderLimit(long limit, long inUse, long held) {
    // With limit 1024, 140 in use and 100 of them held by sockets, the reserve is 64 and the
    // others are 40, which leaves 920 sockets.
    const long reserve = std::max<long>(MIN_DESCRIPTOR_RESERVE, limit / 16);
    const long others = std::max<long>(0, inUse - held);
    return static_cast<int>(std::clamp<long>(limit - reserve - others, 0, std::numeric_limits<int>::max()));
}

bool HandshakePacer::tryHandshakeStep() {
    newFrameCheck();
    if (steps_ >= limits_.handshakeStepsPerFrame) return false;
    // By default the first 32 polls pass whatever the time; the 33rd needs less than 10 ms spent
    // on polls and less than 24 ms on all paced work.
    if (steps_ >= limits_.minHandshakeStepsPerFrame &&
        (stepMillis_ >= limits_.handshakeMillisPerFrame || pacedMillis() >= limits_.pacedMillisPerFrame))
        return false;
    ++steps_;
    return true;
}

}  // namespace qorxScripts::socket
