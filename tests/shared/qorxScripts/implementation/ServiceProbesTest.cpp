// The port probes, the service status checker and the interface provider against TCP ports on
// loopback; the checker's passes and the probes' time-outs run on the virtual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/sys/Clipboard.hpp"
#include "shared/qorxScripts/FrameworkFixture.hpp"
#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/controllers/KorvelInterfaceProvider.hpp"
#include "shared/qorxScripts/implementation/PortListener.hpp"
#include "shared/qorxScripts/implementation/ServiceStatusCheckerImp.hpp"
#include "shared/qorxScripts/utils/SimpleSocket.hpp"

namespace shared::qorxScripts::implementation {
namespace {

using korvel::testing::PortListener;
using korvel::testing::pumpUntil;
using valueObjects::KRVServiceVO;

// Tests wait for socket answers with pumpUntil, as these arrive in their own time, and move the
// timers with advance.
class ServiceProbesTest : public korvel::testing::VirtualTimeTest {
protected:
    // The expected address is the second one the checker tries, on the same port, when the host
    // does not answer.
    static valueObjects::KRVServiceVOPtr service(const std::string& host, int port, const std::string& expected,
                                                 const std::string& description = "svc") {
        auto s = std::make_shared<KRVServiceVO>();
        s->hostIP = host;
        s->hostPort = port;
        s->expectedIP = expected;
        s->setDescription(description);
        return s;
    }
    korvel::testing::TraceLines traces;
};

TEST_F(ServiceProbesTest, AProbeReportsOncePerCheckAndCanBeReAimed) {
    PortListener open;
    // Taken while the open listener still holds its port, so the two numbers differ.
    const int closed = PortListener::closedPort();
    std::vector<std::string> reports;
    // The callback refers to the probe inside the probe's own initialiser. This works because
    // nothing is reported before check is called.
    utils::SimpleSocket probe("127.0.0.1", open.port(),
                              [&](bool ok, const std::string& address, utils::SimpleSocket& p) {
                                  reports.push_back((ok ? "ok " : "no ") + address);
                                  EXPECT_EQ(&p, &probe) << "the probe itself comes with the report";
                              });
    EXPECT_EQ(probe.timeout(), 2000) << "no time-out given: 2000 ms";
    probe.check();
    ASSERT_TRUE(pumpUntil([&] { return reports.size() == 1; }));
    // Each report is awaited before the probe is aimed again, so the reports stand in the order of
    // the checks. The address and port given here replace those from the constructor.
    probe.check(std::string("127.0.0.1"), closed);
    ASSERT_TRUE(pumpUntil([&] { return reports.size() == 2; }));
    // Only the address is given, so the port of the previous check is used again. That is why the
    // third report names the closed port and not the open one.
    probe.check(std::string("127.0.0.3"));
    ASSERT_TRUE(pumpUntil([&] { return reports.size() == 3; }));
    EXPECT_EQ(reports, (std::vector<std::string>{"ok 127.0.0.1:" + std::to_string(open.port()),
                                                 "no 127.0.0.1:" + std::to_string(closed),
                                                 "no 127.0.0.3:" + std::to_string(closed)}))
        << "a new address with port 0 keeps the port";
    // This check would succeed if left alone. Disposing at once and then running 20 frames gives a
    // late answer time to turn up, so the unchanged count means it was dropped.
    probe.check(std::string("127.0.0.1"), open.port());
    probe.dispose();
    korvel::testing::pumpFrames(20);
    EXPECT_EQ(reports.size(), 3u) << "a disposed probe reports nothing";
    // A second dispose must do no harm, as owners may call it more than once.
    probe.dispose();
}

TEST_F(ServiceProbesTest, TheCheckerFallsBackOnceAndCountsTheReachableServices) {
    PortListener open("127.0.0.1");
    const int closed = PortListener::closedPort();
    auto direct = service("127.0.0.1", open.port(), "127.0.0.9", "direct");
    auto fallback = service("127.0.0.2", open.port(), "127.0.0.1", "fallback");
    auto unreachable = service("127.0.0.1", closed, "127.0.0.1", "same address twice");
    auto list = std::make_shared<ServiceStatusCheckerImp::Services>(
        std::vector<valueObjects::KRVServiceVOPtr>{direct, fallback, unreachable});
    auto checker = std::make_shared<ServiceStatusCheckerImp>();
    std::vector<int> counts;
    checker->updateServiceCount([&](int n) { counts.push_back(n); });
    checker->start(list);
    // A service has settled when it is no longer connecting, whether it was reached or not. start
    // must mark the services as connecting, or this would be true before any probe had answered.
    const auto settled = [&] {
        return !direct->isConnecting() && !fallback->isConnecting() && !unreachable->isConnecting();
    };
    ASSERT_TRUE(pumpUntil(settled)) << "every service settles, also one whose expected address is its host";
    EXPECT_TRUE(direct->isConnected());
    EXPECT_TRUE(fallback->isConnected()) << "reached at its expected address";
    EXPECT_FALSE(unreachable->isConnected());
    EXPECT_EQ(checker->connectedConnection, 2);
    // Only the last count is checked, because those before it depend on the order in which the
    // probes answer.
    EXPECT_EQ(counts.back(), 2);

    open.accept();
    // Takes the first pass's connections off the queue, so the total can serve as a base. Two
    // services are reachable, so the next pass has fully arrived at before + 2.
    const std::size_t before = open.accept();
    // No list is given, so the checker goes through the one it already holds.
    checker->start(nullptr);
    ASSERT_TRUE(pumpUntil([&] { return settled() && open.accept() >= before + 2; }));
    // Connections are kept in the order they were accepted, so 0 and 1 belong to the first pass.
    ASSERT_TRUE(pumpUntil([&] { return open.closedByClient(0) && open.closedByClient(1); }))
        << "a new pass disposes the old probes and closes their connections";
    // Two services reached in two passes would give 4 if start did not begin the count again.
    EXPECT_EQ(checker->connectedConnection, 2) << "a service is counted once";

    const std::size_t beforePass = open.accept();
    // The interval is 30 seconds: nothing happens after 29000 ms, and the further 1000 ms starts
    // the pass.
    advance(29000);
    korvel::testing::pumpFrames(5);
    EXPECT_EQ(open.accept(), beforePass) << "no pass before the interval";
    advance(1000);
    ASSERT_TRUE(pumpUntil([&] { return open.accept() >= beforePass + 2 && settled(); })) << "the repeating pass";
    EXPECT_EQ(checker->connectedConnection, 2);

    const std::string table = checker->servicesTable();
    // The + 1 keeps the line break, so the whole first line is compared. In the row below, the
    // lookup column reads N/A because the service was given no lookup address.
    EXPECT_EQ(table.substr(0, table.find('\n') + 1),
              "STATE\tHOST\t\t\t\tPORT\tEXPECTED IP\t\tLOOKUP IP\t\tDESCRIPTION\t\t\t\n");
    EXPECT_NE(table.find("true\t127.0.0.1\t\t" + std::to_string(open.port()) + "\t127.0.0.9\tN/A\tdirect\t\n"),
              std::string::npos);
    checker->copyServicesIntoClipboard();
    EXPECT_EQ(platform::sys::Clipboard::generalClipboard()->getData(platform::sys::ClipboardFormat::Text), table);

    // Disposing resets the checker's own count but leaves the service records alone, as they
    // belong to the list's owner.
    checker->dispose();
    EXPECT_EQ(checker->connectedConnection, 0);
    EXPECT_TRUE(direct->isConnected()) << "the records keep their flags";
    checker->dispose();
    // Two full intervals, so a timer that was still running would have started another pass.
    advance(60000);
    EXPECT_FALSE(direct->isConnecting()) << "no more passes";
}

TEST_F(ServiceProbesTest, ASingleServiceWorksWithoutAProbeTable) {
    PortListener open;
    auto checker = std::make_shared<ServiceStatusCheckerImp>();
    int updates = 0;
    checker->addEventListener(ServiceStatusCheckerImp::EVENT_SERVICES_COLLECTION_UPDATED,
                              [&](platform::runtime::Event&) { ++updates; });
    // Disposed before its first start, so the checker begins without probes. The listener added
    // above is still told about the new list, so dispose does not remove listeners.
    checker->dispose();
    auto single = service("127.0.0.1", open.port(), "127.0.0.1");
    checker->startSingle(single);
    EXPECT_EQ(updates, 1);
    ASSERT_TRUE(pumpUntil([&] { return single->isConnected(); }));
    EXPECT_EQ(checker->servicesAC->length(), 1u);
    // Refreshing with an empty list drops the probe of the single service and takes the count from
    // 1 back to 0.
    checker->refresh(std::make_shared<ServiceStatusCheckerImp::Services>());
    EXPECT_EQ(checker->connectedConnection, 0) << "refresh starts counting again";
    EXPECT_EQ(checker->probeCount(), 0u);
}

// Stands in for the bridge and notes which services were to be looked up. It resolves nothing, and
// a service without a description is noted as an empty text.
class RecordingBridge : public interfaces::ISharedKorvelBridge {
public:
    std::shared_ptr<interfaces::IKorvelSocketListener> korvelSocketListener() override { return nullptr; }
    std::shared_ptr<interfaces::IKorvelConnectionRetriever> korvelConnectionRetriever() override { return nullptr; }
    void getDNSResolver(const valueObjects::KRVServiceVOPtr& s) override {
        looked.push_back(s->description().value_or(""));
    }
    void connect(const std::vector<valueObjects::ConnectionVOPtr>&,
                 const std::shared_ptr<interfaces::IKorvelSocketListener>&, FirewallDictionary*) override {}
    void disconnect(const std::vector<valueObjects::ConnectionVOPtr>&) override {}
    std::vector<std::string> looked;
};

TEST_F(ServiceProbesTest, TheProviderHandsOutSettingsAndOwnsTheCheckerOnDemand) {
    SharedContext part;
    auto provider = controllers::KorvelInterfaceProvider::getInstance();
    // Rounding would turn 29.97 into 30, so this rate tells truncation from rounding.
    loop().setFrameRate(29.97);
    const auto a = controllers::KorvelInterfaceProvider::getDefaultKorvelSettings();
    const auto b = controllers::KorvelInterfaceProvider::getDefaultKorvelSettings();
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.get("networkSettings").get("frameSkipConnected"), platform::runtime::Value(29))
        << "the frame rate, truncated";
    EXPECT_EQ(a.get("networkSettings").get("pingTimeout"), platform::runtime::Value(5000));
    loop().setFrameRate(30);

