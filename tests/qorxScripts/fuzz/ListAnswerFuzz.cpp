// The list agent's answer comes from the network and may hold anything. Read as the list login
// reads it, it may neither crash nor hang; a record it yields has a title of its type and date
// and a list document with a root element, and a title that cannot be a file name is refused
// by the store rather than written outside its folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "core/logging/Trace.hpp"
#include "platform/fs/File.hpp"
#include "platform/sys/AlertService.hpp"
#include "qorxScripts/managers/ZELQUpdater.hpp"
#include "qorxScripts/managers/ZELQUserLoginManager.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"
#include "shared/qorxScripts/utils/CriticalAlert.hpp"
#include "shared/qorxScripts/utils/HalvoricAccess.hpp"

namespace {

class SilentAlerts : public platform::sys::AlertService {
public:
    void show(platform::sys::AlertRequest request) override {
        if (request.onAnswer) request.onAnswer(0);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        qorxScripts::valueObjects::ConstantsKorvelVO::initialise();
        core::logging::Trace::setHook([](const platform::runtime::Value&, core::logging::CallerPosition&) {});
        platform::sys::AlertService::install(std::make_shared<SilentAlerts>());
        platform::fs::File::setApplicationStorageDirectoryForTests(
            (std::filesystem::temp_directory_path() / "korvel-fuzz-list-answer").string());
        return true;
    }();
    (void)ready;
    shared::qorxScripts::utils::CriticalAlert::resetForTests();
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        auto reply = shared::qorxScripts::utils::HalvoricAccess::parse(text);
        auto result = qorxScripts::managers::ZELQUserLoginManager::readReleases(reply);
        const auto folder = std::filesystem::path(qorxScripts::managers::ZELQUpdater::userFolder()->nativePath());
        for (const auto& record : result->collection->source()) {
            if (!record->contentXML || !record->contentXML.document()->document_element()) std::abort();
            if (record->titleInUI != *record->title + ".zelq") std::abort();
            if (auto file = qorxScripts::managers::ZELQUpdater::listFileFor(*record->title)) {
                if (std::filesystem::path(file->nativePath()).parent_path() != folder) std::abort();
            }
        }
    } catch (const std::exception&) {
        // Not well-formed, or a release without a list document: the run ends as a failure.
    }
    return 0;
}
