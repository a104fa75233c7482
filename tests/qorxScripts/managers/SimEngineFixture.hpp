#pragma once

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/net/TlsHandshaker.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "qorxScripts/managers/EngineFixture.hpp"
#include "qorxScripts/managers/ZELQFileFormat.hpp"
#include "qorxScripts/socket/KorvelSocket.hpp"
#include "sim/testing/SimProcess.hpp"
#include "support/net/PumpUntil.hpp"
#include "support/net/TestPki.hpp"

namespace korvel::testing {

// The engine against the local stand-in of the service's firewalls: a list file naming the sim's
// firewalls is loaded as a user would load it. The frame loop keeps its virtual clock; frames
// run with real time between them while the firewalls answer, and the program's timers move only
// when a story advances the clock.
class SimEngineTest : public EngineTest {
protected:
    static constexpr const char* FIREWALL_USER = "alice";
    static constexpr const char* FIREWALL_PASSWORD = "fw-Secret-42";

    void TearDown() override {
        manager.reset();
        trust.reset();
        sim.reset();
        EngineTest::TearDown();
    }

    // Real time in place of the virtual clock, with every frame raised on the global bus as the
    // program's main class does: for stories whose timing is read from the sim's own clock.
    void runInRealTime() {
        KorvelConnectionManager::resetForTests();
        manager.reset();
        platform::runtime::FrameLoop::resetForTests(std::make_shared<platform::runtime::SteadyClock>());
        platform::runtime::FrameLoop::instance().addEventListener(
            platform::runtime::Event::ENTER_FRAME, [](platform::runtime::Event&) {
                sq::events::GlobalEventDispatcher::getInstance()->dispatchEvent(
                    std::make_shared<sq::events::ApplicationEvent>(sq::events::ApplicationEvent::EVENT_APP_ENTER_FRAME,
                                                                   platform::runtime::Value()));
            });
        korvel::system::network::Pinger::resetForTests();
        manager = KorvelConnectionManager::getInstance();
    }

    // A firewall entry of the scenario with the shared account.
    static nlohmann::json firewall(const std::string& id, const std::string& address, const std::string& mode,
                                   nlohmann::json extra = nlohmann::json::object()) {
        nlohmann::json f = {{"id", id},
                            {"address", address},
                            {"mode", mode},
                            {"accounts", {{{"user", FIREWALL_USER}, {"password", FIREWALL_PASSWORD}}}}};
        f.update(extra);
        return f;
    }
    void startSim(const nlohmann::json& firewalls, nlohmann::json extra = nlohmann::json::object()) {
        nlohmann::json scenario = {{"firewalls", firewalls}};
        scenario.update(extra);
        sim = std::make_unique<tools::sim::testing::SimProcess>(scenario);
        trust = std::make_unique<ScopedEnv>("SSL_CERT_FILE", sim->caBundle().string());
    }

    struct Entry {
        std::string host;
        int port;
        std::string user = FIREWALL_USER;
        std::string password = FIREWALL_PASSWORD;
    };
    // The sim's firewalls as a list file (with any extra entries), written to the storage folder.
    std::string listFile(const std::vector<Entry>& extra = {}, const std::string& name = "sim.zelq") {
        std::vector<shared::qorxScripts::valueObjects::ConnectionVOPtr> records;
        auto add = [&records](const Entry& e) {
            auto r = std::make_shared<shared::qorxScripts::valueObjects::ConnectionVO>();
            r->hostIP = e.host;
            r->hostPort = e.port;
            r->userName = e.user;
            r->userPass = platform::runtime::Secret(e.password);
            r->description = std::string("sim");
            records.push_back(r);
        };
        for (const auto& [id, endpoint] : sim->firewalls()) add({endpoint.address, endpoint.port});
        for (const auto& e : extra) add(e);
        const auto path = storage.path() / name;
        std::ofstream(path, std::ios::binary) << qorxScripts::managers::ZELQFileFormat::write(records, name);
        return path.string();
    }

