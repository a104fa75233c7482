/*
 * Pings many hosts over one shared socket with four cooperating loops. The write pass takes a
 * target from ready_, records it in written_ and sends; an answer or a timeout takes it out again,
 * posts the result and parks it in limbo_ until its delay has passed and it returns to ready_. The
 * event pass hands the results to the listeners. mutex_ guards the targets and the run flags. A
 * run ends in a chain: a shutdown record stops the event loop, that puts stop markers before the
 * write and limbo loops, and the last loop to finish releases the socket.
 */
#include "system/network/PingerEngine.hpp"

#include <chrono>
#include <cstring>
#include <random>

#include "core/logging/Logger.hpp"
#include "system/network/NativeIcmpSocketLayer.hpp"
#include "system/network/PingPacket.hpp"
#include "system/process/SysTools.hpp"

namespace korvel::system::network {

using core::logging::Logger;

namespace {
// Targets sent per pass of the write loop and datagrams taken per pass of the read loop, before
// the loop's pause. Large lists go out in bursts of this size instead of one per pause; an idle
// engine still waits in its queue and its poll.
constexpr int kWriteBatch = 50;
// The batch limit lets the read loop look at its stop flags again even while datagrams keep
// coming.
constexpr int kReadBatch = 256;
constexpr double kWriteWaitSeconds = 10;
constexpr double kReadWaitSeconds = 5;
}  // namespace

// An empty layer, clock or random source is replaced by a default. With threaded false no threads
// are started: the passes are then called from outside, do not wait on the queues, and run
// endOfLoop themselves.
PingerEngine::PingerEngine(Config config)
    : layer_(std::move(config.layer)),
      clock_(std::move(config.clock)),
      randomIndex_(std::move(config.randomIndex)),
      threaded_(config.threaded) {
    if (!layer_) layer_ = std::make_shared<NativeIcmpSocketLayer>();
    if (!clock_) {
        clock_ = [] {
            return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
    }
    if (!randomIndex_) {
        // std::function needs a copyable target and a mutex cannot be copied, so both sit behind
        // shared pointers; copies of the function share one generator and its lock.
        auto rng = std::make_shared<std::mt19937>(std::random_device{}());
        auto lock = std::make_shared<std::mutex>();
        randomIndex_ = [rng, lock] {
            std::lock_guard guard(*lock);
            return std::uniform_int_distribution<int>(0, 62)(*rng);
        };
    }
}

void PingerEngine::closeSocket(const IcmpSocketHandle& socket) {
    // The handle is null when the socket was never opened or has already been moved out.
    if (!socket) return;
    try {
        layer_->close(socket);
    } catch (const std::exception& e) {
        // The engine is done with the socket either way; a failed close leaks at most a descriptor.
        Logger::debug(std::string("Pinger socket close failed: ") + e.what());
    }
}

PingerEngine::~PingerEngine() {
    // Passing false keeps the stop listeners silent and leaves socket_ in place, so it is closed
    // below, after the threads are gone.
    joinThreads(false);
    IcmpSocketHandle socket;
    {
        std::lock_guard lock(mutex_);
        socket = std::move(socket_);
    }
    closeSocket(socket);
}

void PingerEngine::init(const PingerOptions& options) {
    std::lock_guard lock(settingsMutex_);
    // Only the first call has an effect; later options are ignored. Unset values, and a period or
    // interval that is not positive, leave the existing setting.
    if (initialized_) return;
    if (options.keepThreadsAlive) settings_.keepThreadsAlive = *options.keepThreadsAlive;
    if (options.period && *options.period > 0) settings_.period = *options.period;
    if (options.threadEventLoopInterval && *options.threadEventLoopInterval > 0)
        settings_.threadEventLoopInterval = *options.threadEventLoopInterval;
    if (options.useBlockingSockets) settings_.useBlockingSockets = *options.useBlockingSockets;
    if (options.useEventLoops) settings_.useEventLoops = *options.useEventLoops;
    initialized_ = true;
}

PingerSettings PingerEngine::settings() const {
    // Some callers already hold mutex_, so the order is mutex_ first, then settingsMutex_. Code
    // that holds settingsMutex_ must not take mutex_.
    std::lock_guard lock(settingsMutex_);
    return settings_;
}

bool PingerEngine::threadsRunning() const {
    std::lock_guard lock(mutex_);
    return threadsExist_;
}

bool PingerEngine::hasSocket() const {
    std::lock_guard lock(mutex_);
    return socket_ != nullptr;
}

std::size_t PingerEngine::liveTargets() const {
    std::lock_guard lock(mutex_);
    return pingObjects_.size();
}

// Where this is false the loops look at their queues at intervals, pausing with sleepMs, instead
// of blocking in popFront.
bool PingerEngine::waitOnQueues() const { return !process::SysTools::isRaspberryPi(); }

// ---- listeners ----

PingerEngine::ListenerId PingerEngine::addPingListener(PingListener listener) {
    std::lock_guard lock(listenersMutex_);
    // Ping and stop listeners draw from one counter, so an id is not shared between the two lists.
    pingListeners_.emplace_back(nextListenerId_, std::move(listener));
    return nextListenerId_++;
}

void PingerEngine::removePingListener(ListenerId id) {
    std::lock_guard lock(listenersMutex_);
    // An unknown id changes nothing. A listener removed during a delivery may still get that one
    // result, because eventPass works on a copy of the list.
    std::erase_if(pingListeners_, [&](const auto& e) { return e.first == id; });
}

PingerEngine::ListenerId PingerEngine::addStopListener(StopListener listener) {
    std::lock_guard lock(listenersMutex_);
    stopListeners_.emplace_back(nextListenerId_, std::move(listener));
    return nextListenerId_++;
}

void PingerEngine::removeStopListener(ListenerId id) {
    std::lock_guard lock(listenersMutex_);
    std::erase_if(stopListeners_, [&](const auto& e) { return e.first == id; });
}

// ---- start and stop ----

IcmpSocketHandle PingerEngine::ensureSocket() {
    {
        // The lock is not held while the socket is opened. Two starts still cannot both open one,
        // because startPings holds startMutex_ around this call.
        std::lock_guard lock(mutex_);
        if (socket_) return socket_;
    }
    auto socket = layer_->open();
    if (!socket) throw PingerUnavailableError();
    layer_->setBlocking(socket, settings().useBlockingSockets);
    std::lock_guard lock(mutex_);
    socket_ = socket;
    return socket;
}

std::int32_t PingerEngine::takeIdLocked() {
    // The caller holds mutex_. Ids stay within 16 bits, the width of the ICMP identifier: after
    // 65535 comes 0. The 65536 tries visit each value once, so the throw means that all are taken
    // by live targets.
    for (int tries = 0; tries <= 65535; ++tries) {
        if (nextId_ > 65535) nextId_ = 0;
        const std::int32_t id = nextId_++;
        if (!pingObjects_.contains(id)) return id;
    }
    throw IcmpSocketError("Too many ping targets");
}

PingObjectPtr PingerEngine::makeTarget(const std::string& address, int count, int timeout, int delay,
                                       const IcmpSocketHandle& socket) {
    // Resolution may take seconds: it runs before the engine lock is taken. A name that cannot
    // be resolved still uses up the identifier it would have had.
    IcmpAddress resolved;
    try {
        resolved = layer_->resolve(address);
    } catch (...) {
        std::lock_guard lock(mutex_);
        takeIdLocked();
        throw;
    }
    std::lock_guard lock(mutex_);
    const std::int32_t id = takeIdLocked();
    auto target = std::make_shared<PingObject>(id, address, resolved, count, timeout, delay, socket, randomIndex_);
    addTargetLocked(target);
    // Queued under the same lock that registered it, so whoever takes it from the queue and then
    // locks finds the maps complete.
    ready_.pushBack(target);
    return target;
}

void PingerEngine::startPing(const std::string& address, int count, int timeout, int delay) {
    startPings({address}, count, timeout, delay);
}

void PingerEngine::startPings(const std::vector<std::string>& addresses, int count, int timeout, int delay) {
    std::lock_guard start(startMutex_);
    bool mustJoin;
    bool stillRunning;
    {
        std::lock_guard lock(mutex_);
        // Thread objects can outlast their run, so they must be joined both when the run has ended
        // and when it is about to.
        mustJoin = !threads_.empty() && (!threadsExist_ || shuttingDown_);
        stillRunning = threadsExist_;
    }
    // A start during a shutdown waits for it to end, so that the new targets get fresh threads.
    if (mustJoin) joinThreads(stillRunning);

    bool queued = false;
    try {
        for (const auto& address : addresses) {
            if (address.empty()) throw IcmpSocketError("Invalid host");
            auto socket = ensureSocket();
            makeTarget(address, count, timeout, delay, socket);
            queued = true;
        }
    } catch (...) {
        // The targets queued before the failing address stay registered, so they need their
        // threads before the error goes on to the caller.
        if (queued) createThreads();
        throw;
    }
    if (queued) createThreads();
}

void PingerEngine::addTargetLocked(const PingObjectPtr& target) {
    pingObjects_[target->id] = target;
    // idsByHost_ mirrors pingObjects_ for lookup by name; a host started twice has two ids there.
    if (target->hostname) idsByHost_[*target->hostname].insert(target->id);
}

void PingerEngine::eraseTargetLocked(std::map<std::int32_t, PingObjectPtr>::iterator at) {
    if (const auto& host = at->second->hostname) {
        if (auto ids = idsByHost_.find(*host); ids != idsByHost_.end()) {
            ids->second.erase(at->first);
            // Dropping the empty set keeps the index from growing with each host ever pinged.
            if (ids->second.empty()) idsByHost_.erase(ids);
        }
    }
    pingObjects_.erase(at);
}

bool PingerEngine::stopPing(const std::string& address) {
    std::lock_guard lock(mutex_);
    // The host's target with the lowest identifier, as a walk in identifier order would find.
    auto ids = idsByHost_.find(address);
    // One call stops one target, so a host started twice needs two calls.
    if (ids == idsByHost_.end() || ids->second.empty()) return false;
    auto it = pingObjects_.find(*ids->second.begin());
    if (it == pingObjects_.end()) return false;
    // The target may still be held by ready_, written_ or limbo_, and the flag is what tells those
    // holders. A request already in flight still reports its answer or timeout, followed by
    // PingStop.
    it->second->shutdown = true;
    eraseTargetLocked(it);
    return true;
}

void PingerEngine::stopAllPings() {
    std::lock_guard lock(mutex_);
    // Flagged before the maps are cleared, because the queues keep their own pointers to the
    // targets.
    for (auto& [id, target] : pingObjects_) target->shutdown = true;
    pingObjects_.clear();
    idsByHost_.clear();
}

void PingerEngine::setDelay(int delay) {
    std::lock_guard lock(mutex_);
    // Applies to the targets live now, from their next canPing check on; targets started later
    // bring their own delay.
    for (auto& [id, target] : pingObjects_) target->setDelay(delay);
}

// ---- threads ----

void PingerEngine::createThreads() {
    {
        std::lock_guard lock(mutex_);
        // A running set of loops picks the new targets up from ready_, so nothing has to be
        // started.
        if (threadsExist_) return;
        // The flags are reset before any thread exists, or a new loop could see the end state of
        // the previous run and leave at once.
        for (bool& f : finished_) f = false;
        canLoopRead_ = true;
        canLoopLimbo_ = true;
        threadsExist_ = true;
        shuttingDown_ = false;
    }
    // A shutdown marker left over from the last run must not end this one.
    events_.clear();
    if (!threaded_) return;
    // The earlier run may have ended while startPings was resolving names, which leaves finished
    // threads to collect here.
    for (auto& thread : threads_) {
        if (thread.joinable()) {
            if (thread.get_id() == std::this_thread::get_id()) thread.detach();
            else thread.join();
        }
    }
    threads_.clear();
    threads_.emplace_back([this] { eventLoop(); });
    threads_.emplace_back([this] { writeLoop(); });
    threads_.emplace_back([this] { readLoop(); });
    threads_.emplace_back([this] { limboLoop(); });
}

void PingerEngine::joinThreads(bool notifyStop) {
    if (threads_.empty()) return;
    // Set before sleepMutex_ is taken and released. A thread that has tested the flag but not
    // begun to wait holds that mutex, so the notify below cannot fall into the gap and be lost.
    endThreads_ = true;
    { std::lock_guard lock(sleepMutex_); }
    sleepCv_.notify_all();
    // Threads can also be blocked on a queue or in a socket wait, where the condition variable
    // does not reach them.
    ready_.close();
    events_.close();
    layer_->interrupt();
    for (auto& thread : threads_) {
        if (!thread.joinable()) continue;
        // A listener that starts a ping runs on the event thread, and joining the calling thread
        // would throw.
        if (thread.get_id() == std::this_thread::get_id()) thread.detach();
        else thread.join();
    }
    threads_.clear();
    // The stop signals are withdrawn only after the joins, ready for the next run.
    endThreads_ = false;
    ready_.reopen();
    events_.reopen();
    layer_->clearInterrupt();

    IcmpSocketHandle socket;
    bool wasRunning;
    {
        std::lock_guard lock(mutex_);
        // Loops that leave because of endThreads_ skip threadFinished, so the run is closed here
        // instead. If it ended by itself meanwhile, the flag is already false and the listeners
        // are not told twice.
        wasRunning = threadsExist_;
        threadsExist_ = false;
        shuttingDown_ = false;
        limbo_.clear();
        if (wasRunning && notifyStop) socket = std::move(socket_);
    }
    ready_.clear();
    if (wasRunning && notifyStop) {
        // Called without mutex_, so a listener can query the engine; it then sees neither running
        // threads nor a socket.
        notifyStopListeners();
        closeSocket(socket);
    }
}

// Each listener is called outside the lock, and one that throws does not keep the others from
// hearing that the engine stopped.
void PingerEngine::notifyStopListeners() {
    std::vector<StopListener> stops;
    {
        std::lock_guard lock(listenersMutex_);
        for (auto& [id, fn] : stopListeners_) stops.push_back(fn);
    }
    for (auto& fn : stops) {
        try {
            fn();
        } catch (const std::exception& e) {
            Logger::error(std::string("Pinger stop listener failed: ") + e.what());
        } catch (...) {
            Logger::error("Pinger stop listener failed");
        }
    }
}

void PingerEngine::sleepMs(int ms) {
    // Zero or a negative time means no pause. A longer one is cut short when joinThreads sets
    // endThreads_.
    if (ms <= 0) return;
    std::unique_lock lock(sleepMutex_);
    sleepCv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return endThreads_.load(); });
}

