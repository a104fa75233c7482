#include "platform/net/TlsHandshaker.hpp"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include <openssl/err.h>

#include "platform/net/NetContext.hpp"
#include "platform/net/OpenSsl.hpp"
#include "platform/net/Socket.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "platform/runtime/Lifetime.hpp"

namespace platform::net {

namespace {
// How often the running handshakes are looked over for their deadlines: a deadline is a
// connect time-out of seconds, so a tenth of a second late is nothing, and looking at every
// pass would cost each readiness event a walk over thousands of handshakes.
constexpr double DEADLINE_SCAN_MS = 100;
// Work queued without a wake-up (a connection's end) is taken by the loop's next pass. For a
// while after its last work a loop passes once more at the end of that while, so that a
// connection ended just after its handshake is not held for the long sleep of an idle loop where
// no frame sends the wake-up. One pass, not many: where frames run (the program) they send the
// wake-up, and an idle window whose unreachable firewalls are retried would otherwise wake a
// loop every few milliseconds for nothing.
constexpr double RECENT_WORK_MS = 200;
constexpr int RECENT_WORK_PASS_MS = 10;
constexpr int IDLE_PASS_MS = 1000;
// How long a finished TLS 1.3 handshake waits at most for the server's session tickets, which
// come a moment after it; later ones are read by the socket's first read on the main thread.
// The wait ends as soon as the session holds a ticket: the client speaks first in this protocol,
// so no data of the server's would end it, and a server that sends no ticket costs each
// connection the whole wait. Only a handshake that ends while others are in hand waits: the
// tickets come a round trip of the server's after its end (the server reads the client's
// last flight and makes them first), a lone connection would be held for it for nothing, and
// its first read on the main thread takes them in a few tens of microseconds. A list ending
// hundreds of handshakes at once is what would make that read hold a frame.
constexpr double TICKET_WAIT_MS = 20;
// Handshakes ended since the heaps last gave their free pages back, how many make that worth a
// walk over the heaps, and how long no handshake may have started for a burst to count as over
// (handshakes with silent peers may stay in hand until their deadline meanwhile).
std::atomic<int> endedSinceTrim{0};
std::atomic<double> lastSubmitMs{0};
constexpr int TRIM_AFTER_HANDSHAKES = 64;
constexpr double BURST_OVER_MS = 500;
}  // namespace

struct TlsHandshaker::Loop {
    struct Active {
        std::shared_ptr<Job> job;
        bool connecting = false;
        bool registered = false;
        // Handshake done; the server's session tickets are awaited until ticketsUntil.
        bool awaitingTickets = false;
        double ticketsUntil = 0;
    };
    // The jobs that wait for their tickets (few: each for a moment), looked over at every pass.
    std::vector<Job*> ticketWaits;

    std::mutex mutex;
    std::vector<std::shared_ptr<Job>> incoming;
    std::vector<std::shared_ptr<Job>> cancelled;
    std::vector<std::function<void()>> work;
    bool stopping = false;
    // A wake-up was sent that the loop has not yet answered by taking its queues.
    bool wakeSent = false;
    // A frame of the main thread will send the wake-up for work queued without one.
    bool flushPosted = false;
    // Nothing queued and no handshake held: set by the loop at the end of each pass.
    bool idle = true;
    std::condition_variable idleChanged;
    // A pipe, not an eventfd: a write to a pipe is a synchronous wake-up, which lets the
    // scheduler run the loop on the core of the caller, who is about to wait for it.
    int wake = -1;
    int wakeWrite = -1;
    int epoll = -1;
    // Handshakes given to the loop and not yet ended, for the choice of a loop.
    std::atomic<int> inHand{0};
    const TlsHandshaker* owner = nullptr;
    std::thread thread;
    runtime::LifeGuard life;

