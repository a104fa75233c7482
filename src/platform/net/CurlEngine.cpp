/*
 * Drives HTTP transfers through libcurl's multi interface, one step per frame. start() puts a
 * transfer's easy handle into active_; pump() runs the handles, passes finished ones to
 * HttpTransfer::hopDone(), and delivers what has gathered in settled_. A redirect goes from
 * hopDone() back into active_, while an outcome or a failed start goes to settled_. Both tables
 * count as pending, so start(), cancel() and pump() end by matching the frame hook to them.
 */
#include "platform/net/CurlEngine.hpp"

#include <string.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <utility>

#include "platform/net/HttpTransfer.hpp"
#include "platform/net/NetContext.hpp"
#include "platform/net/TrustStore.hpp"
#include "platform/runtime/Diagnostics.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "platform/runtime/SecretAllocator.hpp"

namespace platform::net {

void CurlEngine::globalInit() {
    static std::once_flag once;
    // The library builds each request, form body and password included, in blocks of its own:
    // they are wiped when it frees them, as the program's own are.
    std::call_once(once, [] {
        curl_global_init_mem(CURL_GLOBAL_DEFAULT, std::malloc, platform::runtime::wipingFree,
                             platform::runtime::wipingRealloc, ::strdup, std::calloc);
    });
}

CurlEngine& CurlEngine::instance() { return NetContext::current().curlEngine(); }

CurlEngine::CurlEngine() : hook_([this] { pump(); }) {
    // Comes before curl_multi_init(), so that the handle's blocks are allocated and freed by the
    // same set of memory functions.
    globalInit();
    multi_ = curl_multi_init();
}

CurlEngine::~CurlEngine() {
    // Transfers still running are abandoned as cancel() abandons one. Their callbacks often hold
    // what holds the transfer; kept, that cycle (and the roots the transfer holds) would outlive
    // the engine unreachable. The callbacks go last, outside the engine's tables, because what
    // they hold may cancel through the engine as it goes.
    std::vector<HttpTransfer::Callbacks> abandoned;
    for (auto& [easy, a] : std::exchange(active_, {})) {
        // An easy handle has to leave its multi handle before releaseEasy() frees it. a.multi is
        // used because the transfer may still run on a retired handle, not on multi_.
        curl_multi_remove_handle(a.multi, easy);
        a.transfer->releaseEasy();
        a.transfer->finished_ = true;
        abandoned.push_back(std::exchange(a.transfer->callbacks_, {}));
    }
    for (auto& transfer : std::exchange(settled_, {})) abandoned.push_back(std::exchange(transfer->callbacks_, {}));
    abandoned.clear();
    for (CURLM* m : retired_) curl_multi_cleanup(m);
    curl_multi_cleanup(multi_);
}

void CurlEngine::updateHook() {
    if (pendingCount() > 0) {
        hook_.attach();
    } else {
        hook_.detach();
    }
}

// Stores are compared by identity: a new object with equal roots still counts as a change. The
// first call finds multiTrust_ empty and adopts the constructor's handle, which has verified no
// connection yet.
void CurlEngine::useRoots(const std::shared_ptr<TrustStore>& trust) {
    if (trust == multiTrust_) return;
    if (multiTrust_) {
        retired_.push_back(multi_);
        multi_ = curl_multi_init();
        closeIdleRetired();
    }
    multiTrust_ = trust;
}

void CurlEngine::closeIdleRetired() {
    std::erase_if(retired_, [this](CURLM* m) {
        const bool busy =
            std::any_of(active_.begin(), active_.end(), [m](const auto& a) { return a.second.multi == m; });
        if (!busy) curl_multi_cleanup(m);
        return !busy;
    });
}

// useRoots() goes first because it may replace multi_. The entry then records the handle actually
// joined, so that removeEasy() finds the right one even after multi_ has moved on.
void CurlEngine::addEasy(CURL* easy, const std::shared_ptr<HttpTransfer>& transfer) {
    useRoots(transfer->trust_);
    curl_multi_add_handle(multi_, easy);
    active_[easy] = {transfer, multi_};
}

void CurlEngine::removeEasy(CURL* easy) {
    auto it = active_.find(easy);
    if (it == active_.end()) return;
    curl_multi_remove_handle(it->second.multi, easy);
    active_.erase(it);
}

void CurlEngine::settle(const std::shared_ptr<HttpTransfer>& transfer) { settled_.push_back(transfer); }

void CurlEngine::start(const std::shared_ptr<HttpTransfer>& transfer) {
    // Set once per call. startHop() leaves it alone on a redirect, so all hops share one time-out.
    transfer->deadlineMs_ =
        runtime::FrameLoop::instance().nowMs() + static_cast<double>(transfer->request_.timeout.count());
    if (auto fault = transfer->startHop()) {
        transfer->fault_ = std::move(fault);
        transfer->finished_ = true;
        // A call that cannot start takes the same way out as one that ended: settled_ keeps the
        // hook attached until the next pump() reports the fault.
        settle(transfer);
    } else {
        addEasy(transfer->easy_, transfer);
    }
    updateHook();
}

void CurlEngine::cancel(const std::shared_ptr<HttpTransfer>& transfer) {
    if (!transfer) return;
    // Detaching comes before releaseEasy(), which frees the handle and clears easy_, the key of
    // the active_ entry.
    if (transfer->easy_ && active_.contains(transfer->easy_)) removeEasy(transfer->easy_);
    transfer->releaseEasy();
    std::erase(settled_, transfer);
    transfer->finished_ = true;
    // Erasing from settled_ is not enough when a listener cancels during pump(): the transfer may
    // already be in pump()'s local list. With its callbacks emptied, deliver() calls nobody.
    transfer->callbacks_ = {};
    closeIdleRetired();
    updateHook();
}

void CurlEngine::pump() {
    // Results are collected first and handled afterwards, because a CURLMsg does not survive the
    // removal of its easy handle, and hopDone() may retire or close multi handles.
    std::vector<std::pair<CURL*, CURLcode>> done;
    std::vector<CURLM*> multis = retired_;
    multis.push_back(multi_);
    for (CURLM* m : multis) {
        int running = 0;
        curl_multi_perform(m, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(m, &left)) {
            if (msg->msg == CURLMSG_DONE) done.emplace_back(msg->easy_handle, msg->data.result);
        }
    }
    for (auto [easy, code] : done) {
        auto it = active_.find(easy);
        if (it == active_.end()) continue;
        // This copy keeps the transfer alive once removeEasy() drops the table's reference.
        auto transfer = it->second.transfer;
        removeEasy(easy);
        transfer->hopDone(code);
    }

    const double now = runtime::FrameLoop::instance().nowMs();
    // A copy of the table's transfers, since time-outs and listeners change active_ during the
    // loops below. Calls that finished in this step have already left it, so a result that arrives
    // in the deadline's own frame still counts.
    std::vector<std::shared_ptr<HttpTransfer>> live;
    for (auto& [easy, a] : active_) live.push_back(a.transfer);
    for (auto& t : live) {
        if (now >= t->deadlineMs_) {
            removeEasy(t->easy_);
            t->releaseEasy();
            t->fault_ = Fault::make(
                Fault::Kind::Timeout,
                std::to_string(std::chrono::duration_cast<std::chrono::seconds>(t->request_.timeout).count()) + " s");
            t->finished_ = true;
            settle(t);
        }
    }
    // Progress, then outcomes: listeners may start or cancel calls, so each is checked anew.
    for (auto& t : live) {
        if (t->finished_ || !t->easy_ || !active_.contains(t->easy_)) continue;
        try {
            t->reportProgress();
        } catch (const std::exception& e) {
            runtime::diagnosticError(std::string("HTTP progress listener failed: ") + e.what());
        }
    }
    std::vector<std::shared_ptr<HttpTransfer>> settled;
    // Swapped out before any listener runs. If a listener starts a call that fails at once, its
    // fault lands in the fresh settled_ and waits for the next pump() instead of growing the list
    // being walked.
    settled.swap(settled_);
    for (auto& t : settled) {
        try {
            t->deliver();
        } catch (const std::exception& e) {
            runtime::diagnosticError(std::string("HTTP result listener failed: ") + e.what());
        } catch (...) {
            runtime::diagnosticError("HTTP result listener failed");
        }
    }
    closeIdleRetired();
    updateHook();
}

}  // namespace platform::net
