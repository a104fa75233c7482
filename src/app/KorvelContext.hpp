#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/AppContext.hpp"
#include "core/logging/CoreContext.hpp"
#include "frontline/FrontlineContext.hpp"
#include "platform/fs/FsContext.hpp"
#include "platform/net/NetContext.hpp"
#include "platform/runtime/RuntimeContext.hpp"
#include "platform/sys/SysContext.hpp"
#include "platform/ui/core/UiContext.hpp"
#include "qorxScripts/EngineContext.hpp"
#include "shared/qorxScripts/SharedContext.hpp"
#include "system/SystemContext.hpp"

namespace app {

// The one application context: every part of what is process-wide, each defined in its own
// layer, made once in the program's main (or fresh by a test). The members are in dependency
// order, so the parts are made bottom-up and end top-down: the screens' factories first, then
// the engine (its sockets closed and its pacer's queues dropped while the network is still
// there), the shared library's objects, the framework's, the pinger (its threads joined), the
// kit (its pop-ups closed, a drag ended) with the display beneath it, the network (its TLS
// threads joined), the logger (what its writers hold written), the system services, the file
// worker (what was queued for it done), and the frame loop last.
//
// The process's own parts stay for code that runs outside main: static objects destroyed at
// exit and threads that outlive the context find them.
class KorvelContext {
public:
    struct Options {
        // The frame loop's clock; a steady clock when null.
        std::shared_ptr<platform::runtime::Clock> clock = nullptr;
        // The storage folder when it is not the standard one.
        std::optional<std::string> storageFolder = std::nullopt;
        // The system services (the real launcher, the headless alerts and a clipboard in memory
        // when null).
        platform::sys::SysContext::Options system = {};
        // The text engine of the fields the kit makes; the system's when null.
        std::shared_ptr<const platform::text::TextLayoutEngine> textLayoutEngine = nullptr;
        // What the ICMP echo engine is made of.
        korvel::system::network::PingerEngine::Config pinger = {};
        // Makes the sockets' random intervals repeatable.
        std::optional<std::uint32_t> randomSeed = std::nullopt;
    };

    // Throws std::logic_error while a part of any layer is live already.
    KorvelContext();
    explicit KorvelContext(Options options);
    KorvelContext(const KorvelContext&) = delete;
    KorvelContext& operator=(const KorvelContext&) = delete;

    platform::runtime::RuntimeContext& runtime() { return runtime_; }
    platform::fs::FsContext& files() { return files_; }
    platform::sys::SysContext& sys() { return sys_; }
    ::core::CoreContext& core() { return core_; }
    platform::net::NetContext& net() { return net_; }
    platform::ui::UiContext& ui() { return ui_; }
    korvel::system::SystemContext& system() { return system_; }
    frontline::FrontlineContext& frontline() { return frontline_; }
    shared::qorxScripts::SharedContext& shared() { return shared_; }
    qorxScripts::EngineContext& engine() { return engine_; }
    AppContext& application() { return app_; }

private:
    platform::runtime::RuntimeContext runtime_;
    platform::fs::FsContext files_;
    platform::sys::SysContext sys_;
    ::core::CoreContext core_;
    platform::net::NetContext net_;
    // With the display part beneath it as its first member.
    platform::ui::UiContext ui_;
    korvel::system::SystemContext system_;
    frontline::FrontlineContext frontline_;
    shared::qorxScripts::SharedContext shared_;
    qorxScripts::EngineContext engine_;
    AppContext app_;
};

}  // namespace app