    shared::qorxScripts::valueObjects::ConnectionVOPtr recordOf(const std::string& id) const {
        return manager->recordForHost(sim->firewall(id).address);
    }
    static std::shared_ptr<qorxScripts::socket::KorvelSocket> socketOf(
        const shared::qorxScripts::valueObjects::ConnectionVOPtr& r) {
        return r ? std::dynamic_pointer_cast<qorxScripts::socket::KorvelSocket>(r->authClass) : nullptr;
    }
    // The socket's state by the number the logs show, -1 without a socket.
    int stateOf(const std::string& id) const {
        auto s = socketOf(recordOf(id));
        return s ? static_cast<int>(s->getState()) : -1;
    }
    bool everyRecord(const std::function<bool(const shared::qorxScripts::valueObjects::ConnectionVO&)>& test) const {
        for (const auto& r : manager->connectionAC()->source())
            if (!test(*r)) return false;
        return true;
    }

    // Moves the clock on in steps, with real time for the firewalls between them.
    void advanceWithPeers(double ms, double stepMs = 250) {
        for (double done = 0; done < ms; done += stepMs) {
            advance(std::min(stepMs, ms - done));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // As advanceWithPeers, but before the clock moves on the firewalls answer every keep-alive
    // sent so far: on a loaded machine a moment of real time per step can be shorter than the
    // peer's answer, which the answer time-out would then count as lost.
    void advanceWithAnswers(double ms, double stepMs) {
        for (double done = 0; done < ms; done += stepMs) {
            advance(std::min(stepMs, ms - done));
            pumpUntil([&] { return !keepAlivePending(); }, 5000);
        }
    }
    bool keepAlivePending() const {
        for (const auto& r : manager->connectionAC()->source()) {
            const auto socket = socketOf(r);
            if (socket && socket->getKeepAliveState() == qorxScripts::socket::KorvelSocket::KeepAliveState::Sent)
                return true;
        }
        return false;
    }

    // The descriptors open once the TLS threads have let go of every connection ended so far;
    // the first call starts those threads, whose own descriptors then count as the base.
    static int openDescriptors() {
        platform::net::TlsHandshaker::instance().waitUntilIdle(5000);
        int n = 0;
        if (DIR* d = ::opendir("/proc/self/fd")) {
            while (::readdir(d)) ++n;
            ::closedir(d);
        }
        return n - 3;  // ".", ".." and the listing's own
    }
    static long residentKiB() {
        std::ifstream statm("/proc/self/statm");
        long pages = 0, resident = 0;
        statm >> pages >> resident;
        return resident * (::sysconf(_SC_PAGESIZE) / 1024);
    }

    // Nothing the program wrote for people to read may hold the firewall password.
    void expectPasswordNowhere() {
        for (const auto& line : log->lines()) EXPECT_EQ(line.find(FIREWALL_PASSWORD), std::string::npos) << line;
        for (const auto& line : traces.lines()) EXPECT_EQ(line.find(FIREWALL_PASSWORD), std::string::npos) << line;
        for (const auto& line : alerts.shown()) EXPECT_EQ(line.find(FIREWALL_PASSWORD), std::string::npos) << line;
        EXPECT_EQ(shared::qorxScripts::ui::errorConsole::ErrorConsole::log().find(FIREWALL_PASSWORD),
                  std::string::npos);
        EXPECT_EQ(shared::omniTracer::OmniTracer::getInstance()->debugOutput().find(FIREWALL_PASSWORD),
                  std::string::npos);
        EXPECT_EQ(readText(sim->recordFile()).find(FIREWALL_PASSWORD), std::string::npos);
    }

    std::unique_ptr<tools::sim::testing::SimProcess> sim;
    std::unique_ptr<ScopedEnv> trust;
};

}  // namespace korvel::testing
