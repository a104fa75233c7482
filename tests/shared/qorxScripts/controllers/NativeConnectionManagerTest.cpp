// Opening a machine behind a firewall: the port checks against loopback ports, the firewall side
// through fakes of the bridge, the socket listener and the firewall-list retriever.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shared/qorxScripts/FrameworkFixture.hpp"
#include "shared/qorxScripts/controllers/NativeConnectionManager.hpp"
#include "shared/qorxScripts/events/KorvelSocketListenerEvent.hpp"
#include "shared/qorxScripts/implementation/PortListener.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"

namespace shared::qorxScripts::controllers {
namespace {

using events::KorvelSocketListenerEvent;
using korvel::testing::PortListener;
using korvel::testing::pumpUntil;
using platform::runtime::Value;
using valueObjects::ConnectionVO;
using valueObjects::ConstantsCoreVO;

class FakeListener : public interfaces::IKorvelSocketListener {
public:
    void startListen(const std::shared_ptr<platform::runtime::Object>&) override {}
    void raise(const std::string& type) { dispatchEvent(std::make_shared<platform::runtime::Event>(type)); }
};

class FakeRetriever : public interfaces::IKorvelConnectionRetriever {
public:
    void retrieve(const std::string& url, std::function<void()> success,
                  std::function<void(const std::string&)> error) override {
        urls.push_back(url);
        onSuccess = std::move(success);
        onError = std::move(error);
    }
    void setNativeConnectionDictionaryUpdateFunction(
        std::function<void(const valueObjects::ConnectionVOPtr&)> f) override {
        update = std::move(f);
    }
    void deliver(const std::vector<valueObjects::ConnectionVOPtr>& records) {
        for (const auto& r : records) update(r);
        update = nullptr;
        onSuccess();
    }
    std::vector<std::string> urls;
    std::function<void()> onSuccess;
    std::function<void(const std::string&)> onError;
    std::function<void(const valueObjects::ConnectionVOPtr&)> update;
};

class FakeBridge : public interfaces::ISharedKorvelBridge {
public:
    std::shared_ptr<interfaces::IKorvelSocketListener> korvelSocketListener() override { return listener; }
    std::shared_ptr<interfaces::IKorvelConnectionRetriever> korvelConnectionRetriever() override { return retriever; }
    void getDNSResolver(const valueObjects::KRVServiceVOPtr&) override {}
    void connect(const std::vector<valueObjects::ConnectionVOPtr>& items,
                 const std::shared_ptr<interfaces::IKorvelSocketListener>&, FirewallDictionary* dictionary) override {
        for (const auto& c : items) connected.push_back(c->hostIP.value_or("") + (dictionary ? " +dict" : ""));
    }
    void disconnect(const std::vector<valueObjects::ConnectionVOPtr>& items) override {
        for (const auto& c : items) disconnected.push_back(c->hostIP.value_or(""));
    }
    std::shared_ptr<FakeListener> listener = std::make_shared<FakeListener>();
    std::shared_ptr<FakeRetriever> retriever = std::make_shared<FakeRetriever>();
    std::vector<std::string> connected, disconnected;
};

class NativeConnectionManagerTest : public korvel::testing::VirtualTimeTest {
protected:
    void SetUp() override {
        VirtualTimeTest::SetUp();
        part_.emplace();
        GenericCoreControls::setBusyOverlayHost(overlays);
        KorvelInterfaceProvider::getInstance()->sharedKRVBridge = bridge;
        valueObjects::URLDescriptorVO::KORVEL_CONFIG() = "https://service.example/own-list";
        manager = NativeConnectionManager::getInstance();
    }
    void TearDown() override {
        part_.reset();
        VirtualTimeTest::TearDown();
    }
    std::optional<SharedContext> part_;
    static valueObjects::ConnectionVOPtr firewall(const std::string& unid, const std::string& password = "fw-pw") {
        auto c = std::make_shared<ConnectionVO>();
        c->unid = unid;
        c->hostIP = "127.0.0.5";
        c->hostPort = 443;
        c->userName = "alice";
        c->userPass = platform::runtime::Secret(password);
        return c;
    }
    void open(int port, Value item, const std::string& runAs = NativeConnectionManager::RUN_AS_NATIVE) {
        manager->connect(
            "127.0.0.1", port, std::move(item), [this] { ++opened; }, runAs);
    }
    std::string overlayShown() const { return overlays->journal().empty() ? "" : overlays->journal().back(); }