void PingerEngine::threadFinished(ThreadKind kind) {
    IcmpSocketHandle socket;
    {
        std::lock_guard lock(mutex_);
        finished_[kind] = true;
        // False when the run has already been closed by joinThreads; the flag is then left alone
        // and nothing is announced.
        if (!threadsExist_) return;
        // Only the last of the four loops gets past this check. It moves the socket out under the
        // lock, so no one else can close it as well.
        for (bool f : finished_)
            if (!f) return;
        threadsExist_ = false;
        shuttingDown_ = false;
        socket = std::move(socket_);
    }
    notifyStopListeners();
    closeSocket(socket);
}

void PingerEngine::destroyThreads() {
    std::lock_guard lock(mutex_);
    // One marker goes to both places: in limbo_ it ends the limbo loop, in ready_ the write loop.
    auto marker = PingObject::createStopMarker(takeIdLocked());
    limbo_.push_back(marker);
    ready_.pushBack(marker);
}

void PingerEngine::endOfLoop(ThreadKind kind) {
    switch (kind) {
        // The event loop ends first and stops the others, so results queued ahead of the shutdown
        // record are still delivered.
        case EventThread: destroyThreads(); break;
        case LimboThread: {
            std::lock_guard lock(mutex_);
            limbo_.clear();
            break;
        }
        default: break;
    }
    threadFinished(kind);
}

