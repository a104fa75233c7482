// A list file the user picks may hold anything. Read through the connection manager as a user's
// file is, it may neither crash nor hang it, and a file that is no list never replaces the list
// already loaded. What reads as a list writes back as a list that reads the same.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/logging/Trace.hpp"
#include "platform/fs/File.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "platform/sys/AlertService.hpp"
#include "qorxScripts/managers/KorvelConnectionManager.hpp"
#include "qorxScripts/managers/ZELQFileFormat.hpp"
#include "qorxScripts/socket/HandshakePacer.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"
#include "shared/qorxScripts/valueObjects/Statics.hpp"

namespace {

using qorxScripts::managers::KorvelConnectionManager;
using qorxScripts::managers::ZELQFileFormat;

class SilentAlerts : public platform::sys::AlertService {
public:
    void show(platform::sys::AlertRequest request) override {
        if (request.onAnswer) request.onAnswer(0);
    }
};

// The records the manager holds, by address and port, in order.
std::string fingerprint(const KorvelConnectionManager& manager) {
    std::string out;
    for (const auto& r : manager.connectionAC()->source())
        out += r->hostIP.value_or("-") + ":" + std::to_string(r->hostPort) + ";";
    return out;
}

const std::string KNOWN_LIST =
    "<root><connections><item host=\"127.0.0.1\" port=\"1\"><user>u</user></item></connections></root>";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder = [] {
        shared::qorxScripts::valueObjects::initialiseStatics();
        qorxScripts::valueObjects::ConstantsKorvelVO::initialise();
        core::logging::Trace::setHook([](const platform::runtime::Value&, core::logging::CallerPosition&) {});
        platform::sys::AlertService::install(std::make_shared<SilentAlerts>());
        platform::runtime::FrameLoop::resetForTests();
        auto dir = std::filesystem::temp_directory_path() / ("korvel-fuzz-zelq-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        platform::fs::File::setApplicationStorageDirectoryForTests(dir.string());
        return dir;
    }();
    // No frame ever runs and no connect is admitted: the firewalls a file names are never called.
    qorxScripts::socket::HandshakePacer::resetForTests();
    qorxScripts::socket::HandshakePacer::instance().setLimits({.connectsPerFrame = 0});
    auto manager = KorvelConnectionManager::getInstance();
    manager->setPingDisabled(true);

    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto known = folder / "known.zelq";
    const auto input = folder / "input.zelq";
    static const std::string knownPrint = [&] {
        std::ofstream(known, std::ios::binary) << KNOWN_LIST;
        manager->loadZELQFile(known.string());
        return fingerprint(*manager);
    }();
    if (fingerprint(*manager) != knownPrint) manager->loadZELQFile(known.string());
    const std::string before = fingerprint(*manager);
    std::ofstream(input, std::ios::binary) << text;

    bool isList = true;
    try {
        const auto list = ZELQFileFormat::read(text);
        const auto again = ZELQFileFormat::read(ZELQFileFormat::write(list.records, list.fileListName.value_or("")));
        if (again.records.size() != list.records.size()) std::abort();
        for (std::size_t i = 0; i < list.records.size(); ++i) {
            if (again.records[i]->hostIP != list.records[i]->hostIP ||
                again.records[i]->hostPort != list.records[i]->hostPort) {
                std::abort();
            }
        }
    } catch (const std::exception&) {
        // Not well-formed, or no list: the expected outcome for most inputs.
        isList = false;
    }
    manager->loadZELQFile(input.string());
    if (!isList && fingerprint(*manager) != before) std::abort();
    return 0;
}