    void start() {
        int ends[2];
        if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0) {
            wake = ends[0];
            wakeWrite = ends[1];
        }
        epoll = ::epoll_create1(EPOLL_CLOEXEC);
        if (epoll >= 0 && wake >= 0) {
            epoll_event e{};
            e.events = EPOLLIN;
            e.data.ptr = nullptr;
            ::epoll_ctl(epoll, EPOLL_CTL_ADD, wake, &e);
        }
        thread = std::thread([this] { run(); });
    }
    void stop() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        notify();
        if (thread.joinable()) thread.join();
    }
    // Queues an item for the loop's next pass; false once the loop is stopping. An urgent item
    // (a handshake, a cancel) wakes the loop unless a wake-up is on its way already, so one
    // serves a burst. Other work waits for the next wake-up, which the next frame of the main
    // thread sends if nothing else did (and the loop's own time-out bounds it where no frame
    // runs): the connections a frame ends cost their loop one wake-up, and an end followed by
    // a connect costs none of its own.
    template <class T>
    bool enqueue(std::vector<T>& queue, T item, bool urgent) {
        bool wakeUp = false;
        bool postFlush = false;
        {
            std::lock_guard lock(mutex);
            if (stopping) return false;
            queue.push_back(std::move(item));
            idle = false;
            if (urgent) {
                wakeUp = !wakeSent;
                wakeSent = true;
            } else if (!wakeSent && !flushPosted) {
                flushPosted = postFlush = true;
            }
        }
        if (wakeUp) notify();
        // The loop may go (with its part) before the frame that flushes.
        if (postFlush) runtime::FrameLoop::instance().post(runtime::whileAlive(life, [this] { flush(); }));
        return true;
    }
    void flush() {
        bool wakeUp = false;
        {
            std::lock_guard lock(mutex);
            flushPosted = false;
            wakeUp = !wakeSent && !(incoming.empty() && work.empty() && cancelled.empty());
            wakeSent = wakeSent || wakeUp;
        }
        if (wakeUp) notify();
    }
    void notify() {
        const char one = 1;
        // A full pipe still wakes the loop.
        [[maybe_unused]] const auto n = ::write(wakeWrite, &one, sizeof one);
    }

    static void fail(Job& job, const std::string& text) {
        job.failureText = text;
        job.state.store(State::Failed, std::memory_order_release);
    }

    // Waits (once) for the descriptor to become ready for `events`.
    void arm(Active& a, std::uint32_t events) {
        epoll_event e{};
        e.events = events | EPOLLONESHOT;
        e.data.ptr = &a;
        if (::epoll_ctl(epoll, a.registered ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, a.job->fd, &e) == 0) {
            a.registered = true;
            return;
        }
        // A descriptor the kernel will not watch (closed under the job, or no epoll instance):
        // the handshake cannot go on.
        fail(*a.job, openssl::errorText("TLS handshake failed"));
    }

    static bool connectEnded(int fd) {
        pollfd p{fd, POLLOUT, 0};
        return ::poll(&p, 1, 0) != 0;
    }

    // What the main thread left to the TLS thread: the SSL, the TCP connect. False when the job
    // has failed with it.
    static bool begin(Job& job) {
        if (job.prepare) {
            ERR_clear_error();
            errno = 0;
            std::string failure = job.prepare(job);
            if (!failure.empty() || !job.ssl) {
                fail(job, failure.empty() ? openssl::errorText("TLS set-up failed") : failure);
                return false;
            }
        }
        if (job.peerLength > 0 &&
            ::connect(job.fd, reinterpret_cast<const sockaddr*>(job.peer.data()),
                      static_cast<socklen_t>(job.peerLength)) != 0 &&
            errno != EINPROGRESS && errno != EINTR) {
            // Refused at once or unroutable: no TLS byte will be exchanged.
            job.connectFailed = true;
            fail(job, Socket::TEXT_CONNECTION_FAILED);
            return false;
        }
        return true;
    }

    // One step of the handshake; true when the job has ended (it is then in Complete or Failed).
    bool step(Active& a) {
        Job& job = *a.job;
        if (a.connecting) {
            int soError = 0;
            socklen_t length = sizeof soError;
            if (::getsockopt(job.fd, SOL_SOCKET, SO_ERROR, &soError, &length) != 0) soError = errno;
            if (soError != 0) {
                job.connectFailed = true;
                fail(job, Socket::TEXT_CONNECTION_FAILED);
                return true;
            }
            a.connecting = false;
        }
        if (a.awaitingTickets) return takeTickets(a);
        ERR_clear_error();
        errno = 0;
        const int rc = SSL_do_handshake(job.ssl);
        if (rc == 1) {
            job.verifyResult = SSL_get_verify_result(job.ssl);
            // A TLS 1.3 server sends its session tickets after the handshake: taking each costs
            // the client a copy of its session and a key derivation, work for this thread rather
            // than for the socket's first read on the main thread when a list's handshakes end
            // together (see TICKET_WAIT_MS).
            if (job.verifyResult == X509_V_OK && SSL_version(job.ssl) == TLS1_3_VERSION && owner->inHandTotal() > 1) {
                a.awaitingTickets = true;
                a.ticketsUntil = nowMs() + TICKET_WAIT_MS;
                ticketWaits.push_back(&job);
                return takeTickets(a);
            }
            job.state.store(State::Complete, std::memory_order_release);
            return true;
        }
        const int error = SSL_get_error(job.ssl, rc);
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
            arm(a, error == SSL_ERROR_WANT_READ ? EPOLLIN : EPOLLOUT);
            return job.state.load(std::memory_order_relaxed) != State::Running;
        }
        job.verifyResult = SSL_get_verify_result(job.ssl);
        // The library's error queue belongs to this thread: its text is taken here.
        job.failureText = openssl::errorText("TLS handshake failed");
        job.state.store(State::Failed, std::memory_order_release);
        return true;
    }

    // Reads what has come after the handshake without taking any of the application's data
    // (a peek): tickets are processed on the way. True when the job is done: data or the end of
    // the stream is there, or the wait is over; the socket's reads take it from there.
    bool takeTickets(Active& a) {
        Job& job = *a.job;
        ERR_clear_error();
        errno = 0;
        std::uint8_t byte = 0;
        std::size_t n = 0;
        const bool more = SSL_peek_ex(job.ssl, &byte, 1, &n) != 1 && SSL_get_error(job.ssl, 0) == SSL_ERROR_WANT_READ;
        ERR_clear_error();
        const bool ticketTaken = SSL_SESSION_has_ticket(SSL_get_session(job.ssl)) == 1;
        if (more && !ticketTaken && nowMs() < a.ticketsUntil) {
            arm(a, EPOLLIN);
            if (job.state.load(std::memory_order_relaxed) == State::Running) return false;
        }
        a.awaitingTickets = false;
        job.state.store(State::Complete, std::memory_order_release);
        return true;
    }

    // The job has ended: out of the watch set first, then dropped, which may free its SSL and
    // close its descriptor, here on the thread that last used them.
    void end(std::unordered_map<Job*, Active>& active, Job* job) {
        auto it = active.find(job);
        if (it == active.end()) return;
        if (it->second.registered) ::epoll_ctl(epoll, EPOLL_CTL_DEL, job->fd, nullptr);
        inHand.fetch_sub(1, std::memory_order_relaxed);
        if (job->onEnd) job->onEnd();
        active.erase(it);
        endedSinceTrim.fetch_add(1, std::memory_order_relaxed);
    }

    // A burst of handshakes leaves what it needed only while it ran (record buffers, the key
    // exchange, the decoding of certificates) free in the heaps, between the blocks that the
    // connections keep, and the allocator keeps those pages resident: a thousand connected
    // firewalls held a sixth more than they use. Once the burst is over, a loop gives them back;
    // the main thread pays at most a short wait on its heap's lock.
    static void trimHeapsAfterBurst(double now) {
        if (endedSinceTrim.load(std::memory_order_relaxed) < TRIM_AFTER_HANDSHAKES ||
            now - lastSubmitMs.load(std::memory_order_relaxed) < BURST_OVER_MS)
            return;
        // Another loop may have got here first.
        if (endedSinceTrim.exchange(0, std::memory_order_relaxed) >= TRIM_AFTER_HANDSHAKES) ::malloc_trim(0);
    }

    void run() {
        std::unordered_map<Job*, Active> active;
        std::vector<epoll_event> events(256);
        std::vector<Job*> ended;
        std::vector<Active*> started;
        double nextScan = nowMs() + DEADLINE_SCAN_MS;
        double lastWork = 0;
        // Emptied after each pass, not dropped: swapped back into the queues, their room serves
        // the next burst without an allocation per item.
        std::vector<std::shared_ptr<Job>> fresh, gone;
        std::vector<std::function<void()>> tasks;
        for (;;) {
            fresh.clear();
            gone.clear();
            tasks.clear();
            bool ending = false;
            {
                std::lock_guard lock(mutex);
                fresh.swap(incoming);
                gone.swap(cancelled);
                tasks.swap(work);
                // Taken: a flush posted to a frame loop that a test replaced is not waited for.
                wakeSent = false;
                flushPosted = false;
                ending = stopping;
            }
            if (ending) {
                for (auto& task : tasks) task();
                return;
            }
            if (!fresh.empty() || !gone.empty() || !tasks.empty()) lastWork = nowMs();
            for (auto& job : gone) end(active, job.get());
            started.clear();
            for (auto& job : fresh) {
                Job* key = job.get();
                if (job->cancelled.load(std::memory_order_acquire)) {
                    inHand.fetch_sub(1, std::memory_order_relaxed);
                    if (job->onEnd) job->onEnd();
                    continue;
                }
                // Active entries stay where the map put them: the watch set points at them.
                auto& a = active.emplace(key, Active{std::move(job), false, false}).first->second;
                if (!begin(*a.job)) {
                    end(active, key);
                    continue;
                }
                started.push_back(&a);
            }
            // Every new connection's SSL is made before any of them sends its first flight: the
            // SSLs stay as long as their connections, the first flights' key shares and buffers
            // go with the handshakes, and made in turns they left the burst's freed blocks
            // between live ones on pages that stay resident (after a thousand connected, 2.7-3.1
            // MB in the TLS threads' heaps; 1.9-2.4 MB with the SSLs made first).
            for (Active* entry : started) {
                Active& a = *entry;
                Job* key = a.job.get();
                a.connecting = a.job->awaitConnect;
                // A connect that has completed already (on loopback or a near network it has by
                // now) goes straight to its first flight, without a pass of the loop between.
                const bool done = a.connecting && !connectEnded(a.job->fd)
                                      ? (arm(a, EPOLLOUT), a.job->state.load() != State::Running)
                                      : step(a);
                if (done) end(active, key);
            }
            // The work queued meanwhile (mostly ends of connections: a close_notify, freeing an
            // SSL) runs once the new handshakes' first flights are out: they wait for their
            // servers meanwhile, where a connect that follows a close would wait for the close.
            for (auto& task : tasks) task();
            const double now = nowMs();
            // Tickets that did not come within the wait: the handshake's outcome goes out now.
            for (std::size_t i = 0; i < ticketWaits.size();) {
                auto it = active.find(ticketWaits[i]);
                if (it != active.end() && it->second.awaitingTickets && now < it->second.ticketsUntil) {
                    ++i;
                    continue;
                }
                if (it != active.end() && it->second.awaitingTickets) {
                    it->second.awaitingTickets = false;
                    it->second.job->state.store(State::Complete, std::memory_order_release);
                    end(active, ticketWaits[i]);
                }
                ticketWaits[i] = ticketWaits.back();
                ticketWaits.pop_back();
            }
            if (now >= nextScan) {
                nextScan = now + DEADLINE_SCAN_MS;
                ended.clear();
                for (auto& [key, a] : active) {
                    if (a.job->cancelled.load(std::memory_order_acquire)) {
                        ended.push_back(key);
                    } else if (now > a.job->deadlineMs) {
                        fail(*a.job, Socket::TEXT_CONNECTION_FAILED);
                        ended.push_back(key);
                    }
                }
                for (Job* key : ended) end(active, key);
            }
            {
                std::lock_guard lock(mutex);
                idle = active.empty() && incoming.empty() && work.empty() && cancelled.empty();
            }
            idleChanged.notify_all();
            // Without an epoll instance or a wake-up descriptor (none was left when the loop
            // started) the loop looks for new work often instead.
            const double recentLeft = RECENT_WORK_MS - (now - lastWork);
            int timeout = !active.empty()         ? static_cast<int>(std::clamp(nextScan - now, 1.0, DEADLINE_SCAN_MS))
                          : wake < 0 || epoll < 0 ? RECENT_WORK_PASS_MS
                          : recentLeft > 0        ? static_cast<int>(std::ceil(recentLeft))
                                                  : IDLE_PASS_MS;
            if (!ticketWaits.empty()) timeout = std::min(timeout, static_cast<int>(TICKET_WAIT_MS / 4));
            trimHeapsAfterBurst(now);
            if (epoll < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(timeout));
                continue;
            }
            const int n = ::epoll_wait(epoll, events.data(), static_cast<int>(events.size()), timeout);
            if (n > 0) lastWork = nowMs();
            for (int i = 0; i < n; ++i) {
                auto* a = static_cast<Active*>(events[static_cast<std::size_t>(i)].data.ptr);
                if (!a) {
                    char drain[64];
                    while (::read(wake, drain, sizeof drain) == static_cast<ssize_t>(sizeof drain)) {
                    }
                    continue;
                }
                Job* key = a->job.get();
                if (a->job->cancelled.load(std::memory_order_acquire) || step(*a)) end(active, key);
            }
        }
    }
};

