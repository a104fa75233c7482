#pragma once

#include <filesystem>
#include <memory>

#include "platform/fs/File.hpp"
#include "platform/fs/SharedObject.hpp"
#include "qorxScripts/socket/HandshakePacer.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"
#include "shared/omniTracer/OmniTracer.hpp"
#include "shared/qorxScripts/controllers/KorvelInterfaceProvider.hpp"
#include "shared/qorxScripts/ui/errorConsole/ErrorConsole.hpp"
#include "shared/qorxScripts/utils/CriticalAlert.hpp"
#include "shared/qorxScripts/valueObjects/Statics.hpp"
#include "system/network/FakeIcmpLayer.hpp"
#include "system/network/Pinger.hpp"

namespace korvel::testing {

// Makes new every process-wide object the connection engine and its screens reach, with the
// storage folder at `storage` and the pinger on `icmp` without threads, so that no test sees
// what the one before it left.
inline void resetEngineStaticsForTests(const std::filesystem::path& storage, std::shared_ptr<FakeIcmpLayer> icmp) {
    namespace sq = shared::qorxScripts;
    sq::valueObjects::resetStaticsForTests();
    qorxScripts::valueObjects::ConstantsKorvelVO::resetForTests();
    platform::fs::File::setApplicationStorageDirectoryForTests(storage.string());
    platform::fs::SharedObject::resetForTests();
    shared::omniTracer::OmniTracer::resetForTests();
    sq::ui::errorConsole::ErrorConsole::resetForTests();
    sq::controllers::KorvelInterfaceProvider::resetForTests();
    sq::utils::CriticalAlert::resetForTests();
    qorxScripts::socket::HandshakePacer::resetForTests();
    korvel::system::network::Pinger::resetForTests(
        {.layer = std::move(icmp), .clock = {}, .randomIndex = {}, .threaded = false});
}

}  // namespace korvel::testing
