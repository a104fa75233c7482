#include "system/network/Pinger.hpp"

#include <mutex>

namespace korvel::system::network {

namespace {
std::mutex slotMutex;
}

std::unique_ptr<PingerEngine>& Pinger::slot() {
    static std::unique_ptr<PingerEngine> engine;
    return engine;
}

PingerEngine& Pinger::engine() {
    std::lock_guard lock(slotMutex);
    auto& s = slot();
    if (!s) s = std::make_unique<PingerEngine>(PingerEngine::Config{});
    return *s;
}

void Pinger::resetForTests(PingerEngine::Config config) {
    std::lock_guard lock(slotMutex);
    auto& s = slot();
    s.reset();
    s = std::make_unique<PingerEngine>(std::move(config));
}

}  // namespace korvel::system::network