// ---- the four loops, one pass each ----

bool PingerEngine::writePass() {
    auto item = ready_.popFront(threaded_ && waitOnQueues());
    // An empty queue is no reason to stop, so the pass reports that it should go on.
    if (!item) return true;
    PingObjectPtr target = *item;
    if (target->isStopMarker()) {
        // Whatever is queued behind the marker is dropped with it.
        while (ready_.popFront(false)) {
        }
        // In threaded mode writeLoop makes this call once the pass returns false.
        if (!threaded_) endOfLoop(WriteThread);
        return false;
    }
    // The wait runs without the engine lock, so that starts and stops never wait for it.
    bool writable;
    bool failed = false;
    try {
        writable = layer_->waitWritable(target->socket, kWriteWaitSeconds);
    } catch (const IcmpSocketError&) {
        writable = true;  // let the send report the failure, so that the target is not spun on
        failed = true;
    }
    std::lock_guard lock(mutex_);
    if (!writable) {
        // Put back at the front, so a busy socket does not cost the target its turn; a stopped
        // target is dropped here.
        if (!target->shutdown) ready_.pushFront(target);
        return true;
    }
    // Awaited before it is sent: on loopback the reply can be read before send() returns.
    target->writeTime = now();
    target->written = true;
    // Registered under its id, by which handleDatagram finds the target when the answer arrives.
    if (!target->shutdown) written_[target->id] = target;
    try {
        // A failed wait takes the same path as a failed send.
        if (failed) throw IcmpSocketError("EOF");
        layer_->sendEcho(target->socket, target->byteData, target->address, target->pingId, target->id);
    } catch (const IcmpSocketError&) {
        // Ids can be reused after a stop, so the entry is removed only if it is still this very
        // target.
        if (auto it = written_.find(target->id); it != written_.end() && it->second == target) written_.erase(it);
        target->written = false;
        post(*target->hostname, PingEvent::PingError());
        // The delay before the next try runs from the failure. The request counter is not raised,
        // so a failed send does not use up one of the count.
        target->writeTime = now();
        if (!target->shutdown) limbo_.push_back(target);
    }
    return true;
}

