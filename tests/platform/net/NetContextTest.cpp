#include "platform/net/NetContext.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "platform/net/CookieJar.hpp"
#include "platform/net/CurlEngine.hpp"
#include "platform/net/HttpTransfer.hpp"
#include "platform/net/Socket.hpp"
#include "platform/net/TlsHandshaker.hpp"
#include "platform/net/TrustStore.hpp"
#include "support/VirtualTime.hpp"
#include "support/net/LoopbackListener.hpp"
#include "support/net/PumpUntil.hpp"

namespace {

using platform::net::CurlEngine;
using platform::net::NetContext;
using platform::net::TlsHandshaker;
using platform::net::TrustStore;

class NetContextTest : public korvel::testing::VirtualTimeTest {};

int openDescriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n - 1;  // the listing's own
}

TEST_F(NetContextTest, AMadePartIsLiveUntilItGoesAndASecondOneIsRefused) {
    NetContext& own = NetContext::current();
    {
        NetContext part;
        EXPECT_EQ(&NetContext::current(), &part);
        EXPECT_THROW(NetContext{}, std::logic_error);
        EXPECT_EQ(&NetContext::current(), &part);
    }
    EXPECT_EQ(&NetContext::current(), &own);
}

TEST_F(NetContextTest, WhatAPartHoldsIsItsOwnAndWhatWasThereBeforeComesBack) {
    CurlEngine* engine = &CurlEngine::instance();
    TlsHandshaker* handshaker = &TlsHandshaker::instance();
    const auto roots = TrustStore::current();
    {
        NetContext part;
        EXPECT_NE(&CurlEngine::instance(), engine);
        EXPECT_NE(&TlsHandshaker::instance(), handshaker);
        EXPECT_NE(TrustStore::current(), roots) << "the roots are read again for a fresh part";
        EXPECT_EQ(TrustStore::current(), TrustStore::current()) << "and shared within it";
    }
    EXPECT_EQ(&CurlEngine::instance(), engine);
    EXPECT_EQ(&TlsHandshaker::instance(), handshaker);
    EXPECT_EQ(TrustStore::current(), roots);
}

// The TLS threads end with their part, having run what was queued for them, and give back their
// descriptors; a wake-up the part posted to the frame loop finds nothing when it comes.
TEST_F(NetContextTest, APartRunsItsQueuedTlsWorkAndGivesBackItsThreadsWhenItGoes) {
    const int before = openDescriptors();
    std::atomic<bool> ran{false};
    std::thread::id ranOn;
    {
        NetContext part;
        TlsHandshaker::instance().run([&] {
            ranOn = std::this_thread::get_id();
            ran = true;
        });
    }
    EXPECT_TRUE(ran) << "queued work is done before the threads end";
    EXPECT_NE(ranOn, std::this_thread::get_id()) << "on a TLS thread, not the caller's";
    EXPECT_EQ(openDescriptors(), before);
    advance(50);
}

// A socket watched for readability registers its part's set with the frame loop; a part that
// goes with a socket just closed (no frame between) leaves no listener behind.
TEST_F(NetContextTest, APartLeavesNoFrameListenerOfItsWatchedSocketsBehind) {
    const korvel::testing::LoopbackListener listener;
    ASSERT_NE(listener.port(), 0);
    const int before = openDescriptors();
    int peer = -1;
    {
        NetContext part;
        platform::net::Socket socket;
        bool connected = false;
        socket.addEventListener(platform::net::Socket::CONNECT, [&](platform::runtime::Event&) { connected = true; });
        socket.connect("127.0.0.1", listener.port());
        peer = listener.accept();
        ASSERT_TRUE(korvel::testing::pumpUntil([&] { return connected; }));
        ::close(peer);
        socket.close();
    }
    EXPECT_EQ(openDescriptors(), before) << "the socket's and the watched set's descriptors are given back";
    advance(50);
}

TEST_F(NetContextTest, ATransferStillRunningWhenThePartGoesLetsGoOfWhatItsCallbacksHold) {
    // The listener takes the connection and never answers, so the request is in flight when the
    // part goes; its callback holds the transfer, the cycle a caller's closure makes.
    const korvel::testing::LoopbackListener listener;
    ASSERT_NE(listener.port(), 0);
    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = held;
    {
        NetContext part;
        platform::net::HttpRequest request;
        request.url = "http://127.0.0.1:" + std::to_string(listener.port()) + "/";
        auto self = std::make_shared<std::shared_ptr<platform::net::HttpTransfer>>();
        platform::net::HttpTransfer::Callbacks callbacks;
        callbacks.onResult = [self, held](platform::net::HttpResponse&) {};
        *self = std::make_shared<platform::net::HttpTransfer>(
            std::move(request), std::make_shared<platform::net::CookieJar>(), std::move(callbacks));
        CurlEngine::instance().start(*self);
        self.reset();
        held.reset();
        advance(50);
        ASSERT_EQ(CurlEngine::instance().pendingCount(), 1U);
    }
    EXPECT_TRUE(watch.expired()) << "the abandoned transfer's callbacks are gone with the engine";
}

}  // namespace