    auto manager = std::make_shared<korvel::testing::RecordingConnectionManager>();
    // The manager and the bridge are put in place before retrieveDNAs, which uses both.
    provider->korvelConnectionManager = manager;
    auto bridge = std::make_shared<RecordingBridge>();
    provider->sharedKRVBridge = bridge;
    PortListener open;
    auto first = std::make_shared<ServiceStatusCheckerImp::Services>(
        std::vector<valueObjects::KRVServiceVOPtr>{service("127.0.0.1", open.port(), "127.0.0.1", "mail")});
    // The lookups are asked for before this call returns, so they are checked at once. The port
    // check it also starts needs the wait below.
    provider->retrieveDNAs(first);
    EXPECT_TRUE(provider->isServicesAttempted);
    EXPECT_EQ(bridge->looked, std::vector<std::string>{"mail"});
    ASSERT_TRUE(pumpUntil([&] { return manager->count == 1; })) << "the reachable count reaches the connection manager";
    auto checker = provider->serviceChecker();
    // A checker already exists, so the list passed here is not taken over.
    provider->startServicesStatusCheck(std::make_shared<ServiceStatusCheckerImp::Services>());
    EXPECT_EQ(provider->serviceChecker(), checker) << "the same checker, started again on its own list";
    EXPECT_EQ(checker->servicesAC, first);

    // Drops the checker, clears the attempted flag and disposes the manager. A second call reaches
    // the manager again, so the manager has to accept repeated disposal.
    provider->dispose();
    EXPECT_EQ(provider->serviceChecker(), nullptr);
    EXPECT_EQ(manager->disposed, 1);
    EXPECT_FALSE(provider->isServicesAttempted);
    provider->dispose();
    EXPECT_EQ(manager->disposed, 2) << "twice is harmless";
}

}  // namespace
}  // namespace shared::qorxScripts::implementation
