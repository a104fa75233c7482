#pragma once

// Internal to the TLS code of platform/net: product code never includes this header.

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <openssl/ssl.h>

namespace platform::net {

// Runs the CPU-heavy part of TLS handshakes off the main thread: key exchange, signature checks
// and certificate chain verification cost a client a millisecond or more each, so a list of a
// thousand firewalls connecting at once would hold the frame loop for seconds. A few threads
// each run a poll loop over the handshakes given to them, take every handshake step as soon as
// its socket is ready, and report the outcome through the job, which the socket reads at its
// next poll on the main thread. A job may start while its TCP connect is still under way: the
// thread waits for the connect to complete, so that the handshake costs the socket no poll of
// its own before it starts.
//
// While a job runs, only its thread touches the job's SSL object and descriptor; the socket reads
// the outcome once `state` has left Running and owns the SSL from then on. A socket that closes
// meanwhile cancels the job and lets go of it; the thread drops it at its next pass, and with it
// the owner, which closes the descriptor there: the number cannot be reused while the thread may
// still read or write it.
class TlsHandshaker {
public:
    enum class State { Running, Complete, Failed };

    struct Job {
        // Owns the SSL and the socket's descriptor, which its BIO reads and writes; whoever
        // drops the last reference closes the descriptor, so a socket closed meanwhile never
        // leaves the job a number that another connection reuses.
        std::shared_ptr<void> owner;
        SSL* ssl = nullptr;
        int fd = -1;
        // Run on the TLS thread before anything else: makes the SSL (and sets `ssl`), so that
        // the main thread's connect costs it no allocation of the library's state; a text when
        // that failed, which ends the job.
        std::function<std::string(Job&)> prepare;
        // The TCP connect may still be under way: the first step waits until it has completed.
        bool awaitConnect = false;
        // When set, the thread makes the TCP connect itself, to this address (a sockaddr of
        // peerLength bytes), before it waits for it to complete.
        std::array<unsigned char, 128> peer{};
        unsigned peerLength = 0;
        // Given up when the handshake has not ended by then (steady clock, ms).
        double deadlineMs = 0;
        // Run on the TLS thread as the job ends, whatever the end (cancelled too); it must be
        // cheap and may touch nothing of the main thread's but atomics.
        std::function<void()> onEnd;
        std::atomic<State> state{State::Running};
        std::atomic<bool> cancelled{false};
        // Set before state leaves Running.
        std::string failureText;
        long verifyResult = 0;
        // The TCP connect itself failed (refused, unreachable): no TLS byte was exchanged.
        bool connectFailed = false;
        // The loop that runs the job, so that a cancel wakes that loop alone.
        int loop = -1;
    };

    // The live network part's, started on first use. The process's own is never destroyed:
    // sockets held by process-wide owners may end while the process exits.
    static TlsHandshaker& instance();

    void submit(const std::shared_ptr<Job>& job);
    void cancel(const std::shared_ptr<Job>& job);
    // Runs the work on a TLS thread: ending a connection (close_notify, freeing its SSL) costs
    // tens of microseconds, a list of a thousand replaced at once would hold the frame. `loop`
    // names the loop (a job's) whose thread last used what the work frees, so that it is freed
    // where its memory is still in cache; -1 for any. Once the process is ending, the work runs
    // at once on the caller's thread.
    void run(std::function<void()> work, int loop = -1);

    static double nowMs();

    // Waits at most the timeout until no handshake runs and no queued work is left (so every
    // connection ended meanwhile has let go of its descriptor); true when that point was
    // reached. Tests only.
    bool waitUntilIdle(double timeoutMs);
    bool waitUntilIdle(std::chrono::milliseconds timeout) {
        return waitUntilIdle(static_cast<double>(timeout.count()));
    }

private:
    friend class NetContext;
    struct Loop;
    TlsHandshaker();
    // Stops the threads, then gives back their descriptors.
    ~TlsHandshaker();
    // The threads finish the work queued for them and end; work given later runs on the
    // caller's thread. At exit this comes before the library's own clean-up.
    void stop();
    int leastBusy() const;
    // Handshakes given to any loop and not yet ended.
    int inHandTotal() const;
    std::unique_ptr<Loop[]> loops_;
    int count_ = 0;
    std::atomic<bool> stopped_{false};
};

}  // namespace platform::net
