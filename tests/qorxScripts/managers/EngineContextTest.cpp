/*
 * Checks that an EngineContext stands in for the engine's process-wide objects while it lives and
 * gives the earlier ones back when it goes. The tests mostly make one inside a block, look at what
 * the static accessors return there, then leave the block and look again. Only one made context
 * may be live at a time, so each has to end before the next begins. The last test goes down to the
 * socket and the event loop, where a connection still open at the end must leave nothing behind.
 */
#include "qorxScripts/EngineContext.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/fs/FileWorker.hpp"
#include "platform/fs/FsContext.hpp"
#include "qorxScripts/managers/KorvelConnectionManager.hpp"
#include "qorxScripts/managers/PingEventListener.hpp"
#include "qorxScripts/managers/SOController.hpp"
#include "qorxScripts/managers/ZELQUpdater.hpp"
#include "qorxScripts/socket/HandshakePacer.hpp"
#include "qorxScripts/socket/KorvelSocket.hpp"
#include "qorxScripts/socket/Randomizer.hpp"
#include "qorxScripts/utils/StartAtLogin.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"
#include "qorxScripts/valueObjects/URLDescriptorKRVVO.hpp"
#include "shared/qorxScripts/SharedContext.hpp"
#include "support/TempDir.hpp"
#include "support/VirtualTime.hpp"
#include "support/net/LoopbackListener.hpp"
#include "support/net/PumpUntil.hpp"
#include "system/SystemContext.hpp"
#include "system/network/FakeIcmpLayer.hpp"

namespace korvel::testing {
namespace {

using qorxScripts::EngineContext;
using qorxScripts::managers::KorvelConnectionManager;
using qorxScripts::valueObjects::ConstantsKorvelVO;
using qorxScripts::valueObjects::URLDescriptorKRVVO;

// The parts beneath the engine are the test's own, so that nothing the engine makes reaches the
// process's.
class EngineContextTest : public VirtualTimeTest {
protected:
    // Virtual time comes first, then files, shared and system parts. TearDown releases them in the
    // reverse order, so that each part goes before those that were set up ahead of it.
    void SetUp() override {
        VirtualTimeTest::SetUp();
        files_.emplace(platform::fs::FsContext::Options{.storageFolder = storage.path().string()});
        shared_.emplace();
        // The pinger gets a fake ICMP layer and no thread of its own, so the tests need neither
        // raw sockets nor a real network to ping.
        system_.emplace(korvel::system::SystemContext::Options{
            .pinger = {.layer = icmp, .clock = {}, .randomIndex = {}, .threaded = false}});
    }
    void TearDown() override {
        system_.reset();
        shared_.reset();
        files_.reset();
        VirtualTimeTest::TearDown();
    }