    std::shared_ptr<HeadlessBusyOverlayHost> overlays = std::make_shared<HeadlessBusyOverlayHost>();
    std::shared_ptr<FakeBridge> bridge = std::make_shared<FakeBridge>();
    std::shared_ptr<NativeConnectionManager> manager;
    korvel::testing::Alerts alerts;
    korvel::testing::TraceLines traces;
    int opened = 0;
};

TEST_F(NativeConnectionManagerTest, AnOpenPortRunsTheOpenOperationAtOnce) {
    PortListener target;
    open(target.port(), Value::map({{"itemFirewallID", "fw1"}}));
    EXPECT_EQ(overlayShown(), "show 'Checking Connection To 127.0.0.1:" + std::to_string(target.port()) + "'");
    ASSERT_TRUE(pumpUntil([&] { return opened == 1; }));
    EXPECT_TRUE(bridge->retriever->urls.empty()) << "no firewall work";
    EXPECT_EQ(GenericCoreControls::busyState(), nullptr);
}

TEST_F(NativeConnectionManagerTest, AClosedPortLoadsTheFirewallListOnceAndLooksTheFirewallUp) {
    const int port = PortListener::closedPort();
    open(port, Value::map({{"itemFirewallID", "elsewhere"}}));
    ASSERT_TRUE(pumpUntil([&] { return !bridge->retriever->urls.empty(); }));
    EXPECT_EQ(bridge->retriever->urls, std::vector<std::string>{"https://service.example/own-list"});
    EXPECT_EQ(overlayShown(), "show 'Loading firewall data'");
    bridge->retriever->deliver({firewall("fw1")});
    EXPECT_EQ(ConstantsCoreVO::KORVEL_DATA_DICT()->count("fw1"), 1u);
    EXPECT_EQ(alerts.take(),
              std::vector<std::string>{"Error!: Ferrowyn could not connect to the target machine: 127.0.0.1:" +
                                       std::to_string(port) + ". Unable to lookup firewall credentials"});
    alerts.answer(1);

    open(port, Value::map({{"itemFirewallID", "fw1"}}));
    ASSERT_TRUE(pumpUntil([&] { return !bridge->connected.empty(); }));
    EXPECT_EQ(bridge->retriever->urls.size(), 1u) << "the list is not asked for again";
    EXPECT_EQ(bridge->connected, std::vector<std::string>{"127.0.0.5 +dict"});
    EXPECT_EQ(overlayShown(), "show 'Authenticating firewall'");
    bridge->listener->raise(KorvelSocketListenerEvent::EVENT_FIREWALL_REFUSED);
    EXPECT_EQ(alerts.take(),
              std::vector<std::string>{"Error!: Ferrowyn could not connect to the target machine: 127.0.0.1:" +
                                       std::to_string(port) + ". Host refused firewall credential."});
    EXPECT_EQ(GenericCoreControls::busyState(), nullptr);
    ASSERT_TRUE(alerts.answer(0));
    EXPECT_EQ(opened, 1) << "Connect Anyway opens the machine";
}

TEST_F(NativeConnectionManagerTest, AnAuthorisedFirewallLeadsToTheSecondCheck) {
    ConstantsCoreVO::KORVEL_DATA_DICT() = std::make_shared<interfaces::ISharedKorvelBridge::FirewallDictionary>();
    (*ConstantsCoreVO::KORVEL_DATA_DICT())["fw1"] = firewall("fw1");
    const int port = PortListener::closedPort();
    open(port, Value::map({{"itemFirewallID", "fw1"}}));
    ASSERT_TRUE(pumpUntil([&] { return !bridge->connected.empty(); }));
    PortListener nowOpen("127.0.0.1", port);
    bridge->listener->raise(KorvelSocketListenerEvent::EVENT_FIREWALL_CONNECTED);
    ASSERT_TRUE(pumpUntil([&] { return opened == 1; })) << "the firewall opened the port";
    bridge->listener->raise(KorvelSocketListenerEvent::EVENT_FIREWALL_REFUSED);
    EXPECT_TRUE(alerts.shown().empty()) << "the listeners went with the first answer";
}

TEST_F(NativeConnectionManagerTest, MissingCredentialsAndASecondFailureGiveOneAlert) {
    const int port = PortListener::closedPort();
    const auto item = Value::map({{"itemFirewallAddress", "127.0.0.6"},
                                  {"itemFirewallPort", 443},
                                  {"itemFirewallUsername", "alice"},
                                  {"itemFirewallPassword", ""}});
    open(port, item, NativeConnectionManager::RUN_AS_VELMORA);
    ASSERT_TRUE(pumpUntil([&] { return !alerts.shown().empty(); }));
    EXPECT_NE(alerts.shown().back().find(". Missing firewall credentials!"), std::string::npos);
    EXPECT_EQ(ConstantsCoreVO::KORVEL_DATA_DICT()->count("127.0.0.6"), 1u) << "kept for the next opening";
    open(port, item, NativeConnectionManager::RUN_AS_VELMORA);
    korvel::testing::pumpFrames(30);
    EXPECT_EQ(alerts.shown().size(), 1u) << "one alert at a time";
    alerts.answer(1);
    EXPECT_EQ(opened, 0) << "Done opens nothing";
}

TEST_F(NativeConnectionManagerTest, TheCheckersButtonsSkipOrCancel) {
    std::vector<std::string> results;
    utils::ConnectionChecker checker({[](const std::string& m, auto skip, auto cancel) {
                                          GenericCoreControls::showConnectionCheckBusy(true, m, skip, cancel);
                                      },
                                      [] { GenericCoreControls::showApplicationBusy(false); }});
    const auto record = [&](bool ok, const std::string& ipPort, std::optional<bool>, std::optional<bool> cancelled) {
        results.push_back(std::string(ok ? "ok " : "no ") + ipPort + (cancelled.value_or(false) ? " cancelled" : ""));
    };
    EXPECT_EQ(checker.timeoutCheck, 10000);
    checker.checkConnection("192.0.2.1", 9, record);
    ASSERT_TRUE(overlays->current()->pressSkip());
    checker.checkConnection("192.0.2.1", 9, record);
    ASSERT_TRUE(overlays->current()->pressCancel());
    korvel::testing::pumpFrames(10);
    EXPECT_EQ(results, (std::vector<std::string>{"no 192.0.2.1:9", "no  cancelled"}));
    EXPECT_EQ(GenericCoreControls::busyState(), nullptr);
}

}  // namespace
}  // namespace shared::qorxScripts::controllers