void PingerEngine::readFailure() {
    std::lock_guard lock(mutex_);
    // A failure matters here only when no targets are left. After stopPing or stopAllPings has
    // removed the last one there may be no answer or timeout to end the run, so this check does
    // it.
    if (pingObjects_.empty() && !settings().keepThreadsAlive) {
        // Placed before the shuttingDown_ test because limboPass can begin a shutdown without
        // stopping the read loop.
        stopReadLoop();
        if (!shuttingDown_) {
            shuttingDown_ = true;
            postShutdown();
        }
    }
}

void PingerEngine::handleDatagram(const std::uint8_t* buffer, std::size_t length) {
    const bool icmpFirst = process::SysTools::isLinux();
    // The identifier field of a datagram-socket reply is the kernel's; what names our request is
    // the id text of its data, four hex digits and the separator. Without them (too short, or
    // another program's payload of zeros) the datagram names no request of ours.
    if (icmpFirst && (length < 13 || buffer[12] != '|')) return;
    // The full buffer size is passed although a reply to our request has 64 ICMP bytes; readPass
    // has zeroed the rest.
    auto packet = PingPacket::fromBytes(buffer, PingPacket::kReceiveSize);
    if (!packet) return;
    const std::int32_t key = icmpFirst ? packet->embeddedId : packet->identifier;

    std::lock_guard lock(mutex_);
    auto it = written_.find(key);
    // A second copy of a reply, or one that comes after its timeout was reported, finds no entry
    // and is ignored.
    if (it == written_.end()) return;
    PingObjectPtr target = it->second;
    written_.erase(it);
    target->written = false;
    // Type 0 is an echo reply; another type, such as 3 for destination unreachable, counts as a
    // failed ping.
    if (packet->type == 0) {
        target->readTime = now();
        post(*target->hostname, PingEvent::Ping(target->roundTripMs()));
    } else {
        post(*target->hostname, PingEvent::PingFailed());
    }
    target->bumpPingCount();
    if (target->pingFinished()) {
        // Posted after the result it follows and before any shutdown record, so listeners hear
        // them in that order.
        post(*target->hostname, PingEvent::PingStop());
        // A stopped target has already left the map, and its id may belong to a newer one by now.
        if (auto f = pingObjects_.find(target->id); f != pingObjects_.end() && f->second == target)
            eraseTargetLocked(f);
        if (pingObjects_.empty() && !settings().keepThreadsAlive) {
            stopReadLoop();
            if (!shuttingDown_) {
                shuttingDown_ = true;
                postShutdown();
            }
        }
    } else {
        limbo_.push_back(target);
    }
}

