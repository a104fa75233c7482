// The product bridge: screens made fresh at every read, and the firewall operations on the
// records (which records connect or disconnect, the listener's moment, the refresh), with the
// name lookup off the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/ui/controls/LayoutGroup.hpp"
#include "qorxScripts/implementation/SharedKorvelBridgeImp.hpp"
#include "qorxScripts/managers/EngineFixture.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsSharedQorx.hpp"
#include "shared/qorxScripts/valueObjects/ViewTypes.hpp"
#include "support/net/PumpUntil.hpp"

namespace qorxScripts::implementation {
namespace {

namespace vo = shared::qorxScripts::valueObjects;
using platform::runtime::Object;

// Counts the sockets it was started on, and when (how many sockets the manager had by then).
class RecordingListener : public shared::qorxScripts::interfaces::IKorvelSocketListener {
public:
    void startListen(const std::shared_ptr<Object>& socket) override {
        // The flag is sampled inside the call, so it shows on which side of the connect the
        // listener was started. Without a record it is false, whatever the socket is doing.
        sockets.push_back(socket);
        connectingAtStart.push_back(record && record->isConnecting());
    }
    std::vector<std::shared_ptr<Object>> sockets;
    std::vector<bool> connectingAtStart;
    // Must be set before the connect under test, as startListen reads it during that call.
    vo::ConnectionVOPtr record;
};

// Runs the bridge on screen factories that return plain layout groups and keep what they were
// handed. The factory table is shared by all bridges and outlives a test, so SetUp assigns every
// factory again, which also brings back one that a test has emptied.
class SharedKorvelBridgeImpTest : public korvel::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Whether the list tab can be closed depends on this shared value, and one test changes
        // it, so each test starts from the product's own type.
        vo::ConstantsSharedQorx::viewType() = vo::ViewTypes::KORVEL;
        auto& screens = SharedKorvelBridgeImp::screens();
        screens.firewallLists = [] { return std::make_shared<platform::ui::LayoutGroup>(); };
        screens.manualConnection = [] { return std::make_shared<platform::ui::LayoutGroup>(); };
        screens.loadList = [] { return std::make_shared<platform::ui::LayoutGroup>(); };
        // Keeping the shared pointer holds every login manager alive, so two different addresses
        // really mean two objects and not one freed and made again.
        screens.authentication = [this](const std::shared_ptr<shared::qorxScripts::controllers::LoginManager>& m) {
            loginManagers.push_back(m);
            return std::make_shared<platform::ui::LayoutGroup>();
        };
        screens.multiStart = [this](SharedKorvelBridgeImp::View a, SharedKorvelBridgeImp::View m,
                                    SharedKorvelBridgeImp::View l) {
            sections.push_back({a, m, l});
            return std::make_shared<platform::ui::LayoutGroup>();
        };
        bridge = std::make_shared<SharedKorvelBridgeImp>();
    }
    // The bridge goes first, while the engine it works on is still up.
    void TearDown() override {
        bridge.reset();
        EngineTest::TearDown();
    }
    // The unid is derived from the host, so a test can work out the dictionary key. The host is
    // not checked here, which lets a test pass a malformed one.
    vo::ConnectionVOPtr record(const std::string& host) {
        auto r = std::make_shared<vo::ConnectionVO>();
        r->hostIP = host;
        r->hostPort = 9;
        r->userName = "alice";
        r->unid = "unid-" + host;
        return r;
    }

    std::shared_ptr<SharedKorvelBridgeImp> bridge;
    std::vector<std::shared_ptr<shared::qorxScripts::controllers::LoginManager>> loginManagers;
    std::vector<std::vector<SharedKorvelBridgeImp::View>> sections;
};