    // Declared before the contexts below, so that the folder and the fake layer are destroyed
    // after them.
    TempDir storage;
    std::shared_ptr<FakeIcmpLayer> icmp = std::make_shared<FakeIcmpLayer>();

private:
    // Optional, so that SetUp and TearDown decide when each context lives, not the fixture's
    // constructor and destructor.
    std::optional<platform::fs::FsContext> files_;
    std::optional<shared::qorxScripts::SharedContext> shared_;
    std::optional<korvel::system::SystemContext> system_;
};

// Compares addresses throughout: current() must name the made context inside the block and the
// earlier one after it.
TEST_F(EngineContextTest, AMadePartIsLiveUntilItGoesAndASecondOneIsRefused) {
    EngineContext& own = EngineContext::current();
    {
        EngineContext part;
        EXPECT_EQ(&EngineContext::current(), &part);
        // The constructor has to throw before it takes over as current; the check that follows
        // would otherwise see the wrong context.
        EXPECT_THROW(EngineContext{}, std::logic_error);
        EXPECT_EQ(&EngineContext::current(), &part) << "the refused one took the place of the first";
    }
    EXPECT_EQ(&EngineContext::current(), &own);
    // Succeeds only if the first context gave up its place when the block ended and the refused
    // one never held it.
    EngineContext next;
    EXPECT_EQ(&EngineContext::current(), &next);
}

// Each process-wide object of the engine, by the name the program reaches it by.
struct Reached {
    const char* name;
    // A function and not a stored pointer, because the address depends on which context is live at
    // the moment of the call. The untyped pointer lets objects of unrelated types go through the
    // same comparison.
    std::function<const void*()> object;
};

// Built once and shared by the loops below, which match entries by index. The lambdas capture
// nothing, so the table holds no address from any context.
const std::vector<Reached>& reachedObjects() {
    static const std::vector<Reached> objects = {
        {"HandshakePacer", [] { return &qorxScripts::socket::HandshakePacer::instance(); }},
        {"PingEventListener", [] { return qorxScripts::managers::PingEventListener::getInstance().get(); }},
        {"SOController's store", [] { return &qorxScripts::managers::SOController::SO_OBJECT_CONFIG(); }},
        {"start-at-login entry", [] { return &qorxScripts::utils::StartAtLogin::LINUX_FILE(); }},
        {"screen time-out hook", [] { return &qorxScripts::managers::ZELQUpdater::screenTimeoutHandler(); }},
        {"list flags", [] { return &ConstantsKorvelVO::IS_LOADED_WITH_ME_AUTH(); }},
        {"endpoints", [] { return &URLDescriptorKRVVO::LOGINURL(); }},
    };
    return objects;
}

TEST_F(EngineContextTest, AFreshPartHasItsOwnObjectsAndWhatWasThereBeforeComesBack) {
    std::vector<const void*> before;
    for (const auto& reached : reachedObjects()) before.push_back(reached.object());
    // Asked through hasInstance(), since getInstance() would make a manager and change the very
    // thing being compared.
    const bool processHadManager = KorvelConnectionManager::hasInstance();
    {
        EngineContext part;
        for (std::size_t i = 0; i < before.size(); ++i) {
            const auto& reached = reachedObjects()[i];
            // Two calls are needed: the first must differ from the outer object, and the second
            // must return the same one again, which rules out an accessor that makes a new object
            // each time.
            const void* inside = reached.object();
            EXPECT_NE(inside, before[i]) << reached.name << " is the process's, not the part's";
            EXPECT_EQ(reached.object(), inside) << reached.name << " is made again on every call";
        }
        // Has to come before getInstance() on the next line, which makes the context's manager.
        EXPECT_FALSE(KorvelConnectionManager::hasInstance());
        auto manager = KorvelConnectionManager::getInstance();
        EXPECT_EQ(qorxScripts::managers::ZELQUpdater::getInstance()->connectionsManager, manager)
            << "the part's updater is made by and for the part's manager";
        // Gives queued file work time to finish while the context is still live.
        platform::fs::FileWorker::instance().waitUntilIdle(5000);
    }
    EXPECT_EQ(KorvelConnectionManager::hasInstance(), processHadManager) << "the part's manager went with it";
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(reachedObjects()[i].object(), before[i]) << reachedObjects()[i].name << " did not come back";
}

TEST_F(EngineContextTest, ValuesChangedWhileRunningStayInThePartAndAFreshOneStartsAtTheStartValues) {
    // A copy of the text, not a reference, so a change that leaked out of the block would show up
    // in the comparison.
    const std::string outerLogin = URLDescriptorKRVVO::LOGINURL();
    {
        EngineContext part;
        // The accessors return references, so these assignments change the live context's own
        // values. Clearing the collection matters as well: the next context must show three
        // entries again.
        ConstantsKorvelVO::IS_LOADED_WITH_ME_AUTH() = true;
        ConstantsKorvelVO::LAST_LOADED_FILELIST_TITLE() = "Office";
        ConstantsKorvelVO::pingFrequencyCollection().clear();
        URLDescriptorKRVVO::LOGINURL() = "https://inner.example/names.nsf?login";
    }
    EXPECT_EQ(URLDescriptorKRVVO::LOGINURL(), outerLogin);
    // A second context tells start values apart from inherited ones: it must take neither the
    // changes made above nor whatever the outer context holds.
    EngineContext next;
    EXPECT_FALSE(ConstantsKorvelVO::IS_LOADED_WITH_ME_AUTH());
    EXPECT_EQ(ConstantsKorvelVO::LAST_LOADED_FILELIST_TITLE(), "");
    EXPECT_EQ(ConstantsKorvelVO::pingFrequencyCollection().size(), 3u);
    EXPECT_EQ(URLDescriptorKRVVO::LOGINURL(), "names.nsf?login");
}

TEST_F(EngineContextTest, APartsSeedMakesTheDrawsRepeatable) {
    std::vector<std::int32_t> first, second;
    // Each pass makes its own context with the same seed and ends it before the next, as two may
    // not live together. Eight draws out of a million values make an accidental match all but
    // impossible.
    for (auto* draws : {&first, &second}) {
        EngineContext part{{.randomSeed = 42}};
        for (int i = 0; i < 8; ++i) draws->push_back(qorxScripts::socket::Randomizer::range(0, 1'000'000));
    }
    EXPECT_EQ(first, second);
}

// A firewall connected when the part goes: its socket is closed (the firewall sees the end), and
// none of its timers, frame hooks or queued turns is left on the loop beneath.
TEST_F(EngineContextTest, ASocketOpenWhenThePartGoesIsClosedAndLeavesNothingOnTheLoop) {
    LoopbackListener firewall;
    ASSERT_NE(firewall.port(), 0);

    // Both counts are taken before the context exists, so whatever is on the loop already is not
    // blamed on the engine.
    const std::size_t tasksBefore = loop().scheduledTaskCount();
    const std::size_t wakersBefore = loop().wakerCount();
    // Held outside the block so that the socket can still be questioned after the context and its
    // manager are gone.
    std::shared_ptr<qorxScripts::socket::KorvelSocket> socket;
    int peer = -1;
    {
        EngineContext part;
        auto manager = KorvelConnectionManager::getInstance();
        auto record = std::make_shared<shared::qorxScripts::valueObjects::ConnectionVO>();
        record->hostIP = "127.0.0.1";
        record->hostPort = firewall.port();
        record->userName = "alice";
        record->userPass = platform::runtime::Secret("pw");
        manager->connectionAC()->add(record);
        manager->connectNewFirewallItem(record);
        socket = std::dynamic_pointer_cast<qorxScripts::socket::KorvelSocket>(record->authClass);
        ASSERT_TRUE(socket);
        ASSERT_TRUE(pumpUntil([&] {
            // Accepts one connection only: once peer holds a descriptor, later polls leave it
            // alone.
            if (peer < 0) peer = firewall.acceptWaiting();
            return peer >= 0;
        })) << "the firewall's connection never arrived";
        ASSERT_TRUE(socket->isOpen());
        platform::fs::FileWorker::instance().waitUntilIdle(5000);
    }
    EXPECT_FALSE(socket->isOpen()) << "the socket outlived the part that made it";
    // The test's last reference goes before the counts, so that a socket kept alive here cannot
    // hold a timer or a hook on the loop.
    socket.reset();
    EXPECT_EQ(loop().scheduledTaskCount(), tasksBefore) << "a timer or delay of the engine is left";
    EXPECT_EQ(loop().wakerCount(), wakersBefore) << "a frame hook of the engine is left";
    char byte = 0;
    // recv returns 0 at the orderly end of the stream. Bytes the engine sent earlier are read
    // first, one per poll, and each gives 1, so the wait goes on until they are used up.
    ASSERT_TRUE(pumpUntil([&] { return ::recv(peer, &byte, 1, 0) == 0; }, 2000))
        << "the firewall's end of the connection never saw it close";
    ::close(peer);
    // Runs the loop a little longer with the context gone, so that a leftover callback would fire
    // within this test.
    advance(50);
}

}  // namespace
}  // namespace korvel::testing
