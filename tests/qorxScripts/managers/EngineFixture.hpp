#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "core/logging/Logger.hpp"
#include "platform/fs/File.hpp"
#include "platform/fs/FileWorker.hpp"
#include "platform/fs/SharedObject.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "qorxScripts/managers/KorvelConnectionManager.hpp"
#include "qorxScripts/managers/PingEventListener.hpp"
#include "qorxScripts/managers/ZELQUpdater.hpp"
#include "qorxScripts/socket/HandshakePacer.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"
#include "shared/omniTracer/OmniTracer.hpp"
#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/controllers/KorvelInterfaceProvider.hpp"
#include "shared/qorxScripts/events/ApplicationEvent.hpp"
#include "shared/qorxScripts/events/GlobalEventDispatcher.hpp"
#include "shared/qorxScripts/ui/errorConsole/ErrorConsole.hpp"
#include "shared/qorxScripts/utils/CriticalAlert.hpp"
#include "shared/qorxScripts/valueObjects/Statics.hpp"
#include "support/EngineParts.hpp"
#include "support/Observed.hpp"
#include "support/TempDir.hpp"
#include "support/VirtualTime.hpp"
#include "system/network/FakeIcmpLayer.hpp"
#include "system/network/Pinger.hpp"

namespace korvel::testing {

namespace sq = shared::qorxScripts;
using qorxScripts::managers::KorvelConnectionManager;

// The connection engine as the main class wires it, headless, on the virtual clock: a fresh
// storage folder, the pinger on an in-memory network without threads, the shared library's and
// the engine's parts of the context the test's own, and the application's per-frame event raised
// on the global bus each frame.
class EngineTest : public VirtualTimeTest {
protected:
    void SetUp() override {
        VirtualTimeTest::SetUp();
        sq::valueObjects::resetStaticsForTests();
        shared_.emplace();
        parts_.emplace(storage.path(), icmp);
        core::logging::Logger::init(6);
        core::logging::Logger::addTarget(log);
        frames = loop().addEventListener(platform::runtime::Event::ENTER_FRAME, [](platform::runtime::Event&) {
            sq::events::GlobalEventDispatcher::getInstance()->dispatchEvent(
                std::make_shared<sq::events::ApplicationEvent>(sq::events::ApplicationEvent::EVENT_APP_ENTER_FRAME,
                                                               platform::runtime::Value()));
        });
        manager = KorvelConnectionManager::getInstance();
    }

    void TearDown() override {
        parts_->endEngine();
        manager.reset();
        parts_.reset();
        core::logging::Logger::resetForTests();
        shared_.reset();
        VirtualTimeTest::TearDown();
    }

    // One frame of the loop (the ping results and the posted work of the last one are taken).
    void frame() { advance(1000.0 / loop().frameRate() + 0.01); }
    // The writes handed to the file worker have reached the disk and reported back.
    void settleFiles() {
        platform::fs::FileWorker::instance().waitUntilIdle(5000);
        loop().runFrame();
    }

    static std::string readText(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::filesystem::path userFolder() const {
        return storage.path() / qorxScripts::valueObjects::ConstantsKorvelVO::LOCAL_ZELQ_DIRECTORY;
    }
    std::size_t liveTargets() const { return korvel::system::network::Pinger::engine().liveTargets(); }

    TempDir storage;
    std::shared_ptr<FakeIcmpLayer> icmp = std::make_shared<FakeIcmpLayer>();
    std::shared_ptr<LogLines> log = std::make_shared<LogLines>();
    TraceLines traces;
    Alerts alerts;
    platform::runtime::ListenerToken frames;
    std::shared_ptr<KorvelConnectionManager> manager;

private:
    std::optional<sq::SharedContext> shared_;
    std::optional<EngineParts> parts_;
};

}  // namespace korvel::testing
