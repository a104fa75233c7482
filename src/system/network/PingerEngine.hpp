#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "system/network/BlockingDeque.hpp"
#include "system/network/IcmpSocketLayer.hpp"
#include "system/network/PingEvent.hpp"
#include "system/network/PingObject.hpp"

namespace korvel::system::network {

// Raised by a start when the system allows no ICMP socket at all. Its text is the socket
// layer's "Invalid socket handle"; the layer has already logged one WARNING for the run, so a
// caller need not log it again.
class PingerUnavailableError : public IcmpSocketError {
public:
    PingerUnavailableError() : IcmpSocketError("Invalid socket handle") {}
};

// Options of the echo engine; an absent field keeps the current value.
struct PingerOptions {
    std::optional<bool> useBlockingSockets = std::nullopt;
    std::optional<int> threadEventLoopInterval = std::nullopt;
    std::optional<bool> keepThreadsAlive = std::nullopt;
    std::optional<bool> useEventLoops = std::nullopt;
    std::optional<int> period = std::nullopt;
};

// useEventLoops is kept for its callers; both modes run the same loops on plain threads.
struct PingerSettings {
    bool useBlockingSockets = false;
    int threadEventLoopInterval = 1;  // ms
    bool keepThreadsAlive = false;
    bool useEventLoops = true;
    int period = 1000;  // ms between two passes of the limbo loop
};

// The ICMP echo engine: any number of IPv4 targets through one shared socket, worked by four
// threads (write, read, limbo, event processing). Results reach the listeners on the event
// thread, one at a time, in the order they were produced.
//
// Pinger is the process-wide engine; tests build their own with a fake socket layer, a fake
// clock and threaded = false, and drive the loops one pass at a time.
class PingerEngine {
public:
    using PingListener = std::function<void(const std::string& address, PingEvent event)>;
    using StopListener = std::function<void()>;
    using ListenerId = std::uint64_t;

    struct Config {
        std::shared_ptr<IcmpSocketLayer> layer;
        // Wall-clock milliseconds; the system clock when empty.
        std::function<double()> clock;
        // Uniform index 0..62 for the request filler; a seeded generator when empty.
        std::function<int()> randomIndex;
        // False: no threads; the caller runs the loops' passes itself.
        bool threaded = true;
    };

    explicit PingerEngine(Config config);
    ~PingerEngine();
    PingerEngine(const PingerEngine&) = delete;
    PingerEngine& operator=(const PingerEngine&) = delete;

    // Applies the options once; later calls change nothing. A period or interval of 0 or less
    // is ignored.
    void init(const PingerOptions& options);
    PingerSettings settings() const;

    // Starts one target (count 0 = no limit; a negative count acts as 1). Raises IcmpSocketError:
    // "Unknown host:NAME" when the host does not resolve, "Invalid host" for an empty address;
    // PingerUnavailableError when the system allows no ICMP socket (every later start tries
    // again).
    void startPing(const std::string& address, int count = 1, int timeout = 2000, int delay = 1000);
    // One target per address, in order; a failure stops the list there, the targets made before
    // stay.
    void startPings(const std::vector<std::string>& addresses, int count = 1, int timeout = 2000, int delay = 1000);
    // Stops one target with exactly that host name; true when one was stopped.
    bool stopPing(const std::string& address);
    void stopAllPings();
    void setDelay(int delay);

    ListenerId addPingListener(PingListener listener);
    void removePingListener(ListenerId id);
    ListenerId addStopListener(StopListener listener);
    void removeStopListener(ListenerId id);

    // Observations for tests and diagnostics.
    bool threadsRunning() const;
    bool hasSocket() const;
    std::size_t liveTargets() const;
    std::size_t queuedEvents() const { return events_.size(); }

    // One pass of each loop (threaded = false only). Each returns false once its loop has ended.
    bool writePass();
    bool readPass();
    bool limboPass();
    bool eventPass();

private:
    struct EventRecord {
        bool shutdown = false;
        std::string address;
        PingEvent event;
    };
    enum ThreadKind { EventThread = 0, WriteThread = 1, ReadThread = 2, LimboThread = 3 };

    double now() const { return clock_(); }
    IcmpSocketHandle ensureSocket();
    void createThreads();
    void joinThreads(bool notifyStop);
    void endOfLoop(ThreadKind kind);
    void post(const std::string& address, PingEvent event) { events_.pushBack({false, address, event}); }
    void postShutdown() { events_.pushBack({true, {}, {}}); }
    void handleDatagram(const std::uint8_t* buffer, std::size_t length);
    void readFailure();
    void stopReadLoop() { canLoopRead_ = false; }
    void destroyThreads();
    void closeSocket(const IcmpSocketHandle& socket);
    void threadFinished(ThreadKind kind);
    void notifyStopListeners();
    void sleepMs(int ms);
    bool waitOnQueues() const;
    // The next identifier of the one counter that every target and the stop marker draw from;
    // it wraps after 65535 and skips one still held by a live target. Called with mutex_ held.
    std::int32_t takeIdLocked();
    PingObjectPtr makeTarget(const std::string& address, int count, int timeout, int delay,
                             const IcmpSocketHandle& socket);
    void queueTarget(const PingObjectPtr& target);

    void writeLoop();
    void readLoop();
    void limboLoop();
    void eventLoop();

    std::shared_ptr<IcmpSocketLayer> layer_;
    std::function<double()> clock_;
    std::function<int()> randomIndex_;
    const bool threaded_;

    bool initialized_ = false;
    PingerSettings settings_;
    mutable std::mutex settingsMutex_;

    mutable std::mutex listenersMutex_;
    ListenerId nextListenerId_ = 1;
    std::vector<std::pair<ListenerId, PingListener>> pingListeners_;
    std::vector<std::pair<ListenerId, StopListener>> stopListeners_;

    // The engine lock: targets, the maps, the limbo list, the socket and the thread flags.
    mutable std::mutex mutex_;
    std::mutex startMutex_;  // serialises starts: one socket and one set of threads
    BlockingDeque<EventRecord> events_;
    BlockingDeque<PingObjectPtr> ready_;
    std::map<std::int32_t, PingObjectPtr> pingObjects_;
    // The identifiers of pingObjects_ by host, so that stopping one of ten thousand targets
    // does not walk them all.
    std::unordered_map<std::string, std::set<std::int32_t>> idsByHost_;
    void addTargetLocked(const PingObjectPtr& target);
    void eraseTargetLocked(std::map<std::int32_t, PingObjectPtr>::iterator at);
    std::map<std::int32_t, PingObjectPtr> written_;
    std::list<PingObjectPtr> limbo_;
    IcmpSocketHandle socket_;
    std::int32_t nextId_ = 0;
    std::uint8_t readBuffer_[84] = {};

    bool threadsExist_ = false;
    bool shuttingDown_ = false;
    bool finished_[4] = {false, false, false, false};
    std::atomic<bool> canLoopRead_{true};
    std::atomic<bool> canLoopLimbo_{true};
    std::vector<std::thread> threads_;
    std::atomic<bool> endThreads_{false};
    std::mutex sleepMutex_;
    std::condition_variable sleepCv_;
};

}  // namespace korvel::system::network