TlsHandshaker& TlsHandshaker::instance() { return NetContext::current().tlsHandshaker(); }

TlsHandshaker::TlsHandshaker() {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // Half the cores, at most eight: a list of ten thousand firewalls connects in seconds, and the
    // other half stays free for the window and the rest of the machine.
    count_ = static_cast<int>(std::clamp(cores / 2, 1u, 8u));
    loops_ = std::make_unique<Loop[]>(static_cast<std::size_t>(count_));
    for (int i = 0; i < count_; ++i) {
        loops_[static_cast<std::size_t>(i)].owner = this;
        loops_[static_cast<std::size_t>(i)].start();
    }
}

TlsHandshaker::~TlsHandshaker() {
    stop();
    for (int i = 0; i < count_; ++i) {
        Loop& loop = loops_[static_cast<std::size_t>(i)];
        for (int fd : {loop.wake, loop.wakeWrite, loop.epoll}) {
            if (fd >= 0) ::close(fd);
        }
    }
}

void TlsHandshaker::stop() {
    stopped_ = true;
    for (int i = 0; i < count_; ++i) loops_[static_cast<std::size_t>(i)].stop();
}

int TlsHandshaker::leastBusy() const {
    // The first of the loops with the fewest handshakes in hand: a burst spreads over all of
    // them, and handshakes one after another stay on one thread, whose caches still hold the
    // library's state and whose core is awake, instead of waking a cold thread for each.
    int best = 0;
    int fewest = loops_[0].inHand.load(std::memory_order_relaxed);
    for (int i = 1; i < count_ && fewest > 0; ++i) {
        const int n = loops_[static_cast<std::size_t>(i)].inHand.load(std::memory_order_relaxed);
        if (n < fewest) {
            best = i;
            fewest = n;
        }
    }
    return best;
}