bool PingerEngine::readPass() {
    IcmpSocketHandle socket;
    {
        std::lock_guard lock(mutex_);
        // The handle is copied so that the wait below runs without the lock and does not hold up
        // starts and stops.
        socket = socket_;
    }
    bool waited = true;
    try {
        // The returned flag is not used: receive is tried even after a quiet wait, and its failure
        // leads to readFailure, which checks whether the run is over.
        layer_->waitReadable(socket, kReadWaitSeconds);
    } catch (const IcmpSocketError& e) {
        waited = false;
        Logger::warning(std::string("Pinger read wait failed: ") + e.what());
        readFailure();
    }
    if (waited) {
        const bool blocking = settings().useBlockingSockets;
        for (int handled = 0;;) {
            std::size_t length;
            try {
                // The first receive follows the wait; the later ones ask not to wait, so the batch
                // ends by an exception as soon as nothing more is there.
                length = layer_->receive(socket, readBuffer_, sizeof readBuffer_, handled > 0);
            } catch (const IcmpSocketError&) {
                readFailure();
                break;
            }
            // Keeps the subtraction in the memset below from wrapping around.
            if (length > sizeof readBuffer_) length = sizeof readBuffer_;
            // Bytes of earlier datagrams must not stand in for a short one's.
            std::memset(readBuffer_ + length, 0, sizeof readBuffer_ - length);
            try {
                handleDatagram(readBuffer_, length);
            } catch (const std::exception& e) {
                Logger::error(std::string("Pinger dropped a datagram: ") + e.what());
            }
            // With a blocking socket one datagram per pass is taken.
            if (++handled >= kReadBatch || blocking) break;
        }
    }
    const bool go = canLoopRead_;
    if (!go && !threaded_) endOfLoop(ReadThread);
    return go;
}

