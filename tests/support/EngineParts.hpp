#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/fs/FsContext.hpp"
#include "qorxScripts/EngineContext.hpp"
#include "system/SystemContext.hpp"
#include "system/network/FakeIcmpLayer.hpp"

namespace korvel::testing {

// The parts of the context that the connection engine and its screens reach beyond what a
// fixture's base holds, all fresh: the file system's with the storage folder at `storage`, the
// pinger's on `icmp` without threads (on the real network when null), and the engine's, so that no test sees what the
// one before it left. A fixture makes them in SetUp after its base's parts and lets them go in TearDown before its
// base's: the engine goes first (its sockets closed, its files written), the file worker last, having done what was
// queued for it.
class EngineParts {
public:
    EngineParts(const std::filesystem::path& storage, std::shared_ptr<FakeIcmpLayer> icmp)
        : files_(platform::fs::FsContext::Options{.storageFolder = storage.string()}),
          system_(pingerOn(std::move(icmp))) {}

    qorxScripts::EngineContext& engine() { return *engine_; }
    void endEngine() { engine_.reset(); }

private:
    static korvel::system::SystemContext::Options pingerOn(std::shared_ptr<FakeIcmpLayer> icmp) {
        if (!icmp) return {};
        return {.pinger = {.layer = std::move(icmp), .clock = {}, .randomIndex = {}, .threaded = false}};
    }

    platform::fs::FsContext files_;
    korvel::system::SystemContext system_;
    std::optional<qorxScripts::EngineContext> engine_{std::in_place};
};

}  // namespace korvel::testing