int TlsHandshaker::inHandTotal() const {
    int total = 0;
    for (int i = 0; i < count_; ++i)
        total += loops_[static_cast<std::size_t>(i)].inHand.load(std::memory_order_relaxed);
    return total;
}

void TlsHandshaker::run(std::function<void()> work, int loopIndex) {
    if (!stopped_) {
        const int index = loopIndex >= 0 && loopIndex < count_ ? loopIndex : leastBusy();
        Loop& loop = loops_[static_cast<std::size_t>(index)];
        if (loop.enqueue(loop.work, work, false)) return;
    }
    if (work) work();
}

double TlsHandshaker::nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void TlsHandshaker::submit(const std::shared_ptr<Job>& job) {
    lastSubmitMs.store(nowMs(), std::memory_order_relaxed);
    const int index = leastBusy();
    job->loop = index;
    Loop& loop = loops_[static_cast<std::size_t>(index)];
    loop.inHand.fetch_add(1, std::memory_order_relaxed);
    if (!loop.enqueue(loop.incoming, job, true)) loop.inHand.fetch_sub(1, std::memory_order_relaxed);
}

void TlsHandshaker::cancel(const std::shared_ptr<Job>& job) {
    if (!job) return;
    job->cancelled.store(true, std::memory_order_release);
    if (job->loop < 0 || job->state.load(std::memory_order_acquire) != State::Running) return;
    // The loop that holds it drops it at its next pass; nothing waits for that.
    Loop& loop = loops_[static_cast<std::size_t>(job->loop)];
    loop.enqueue(loop.cancelled, job, true);
}

bool TlsHandshaker::waitUntilIdle(double timeoutMs) {
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::microseconds(static_cast<long>(timeoutMs * 1000));
    for (int i = 0; i < count_; ++i) {
        Loop& loop = loops_[static_cast<std::size_t>(i)];
        loop.notify();
        std::unique_lock lock(loop.mutex);
        if (!loop.idleChanged.wait_until(lock, until, [&] { return loop.idle || loop.stopping; })) return false;
    }
    return true;
}

}  // namespace platform::net
