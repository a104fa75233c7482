#include "platform/net/TlsHandshaker.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include <openssl/err.h>

#include "platform/net/OpenSsl.hpp"
#include "platform/net/Socket.hpp"

namespace platform::net {

struct TlsHandshaker::Loop {
    struct Active {
        std::shared_ptr<Job> job;
        short events = 0;  // 0: take a step at once
    };

    std::mutex mutex;
    std::vector<std::shared_ptr<Job>> incoming;
    std::vector<std::function<void()>> work;
    bool stopping = false;
    // Nothing queued and no handshake held: set by the loop at the end of each pass.
    bool idle = true;
    std::condition_variable idleChanged;
    int wake = -1;
    std::thread thread;

    void start() {
        wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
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
    void notify() {
        const std::uint64_t one = 1;
        // A full counter still wakes the loop.
        [[maybe_unused]] const auto n = ::write(wake, &one, sizeof one);
    }

    // One step of the handshake; true when the job has ended.
    static bool step(Active& a) {
        Job& job = *a.job;
        ERR_clear_error();
        errno = 0;
        const int rc = SSL_do_handshake(job.ssl);
        if (rc == 1) {
            job.verifyResult = SSL_get_verify_result(job.ssl);
            job.state.store(State::Complete, std::memory_order_release);
            return true;
        }
        const int error = SSL_get_error(job.ssl, rc);
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
            a.events = error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT;
            return false;
        }
        job.verifyResult = SSL_get_verify_result(job.ssl);
        // The library's error queue belongs to this thread: its text is taken here.
        job.failureText = openssl::errorText("TLS handshake failed");
        job.state.store(State::Failed, std::memory_order_release);
        return true;
    }

    static void fail(Job& job, const std::string& text) {
        job.failureText = text;
        job.state.store(State::Failed, std::memory_order_release);
    }

    void run() {
        std::vector<Active> active;
        std::vector<pollfd> fds;
        for (;;) {
            std::vector<std::function<void()>> tasks;
            bool ending = false;
            {
                std::lock_guard lock(mutex);
                for (auto& job : incoming) active.push_back({std::move(job), 0});
                incoming.clear();
                tasks.swap(work);
                ending = stopping;
            }
            for (auto& task : tasks) task();
            if (ending) return;
            const double now = nowMs();
            double wait = 1000;
            for (auto it = active.begin(); it != active.end();) {
                Job& job = *it->job;
                bool ended = job.cancelled.load(std::memory_order_acquire);
                if (!ended && now > job.deadlineMs) {
                    fail(job, Socket::TEXT_CONNECTION_FAILED);
                    ended = true;
                }
                if (!ended && it->events == 0) ended = step(*it);
                if (ended) {
                    it = active.erase(it);
                    continue;
                }
                wait = std::min(wait, job.deadlineMs - now);
                ++it;
            }
            {
                std::lock_guard lock(mutex);
                idle = active.empty() && incoming.empty() && work.empty();
            }
            idleChanged.notify_all();
            fds.clear();
            fds.push_back({wake, POLLIN, 0});
            for (const auto& a : active) fds.push_back({a.job->fd, a.events, 0});
            // Without its wake-up descriptor (none was left when it started) the loop looks for
            // new work often instead.
            const int timeout = static_cast<int>(std::clamp(wait, 1.0, wake >= 0 ? 1000.0 : 10.0));
            if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) continue;
            if (fds[0].revents & POLLIN) {
                std::uint64_t count = 0;
                [[maybe_unused]] const auto n = ::read(wake, &count, sizeof count);
            }
            for (std::size_t i = 0; i < active.size(); ++i) {
                // Ready, or in error: the next step finds out which.
                if (fds[i + 1].revents != 0) active[i].events = 0;
            }
        }
    }
};

TlsHandshaker& TlsHandshaker::instance() {
    static auto* handshaker = new TlsHandshaker();
    return *handshaker;
}

TlsHandshaker::TlsHandshaker() {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    count_ = static_cast<int>(std::clamp(cores / 2, 1u, 4u));
    loops_ = std::make_unique<Loop[]>(static_cast<std::size_t>(count_));
    for (int i = 0; i < count_; ++i) loops_[static_cast<std::size_t>(i)].start();
    std::atexit(stopAll);
}

void TlsHandshaker::stopAll() {
    TlsHandshaker& h = instance();
    h.stopped_ = true;
    for (int i = 0; i < h.count_; ++i) h.loops_[static_cast<std::size_t>(i)].stop();
}

void TlsHandshaker::run(std::function<void()> work) {
    if (!stopped_) {
        Loop& loop = loops_[next_.fetch_add(1) % static_cast<unsigned>(count_)];
        bool queued = false, wake = false;
        {
            std::lock_guard lock(loop.mutex);
            if (!loop.stopping) {
                wake = loop.incoming.empty() && loop.work.empty();
                loop.work.push_back(std::move(work));
                loop.idle = false;
                queued = true;
            }
        }
        if (wake) loop.notify();
        if (queued) return;
    }
    if (work) work();
}

double TlsHandshaker::nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void TlsHandshaker::submit(const std::shared_ptr<Job>& job) {
    Loop& loop = loops_[next_.fetch_add(1) % static_cast<unsigned>(count_)];
    bool wake;
    {
        std::lock_guard lock(loop.mutex);
        // The loop takes everything queued at each pass: one wake-up serves a burst.
        wake = loop.incoming.empty() && loop.work.empty();
        loop.incoming.push_back(job);
        loop.idle = false;
    }
    if (wake) loop.notify();
}

void TlsHandshaker::cancel(const std::shared_ptr<Job>& job) {
    if (!job) return;
    job->cancelled.store(true, std::memory_order_release);
    // The loop that holds it drops it at its next pass; nothing waits for that.
    for (int i = 0; i < count_; ++i) loops_[static_cast<std::size_t>(i)].notify();
}

bool TlsHandshaker::waitUntilIdle(double timeoutMs) {
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::microseconds(static_cast<long>(timeoutMs * 1000));
    for (int i = 0; i < count_; ++i) {
        Loop& loop = loops_[static_cast<std::size_t>(i)];
        // A cancelled job is dropped at the loop's next pass: wake it for that pass.
        loop.notify();
        std::unique_lock lock(loop.mutex);
        if (!loop.idleChanged.wait_until(lock, until, [&] { return loop.idle || loop.stopping; })) return false;
    }
    return true;
}

}  // namespace platform::net