TEST_F(SharedKorvelBridgeImpTest, EveryScreenReadMakesANewScreenWithItsDescriptor) {
    struct Row {
        const char* story;
        // A pointer to member lets one loop run the same checks over four different getters.
        SharedKorvelBridgeImp::ViewDescriptor (SharedKorvelBridgeImp::*read)();
        const char* title;
        const std::string& viewID;
        bool closeable;
    };
    const std::vector<Row> rows{
        {"firewall list", &SharedKorvelBridgeImp::firewallsViewNavigatorView, "Firewalls /Home",
         SharedKorvelBridgeImp::FIREWALL_LISTS_VIEW_ID, false},
        {"manual connection", &SharedKorvelBridgeImp::manualConnectionNavigatorView, "Manual Connection",
         SharedKorvelBridgeImp::MANUAL_CONNECTION_VIEW_ID, true},
        {"login", &SharedKorvelBridgeImp::authenticationNavigatorView, "Login",
         SharedKorvelBridgeImp::AUTHENTICATION_VIEW_ID, true},
        {"load list", &SharedKorvelBridgeImp::loadListNavigatorView, "Load List",
         SharedKorvelBridgeImp::LOAD_LIST_VIEW_ID, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.story);
        auto first = ((*bridge).*row.read)();
        // The first view is still held at this point, so the second cannot reuse its address and
        // the inequality below is meaningful.
        auto second = ((*bridge).*row.read)();
        ASSERT_TRUE(first && second);
        EXPECT_NE(first, second);
        ASSERT_TRUE(first->viewWithDisplayObject);
        EXPECT_NE(first->viewWithDisplayObject, second->viewWithDisplayObject) << "nothing is cached";
        EXPECT_EQ(first->viewTitle, row.title);
        EXPECT_EQ(first->viewID(), row.viewID);
        EXPECT_EQ(first->isNativeTabCloseable(), row.closeable) << "only the product's list tab stays open";
    }
    // Only the login row reaches the authentication factory, and the loop reads each row twice,
    // hence two managers.
    ASSERT_EQ(loginManagers.size(), 2u);
    EXPECT_NE(loginManagers[0], loginManagers[1]) << "each login form has a login manager of its own";

    // The same bridge now answers differently from the first row, so the type is looked up when
    // the screen is read and not fixed when the bridge is made.
    vo::ConstantsSharedQorx::viewType() = "Other";
    EXPECT_TRUE(bridge->firewallsViewNavigatorView()->isNativeTabCloseable()) << "another product's list tab closes";
}

TEST_F(SharedKorvelBridgeImpTest, TheStartScreenIsMadeAroundThreeNewSections) {
    auto first = bridge->wrapperKorvelMultiStartView();
    auto second = bridge->wrapperKorvelMultiStartView();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    // Checked before indexing: one entry of three sections is recorded per start screen.
    ASSERT_EQ(sections.size(), 2u);
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(sections[0][i]);
        EXPECT_NE(sections[0][i], sections[1][i]) << "section " << i << " is new in each start screen";
    }
    // An emptied factory has to give a null view, not a call through an empty function.
    SharedKorvelBridgeImp::screens().multiStart = {};
    EXPECT_FALSE(bridge->wrapperKorvelMultiStartView()) << "no start screen without its factory";
}

TEST_F(SharedKorvelBridgeImpTest, DisconnectStopsOnlyConnectedAndConnectingRecords) {
    auto connecting = manager->connectNewFirewallItem(record("127.0.0.21"));
    auto connected = manager->connectNewFirewallItem(record("127.0.0.22"));
    ASSERT_TRUE(connecting && connected);
    // Set by hand, as no firewall answers here; the other record stays connecting, so one
    // disconnect call meets all three states.
    connected->setIsConnected(true);
    auto idle = record("127.0.0.23");
    bridge->disconnect({connected, connecting, idle});
    EXPECT_TRUE(connected->isDisconnectedManually());
    EXPECT_TRUE(connecting->isDisconnectedManually());
    EXPECT_FALSE(idle->isDisconnectedManually()) << "an idle record is left alone";
}

TEST_F(SharedKorvelBridgeImpTest, ConnectReusesAnIdleSocketAndStartsNewOnesForTheRest) {
    auto listener = std::make_shared<RecordingListener>();
    SharedKorvelBridgeImp::FirewallDictionary dictionary;

    auto fresh = record("127.0.0.31");
    listener->record = fresh;
    bridge->connect({fresh}, listener, &dictionary);
    ASSERT_TRUE(fresh->authClass) << "a record without a socket gets one";
    // A missing key makes at() throw, which fails the test as well.
    EXPECT_EQ(dictionary.at("unid-127.0.0.31"), fresh) << "and is kept under its unid";
    ASSERT_EQ(listener->sockets.size(), 1u);
    EXPECT_EQ(listener->sockets[0], fresh->authClass);
    EXPECT_TRUE(listener->connectingAtStart[0]) << "the listener follows a new socket once it authenticates";

    bridge->connect({fresh}, listener, &dictionary);
    EXPECT_EQ(listener->sockets.size(), 1u) << "a connecting record is left alone";

    // Kept to compare identity later: disconnect ends the attempt but leaves the socket on the
    // record, and the next connect takes it up again.
    const auto socket = fresh->authClass;
    bridge->disconnect({fresh});
    ASSERT_FALSE(fresh->isConnecting());
    // The order is reversed for a socket that is reused: the listener sees the record idle, and
    // only afterwards is it connecting. The null dictionary shows that a reconnect needs none.
    bridge->connect({fresh}, listener, nullptr);
    EXPECT_EQ(fresh->authClass, socket) << "an idle record reconnects on its own socket";
    ASSERT_EQ(listener->sockets.size(), 2u);
    EXPECT_FALSE(listener->connectingAtStart[1]) << "the listener is started before the reconnect";
    EXPECT_TRUE(fresh->isConnecting());

    auto bad = record("not-an-address");
    bridge->connect({bad}, nullptr, nullptr);
    EXPECT_FALSE(bad->authClass) << "no listener and a refused host: nothing is started";
}

