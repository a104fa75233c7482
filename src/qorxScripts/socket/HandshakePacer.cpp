#include "qorxScripts/socket/HandshakePacer.hpp"

#include "platform/runtime/FrameLoop.hpp"

namespace qorxScripts::socket {

namespace {
// Never destroyed: sockets held by process-wide owners may still end their handshakes while the
// process exits.
std::unique_ptr<HandshakePacer>& slot() {
    static auto* pacer = new std::unique_ptr<HandshakePacer>();
    return *pacer;
}
}  // namespace

HandshakePacer& HandshakePacer::instance() {
    auto& p = slot();
    if (!p) p = std::make_unique<HandshakePacer>();
    return *p;
}

void HandshakePacer::resetForTests() { slot() = std::make_unique<HandshakePacer>(); }

HandshakePacer::HandshakePacer() : hook_([this] { admitQueued(); }) {}

void HandshakePacer::newFrameCheck() {
    const auto& loop = platform::runtime::FrameLoop::instance();
    if (&loop == frameLoop_ && loop.frameCount() == frame_) return;
    frameLoop_ = &loop;
    frame_ = loop.frameCount();
    connects_ = 0;
    steps_ = 0;
    stepMillis_ = 0;
}

std::optional<HandshakePacer::Ticket> HandshakePacer::requestConnect(std::weak_ptr<void> life,
                                                                     std::function<void()> start) {
    newFrameCheck();
    if (queue_.empty() && mayConnect()) {
        ++connects_;
        start();
        return std::nullopt;
    }
    const Ticket ticket = nextTicket_++;
    queue_.push_back({ticket, std::move(life), std::move(start)});
    if (!hook_.attached()) hook_.attach();
    return ticket;
}

void HandshakePacer::cancel(Ticket ticket) {
    if (queue_.empty()) return;
    cancelled_.insert(ticket);
}

void HandshakePacer::admitQueued() {
    newFrameCheck();
    while (!queue_.empty() && mayConnect()) {
        Request request = std::move(queue_.front());
        queue_.pop_front();
        if (cancelled_.erase(request.ticket) > 0 || request.life.expired()) continue;
        ++connects_;
        request.start();
    }
    // Tickets of requests already gone leave nothing behind.
    while (!queue_.empty() && (cancelled_.contains(queue_.front().ticket) || queue_.front().life.expired())) {
        cancelled_.erase(queue_.front().ticket);
        queue_.pop_front();
    }
    if (queue_.empty()) {
        cancelled_.clear();
        hook_.detach();
    }
}

bool HandshakePacer::tryHandshakeStep() {
    newFrameCheck();
    if (steps_ >= limits_.handshakeStepsPerFrame || stepMillis_ >= limits_.handshakeMillisPerFrame) return false;
    ++steps_;
    return true;
}

}  // namespace qorxScripts::socket