bool PingerEngine::limboPass() {
    const double t = now();
    const bool keepAlive = settings().keepThreadsAlive;
    std::vector<PingObjectPtr> awaiting;
    {
        std::lock_guard lock(mutex_);
        // Copied first, because the loop below erases from written_ and releases the lock between
        // targets to let the other loops in.
        for (auto& [id, target] : written_) awaiting.push_back(target);
    }
    for (auto& target : awaiting) {
        std::lock_guard lock(mutex_);
        // Tested under the lock, since an answer may have come after the copy. With a write time
        // of 1000 and a timeout of 2000, 3000 is still in time and 3001 is late.
        if (!target->isTimedOut(t)) continue;
        post(*target->hostname, PingEvent::PingTimeout());
        target->written = false;
        target->bumpPingCount();
        if (auto it = written_.find(target->id); it != written_.end() && it->second == target) written_.erase(it);
        if (target->pingFinished()) {
            post(*target->hostname, PingEvent::PingStop());
            if (auto f = pingObjects_.find(target->id); f != pingObjects_.end() && f->second == target)
                eraseTargetLocked(f);
            if (pingObjects_.empty() && !keepAlive && !shuttingDown_) {
                shuttingDown_ = true;
                // The read loop is not stopped from here; its next failed receive finds no targets
                // and ends it through readFailure.
                postShutdown();
            }
        } else {
            limbo_.push_back(target);
        }
    }
    {
        std::lock_guard lock(mutex_);
        for (auto it = limbo_.begin(); it != limbo_.end();) {
            const PingObjectPtr& target = *it;
            if (target->isStopMarker()) {
                canLoopLimbo_ = false;
                // Targets after the marker are not looked at; endOfLoop clears the list.
                break;
            }
            // The delay counts from the sending, not from the answer: sent at 5000 and answered at
            // 5040 with a delay of 1000, the target is ready once the time is past 6000.
            if (target->canPing(t)) {
                ready_.pushBack(target);
                it = limbo_.erase(it);
            } else if (target->shutdown) {
                it = limbo_.erase(it);
            } else {
                ++it;
            }
        }
    }
    const bool go = canLoopLimbo_;
    if (!go && !threaded_) endOfLoop(LimboThread);
    return go;
}