TEST_F(SharedKorvelBridgeImpTest, RefreshSendsConnectedRecordsBackToConnecting) {
    auto collection = std::make_shared<qorxScripts::valueObjects::ConnectionCollection>();
    // The refresh takes its records from the manager's collection, so the collection has to be in
    // place before the call.
    manager->setConnectionAC(collection);
    auto connected = record("127.0.0.41");
    auto idle = record("127.0.0.42");
    collection->add(connected);
    collection->add(idle);
    connected->setIsConnected(true);
    std::vector<std::string> changes;
    // Added after the record was marked connected, so that change is not logged. Each later update
    // logs the state at that moment: dropping the connection gives "idle", starting again gives
    // "connecting".
    connected->addEventListener(vo::ConnectionVO::EVENT_PROPERTY_UPDATED, [&](platform::runtime::Event&) {
        changes.push_back(connected->isConnected() ? "connected" : connected->isConnecting() ? "connecting" : "idle");
    });
    idle->addEventListener(vo::ConnectionVO::EVENT_PROPERTY_UPDATED,
                           [&](platform::runtime::Event&) { changes.push_back("the idle record changed"); });
    bridge->refreshAll();
    // Comparing the whole list also catches a swapped order, a repeated event or one from the idle
    // record.
    EXPECT_EQ(changes, (std::vector<std::string>{"idle", "connecting"}))
        << "the connected record is first let go, then shown connecting; the idle one is left alone";
}

TEST_F(SharedKorvelBridgeImpTest, NameLookupRunsOffTheMainThreadAndSetsItsResultOnTheLoop) {
    struct Row {
        const char* story;
        std::optional<std::string> name;
        bool throws;
        std::string expected;
    };
    const std::vector<Row> rows{
        {"found", "mail.example.com", false, "mail.example.com"},
        {"not found", std::nullopt, false, "N/A"},
        {"the resolver fails", std::nullopt, true, "N/A"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.story);
        std::atomic<bool> ran{false};
        // Starts true so that a resolver that never ran cannot pass. The worker writes it before
        // ran, so once the main thread sees ran set, this value is final.
        std::atomic<bool> wrongPlace{true};
        const auto main = std::this_thread::get_id();
        // The name and the throw flag are copied into the resolver because the worker may still
        // use them after setting ran; the two atomics captured by reference are not touched after
        // that.
        SharedKorvelBridgeImp::resolver() = [&ran, &wrongPlace, main, name = row.name, throws = row.throws](
                                                const std::string& host) -> std::optional<std::string> {
            wrongPlace = std::this_thread::get_id() == main || host != "203.0.113.7";
            ran = true;
            // Thrown on the worker, where an exception that escaped would end the process; it has
            // to come out as "N/A" like a name not found.
            if (throws) throw std::runtime_error("resolver down");
            return name;
        };
        auto service = std::make_shared<vo::KRVServiceVO>();
        service->hostIP = "203.0.113.7";
        bridge->getDNSResolver(service);
        // Holds even if the worker has already finished, because no frame has been pumped since
        // the request.
        EXPECT_EQ(service->lookupIP(), "N/A") << "nothing is set before the main loop takes the result";
        ASSERT_TRUE(korvel::testing::pumpUntil([&] { return ran.load(); }));
        EXPECT_FALSE(wrongPlace) << "the service's host is looked up, and never on the main thread: it may block";
        if (row.name) {
            EXPECT_TRUE(korvel::testing::pumpUntil([&] { return service->lookupIP() == row.expected; }));
        } else {
            // Here the expected "N/A" equals the starting value, so waiting for it would succeed
            // at once. A few frames give a wrong result time to arrive before the final check.
            korvel::testing::pumpFrames(5);
        }
        EXPECT_EQ(service->lookupIP(), row.expected);
    }
}

}  // namespace
}  // namespace qorxScripts::implementation
