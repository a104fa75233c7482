/*
 * Holds one lazily made ping engine per context and decides which context answers current(). The
 * mutex guards the engine pointer and its configuration.
 */
#include "system/SystemContext.hpp"

#include "platform/runtime/LivePart.hpp"

namespace korvel::system {

using Live = platform::runtime::LivePart<SystemContext>;

SystemContext::SystemContext(Options options) : pingerConfig_(std::move(options.pinger)) {
    Live::claim(*this, "A system services context is live already");
}

SystemContext::SystemContext() : SystemContext(Options{}) {}

// Claims nothing, so the process's own part never stands in the way of one made later.
SystemContext::SystemContext(ProcessOwn) {}

SystemContext::~SystemContext() {
    if (!Live::isLive(*this)) return;
    // Moved out under the lock but ended after it: joining a thread that waits for mutex_ would
    // otherwise never finish.
    std::unique_ptr<network::PingerEngine> engine;
    {
        std::lock_guard lock(mutex_);
        engine = std::move(pinger_);
    }
    engine.reset();
    Live::release(*this);
}

SystemContext& SystemContext::current() {
    return Live::currentOr([] { return SystemContext{ProcessOwn{}}; });
}

// The reference holds until replacePinger() or the destructor ends the engine.
network::PingerEngine& SystemContext::pinger() {
    std::lock_guard lock(mutex_);
    if (!pinger_) pinger_ = std::make_unique<network::PingerEngine>(pingerConfig_);
    return *pinger_;
}

network::PingerEngine& SystemContext::replacePinger(network::PingerEngine::Config config) {
    std::lock_guard lock(mutex_);
    pinger_.reset();
    pingerConfig_ = std::move(config);
    pinger_ = std::make_unique<network::PingerEngine>(pingerConfig_);
    return *pinger_;
}

}  // namespace korvel::system
