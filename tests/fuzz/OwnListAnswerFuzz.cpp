// The signed-in user's own firewall list comes from the network as XML. Read as the retriever
// reads it, it may neither crash nor hang the connection manager; every record it yields has a
// port and address parts in range, and the retrieval ends in its success handler exactly once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "core/logging/Trace.hpp"
#include "fuzz/FuzzScratch.hpp"
#include "platform/fs/File.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "platform/sys/AlertService.hpp"
#include "qorxScripts/managers/KorvelConnectionManager.hpp"
#include "qorxScripts/managers/KorvelConnectionRetriever.hpp"
#include "qorxScripts/socket/HandshakePacer.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"
#include "shared/qorxScripts/utils/HalvoricAccess.hpp"
#include "shared/qorxScripts/valueObjects/Statics.hpp"

namespace {

using qorxScripts::managers::KorvelConnectionManager;
using qorxScripts::managers::KorvelConnectionRetriever;
using shared::qorxScripts::utils::HalvoricAccess;

class SilentAlerts : public platform::sys::AlertService {
public:
    void show(platform::sys::AlertRequest request) override {
        if (request.onAnswer) request.onAnswer(0);
    }
};

bool inRange(std::int32_t value, std::int32_t high) { return value >= 0 && value <= high; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        shared::qorxScripts::valueObjects::initialiseStatics();
        qorxScripts::valueObjects::ConstantsKorvelVO::initialise();
        core::logging::Trace::setHook([](const platform::runtime::Value&, core::logging::CallerPosition&) {});
        platform::sys::AlertService::install(std::make_shared<SilentAlerts>());
        platform::runtime::FrameLoop::resetForTests();
        platform::fs::File::setApplicationStorageDirectoryForTests(
            korvel::fuzz::scratchFolder("korvel-fuzz-own-list").string());
        return true;
    }();
    (void)ready;
    // No frame ever runs and no connect is admitted: the firewalls an answer names are never called.
    qorxScripts::socket::HandshakePacer::resetForTests();
    qorxScripts::socket::HandshakePacer::instance().setLimits({.connectsPerFrame = 0});
    auto manager = KorvelConnectionManager::getInstance();
    manager->setPingDisabled(true);

    KorvelConnectionRetriever::Replies replies;
    try {
        replies.push_back(std::make_shared<const HalvoricAccess>(
            HalvoricAccess::parse(std::string_view(reinterpret_cast<const char*>(data), size))));
    } catch (const std::exception&) {
        // The request delegate turns an answer that is no XML into the error callback.
        return 0;
    }
    auto retriever = std::make_shared<KorvelConnectionRetriever>();
    int succeeded = 0;
    retriever->successHandler = [&] { ++succeeded; };
    retriever->errorHandler = [](const std::string&) { std::abort(); };
    retriever->onConnectionRetrieved(std::nullopt, replies);
    if (succeeded != 1) std::abort();
    for (const auto& record : manager->connectionAC()->source()) {
        if (!inRange(record->hostPort, 0x7FFFFFFF)) std::abort();
        for (auto part : {record->ipPart1, record->ipPart2, record->ipPart3, record->ipPart4})
            if (!inRange(part, 0x7FFFFFFF)) std::abort();
    }
    if (!manager->servicesAC()) std::abort();
    for (const auto& service : manager->servicesAC()->source())
        if (!inRange(service->hostPort, 0x7FFFFFFF)) std::abort();
    return 0;
}
