/*
 * Checks that a SystemContext made in a scope becomes the current one, brings its own ping engine,
 * and gives the place back when it goes. Each test makes the part in an inner block, so that
 * leaving the block is the event under test, and looks at what remains afterwards. The network is
 * a fake in memory.
 */
#include "system/SystemContext.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "system/network/FakeIcmpLayer.hpp"
#include "system/network/Pinger.hpp"

namespace {

using korvel::system::SystemContext;
using korvel::system::network::Pinger;
using korvel::system::network::PingerEngine;
using korvel::testing::FakeIcmpLayer;

// The clock stands at zero and no thread runs, so an echo goes out only when the test calls
// writePass itself.
PingerEngine::Config withoutThreads(std::shared_ptr<FakeIcmpLayer> layer) {
    return {.layer = std::move(layer), .clock = [] { return 0.0; }, .randomIndex = {}, .threaded = false};
}

TEST(SystemContext, AMadePartIsLiveUntilItGoesAndASecondOneIsRefused) {
    SystemContext& own = SystemContext::current();
    {
        SystemContext part{{.pinger = withoutThreads(std::make_shared<FakeIcmpLayer>())}};
        EXPECT_EQ(&SystemContext::current(), &part);
        EXPECT_THROW(SystemContext{}, std::logic_error);
        EXPECT_EQ(&SystemContext::current(), &part) << "the refused one took the place of the first";
    }
    EXPECT_EQ(&SystemContext::current(), &own);
}

TEST(SystemContext, APartsPingerIsMadeFromItsOptionsAndTheEarlierOneComesBack) {
    auto outerLayer = std::make_shared<FakeIcmpLayer>();
    // The process's engine gets a recording layer too, so that a ping that went to the wrong
    // engine would show up in it.
    Pinger::resetForTests(withoutThreads(outerLayer));
    PingerEngine& outer = Pinger::engine();
    {
        auto layer = std::make_shared<FakeIcmpLayer>();
        SystemContext part{{.pinger = withoutThreads(layer)}};
        EXPECT_NE(&Pinger::engine(), &outer);
        EXPECT_EQ(&Pinger::engine(), &part.pinger());
        Pinger::startPing("192.0.2.1", 0, 5000, 60000);
        Pinger::engine().writePass();
        // Declared after `part`, so it is released first; the engine's closing takes this same
        // mutex.
        std::lock_guard lock(layer->mutex);
        ASSERT_EQ(layer->sent.size(), 1u) << "the part's engine did not use the part's network";
        EXPECT_EQ(layer->sent[0].to, "192.0.2.1");
    }
    EXPECT_EQ(&Pinger::engine(), &outer);
    std::lock_guard lock(outerLayer->mutex);
    EXPECT_TRUE(outerLayer->sent.empty()) << "the part's ping reached the process's engine";
    Pinger::resetForTests();
}

TEST(SystemContext, APartsEngineEndsWithItsThreadsJoinedWhenThePartGoes) {
    auto layer = std::make_shared<FakeIcmpLayer>();
    layer->autoReply = true;
    // These live outside the block because the listener uses them for as long as the part's engine
    // runs.
    std::mutex m;
    std::condition_variable cv;
    bool stopped = false;
    {
        SystemContext part{{.pinger = {.layer = layer, .clock = {}, .randomIndex = {}, .threaded = true}}};
        Pinger::addStopListener([&] {
            std::lock_guard lock(m);
            stopped = true;
            cv.notify_all();
        });
        Pinger::startPing("10.0.0.1");
        std::unique_lock lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return stopped; }));
    }
    std::lock_guard layerLock(layer->mutex);
    EXPECT_EQ(layer->closes, 1) << "the engine's socket outlived its part";
}

}  // namespace
