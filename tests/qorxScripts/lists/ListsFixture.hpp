#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "platform/fs/File.hpp"
#include "platform/fs/FileWorker.hpp"
#include "platform/fs/SharedObject.hpp"
#include "qorxScripts/managers/KorvelConnectionManager.hpp"
#include "qorxScripts/managers/SOController.hpp"
#include "qorxScripts/managers/ZELQUpdater.hpp"
#include "qorxScripts/socket/HandshakePacer.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"
#include "qorxScripts/valueObjects/URLDescriptorKRVVO.hpp"
#include "shared/qorxScripts/FrameworkFixture.hpp"
#include "shared/qorxScripts/events/ApplicationEvent.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "support/EngineParts.hpp"
#include "support/TempDir.hpp"
#include "system/network/FakeIcmpLayer.hpp"
#include "system/network/Pinger.hpp"

namespace korvel::testing {

using qorxScripts::managers::KorvelConnectionManager;
using qorxScripts::managers::ZELQUpdater;

// The framework, the connection engine and the list store wired as the main class wires them,
// headless, against the sim: Alice signs in to the web server with her own account, and a
// separate list account downloads the released lists. The program's timers run on the virtual
// clock, which pumpWithClock moves on a little each frame while the sim answers.
class ListsTest : public FrameworkTest {
protected:
    static constexpr const char* LIST_USER = "lists@example.com";
    static constexpr const char* LIST_PASSWORD = "list-Secret-9";
    static constexpr const char* FIREWALL_USER = "alice";
    static constexpr const char* FIREWALL_PASSWORD = "fw-Secret-42";

    void SetUp() override {
        FrameworkTest::SetUp();
        parts_.emplace(storage.path(), icmp);
        frames = loop().addEventListener(platform::runtime::Event::ENTER_FRAME, [](platform::runtime::Event&) {
            sq::events::GlobalEventDispatcher::getInstance()->dispatchEvent(
                std::make_shared<sq::events::ApplicationEvent>(sq::events::ApplicationEvent::EVENT_APP_ENTER_FRAME,
                                                               platform::runtime::Value()));
        });
    }
    void TearDown() override {
        // Writes still in flight report first, so that nothing they hold outlives the test.
        settle();
        updater.reset();
        parts_->endEngine();
        manager.reset();
        parts_.reset();
        sq::controllers::KorvelInterfaceProvider::getInstance()->korvelConnectionManager = connections;
        FrameworkTest::TearDown();
    }

    static nlohmann::json firewall(const std::string& id, const std::string& address) {
        return {{"id", id},
                {"address", address},
                {"mode", "accept"},
                {"accounts", {{{"user", FIREWALL_USER}, {"password", FIREWALL_PASSWORD}}}}};
    }
    // The sim with Alice's own list, the list account and the scenario's lists; the product's
    // endpoints made absolute under it; the engine and the store made as at start-up.
    void startLists(nlohmann::json lists, nlohmann::json extra = nlohmann::json::object()) {
        nlohmann::json scenario = {
            {"accounts",
             {{{"user", USER},
               {"password", PASSWORD},
               {"firewalls", {"office", "lab"}},
               {"services", {{{"description", "Mail"}, {"ip", "203.0.113.7"}, {"host", "127.0.0.9"}, {"port", 443}}}}},
              {{"user", LIST_USER}, {"password", LIST_PASSWORD}}}},
            {"firewalls", {firewall("office", "127.0.0.2"), firewall("lab", "127.0.0.3")}},
            {"lists", std::move(lists)}};
        scenario.update(extra);
        trust.reset();  // the old one would restore its value over the new one
        sim = std::make_unique<tools::sim::testing::SimProcess>(scenario);
        trust = std::make_unique<ScopedEnv>("SSL_CERT_FILE", sim->caBundle().string());
        sq::valueObjects::URLDescriptorVO::setBASE_URL(sim->baseUrl());
        sq::valueObjects::URLDescriptorVO::BASE_URL_DESKTOP() = sim->baseUrl();
        sq::valueObjects::ConstantsCoreVO::APPLICATION_META() =
            std::map<std::string, std::string>{{"version", "3.0.0"}};
        qorxScripts::valueObjects::URLDescriptorKRVVO::initialise();
        qorxScripts::valueObjects::URLDescriptorKRVVO::setURLModes();
        manager = KorvelConnectionManager::getInstance();
        sq::controllers::KorvelInterfaceProvider::getInstance()->korvelConnectionManager = manager;
        updater = ZELQUpdater::getInstance();
    }
    // A new run over the same folder: both singletons made again and their file reads done.
    void restart() {
        updater.reset();
        KorvelConnectionManager::resetForTests();
        platform::fs::SharedObject::resetForTests();
        qorxScripts::managers::SOController::resetForTests();
        manager = KorvelConnectionManager::getInstance();
        sq::controllers::KorvelInterfaceProvider::getInstance()->korvelConnectionManager = manager;
        updater = ZELQUpdater::getInstance();
        settle();
    }

    // Frames with real time for the sim and a little virtual time for the program's own delays
    // (a written file reports half a second after it is on disk).
    bool pumpWithClock(const std::function<bool()>& done, int boundMs = 15000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            advance(20);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Everything handed to the file worker has reported back.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            platform::fs::FileWorker::instance().waitUntilIdle(5000);
            advance(600);
        }
    }

    using Login = sq::events::ZELQUpdateLoginEvent;
    static std::shared_ptr<Login> listLogin(bool save = true, const std::string& password = LIST_PASSWORD) {
        return std::make_shared<Login>(Login::LOGIN, std::string(LIST_USER), platform::runtime::Secret(password), save);
    }
    // Runs of the list login: each ending event's type, in order.
    void watchRuns() {
        auto ends = std::make_shared<std::vector<std::string>>();
        runEnds = ends;
        for (const std::string& type :
             std::initializer_list<std::string>{qorxScripts::managers::ZELQUserLoginManager::USER_GETZELQUPDATE,
                                                sq::controllers::LoginManager::EVENT_AUTHENTICATION_FAILED}) {
            updater->userLoginClass->addEventListener(
                type, [ends](platform::runtime::Event& e) { ends->push_back(e.type()); });
        }
    }
    std::size_t ended() const { return runEnds ? runEnds->size() : 0; }
    // The dates the list agent was asked with, in order.
    std::vector<std::string> lastUpdatedSent() const {
        std::vector<std::string> out;
        for (const auto& r : httpRecords("Flex.nsf/XMLKorvelZELQList")) {
            for (const auto& pair : r["query"])
                if (pair[0] == "LastUpdated") out.push_back(pair[1].get<std::string>());
        }
        return out;
    }
    std::vector<std::string> storedTitles() const {
        std::vector<std::string> out;
        for (const auto& r : updater->zelqFileListAC->source()) out.push_back(r->title.value_or("null"));
        std::sort(out.begin(), out.end());
        return out;
    }
    std::filesystem::path userFolder() const {
        return storage.path() / qorxScripts::valueObjects::ConstantsKorvelVO::LOCAL_ZELQ_DIRECTORY;
    }
    static std::string readText(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempDir storage;
    std::shared_ptr<FakeIcmpLayer> icmp = std::make_shared<FakeIcmpLayer>();
    platform::runtime::ListenerToken frames;
    std::shared_ptr<KorvelConnectionManager> manager;
    std::shared_ptr<ZELQUpdater> updater;
    std::shared_ptr<std::vector<std::string>> runEnds;

private:
    std::optional<EngineParts> parts_;
};

}  // namespace korvel::testing