bool PingerEngine::eventPass() {
    auto record = events_.popFront(threaded_ && waitOnQueues());
    if (!record) return true;
    if (record->shutdown) {
        if (!threaded_) endOfLoop(EventThread);
        return false;
    }
    std::vector<PingListener> listeners;
    {
        std::lock_guard lock(listenersMutex_);
        // Copied so that the callbacks run without the lock and may add or remove listeners
        // themselves.
        for (auto& [id, fn] : pingListeners_) listeners.push_back(fn);
    }
    for (auto& fn : listeners) {
        // One failing listener must not end the event thread or keep the others from the result.
        try {
            fn(record->address, record->event);
        } catch (const std::exception& e) {
            Logger::error(std::string("Ping listener failed: ") + e.what());
        } catch (...) {
            Logger::error("Ping listener failed");
        }
    }
    return true;
}

void PingerEngine::eventLoop() {
    while (!endThreads_) {
        if (!waitOnQueues() && events_.size() == 0) sleepMs(settings().threadEventLoopInterval);
        if (!eventPass()) {
            endOfLoop(EventThread);
            return;
        }
    }
}

void PingerEngine::writeLoop() {
    while (!endThreads_) {
        if (!waitOnQueues() && ready_.size() == 0) sleepMs(settings().threadEventLoopInterval);
        for (int sent = 0;;) {
            if (!writePass()) {
                endOfLoop(WriteThread);
                return;
            }
            // Testing the size here keeps the next writePass from blocking on an empty queue in
            // the middle of a burst.
            if (endThreads_ || ++sent >= kWriteBatch || ready_.size() == 0) break;
        }
        const auto s = settings();
        if (!s.useBlockingSockets && s.threadEventLoopInterval > 0) sleepMs(s.threadEventLoopInterval);
    }
}

void PingerEngine::readLoop() {
    while (!endThreads_ && canLoopRead_) {
        // The result is not needed, as the loop condition reads canLoopRead_ itself.
        readPass();
        const auto s = settings();
        if (!s.useBlockingSockets) sleepMs(s.threadEventLoopInterval);
    }
    // When endThreads_ ended the loop, joinThreads does the closing work, so it must not be done
    // here too.
    if (!endThreads_) endOfLoop(ReadThread);
}

void PingerEngine::limboLoop() {
    while (!endThreads_) {
        const bool go = limboPass();
        // The period sets how often timeouts and elapsed delays are looked at, so either can be
        // noticed about that much late.
        sleepMs(settings().period);
        if (!go) break;
    }
    if (!endThreads_) endOfLoop(LimboThread);
}

}  // namespace korvel::system::network
