// Every server answer goes through the XML reader and, for the configuration and profile answers,
// through the answer parsers. Arbitrary bytes may neither crash nor hang them; a clear exception
// for a malformed answer is an expected outcome.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "core/logging/Trace.hpp"
#include "platform/sys/AlertService.hpp"
#include "shared/qorxScripts/controllers/GenericCoreControls.hpp"
#include "shared/qorxScripts/controllers/ParseCentralCore.hpp"
#include "shared/qorxScripts/locators/CoreModelLocator.hpp"
#include "shared/qorxScripts/utils/HalvoricAccess.hpp"
#include "shared/qorxScripts/utils/ParseXMLUtil.hpp"
#include "shared/qorxScripts/valueObjects/Statics.hpp"

namespace {

using shared::qorxScripts::controllers::ParseCentralCore;
using shared::qorxScripts::utils::HalvoricAccess;

class SilentAlerts : public platform::sys::AlertService {
public:
    void show(platform::sys::AlertRequest request) override {
        if (request.onAnswer) request.onAnswer(0);
    }
};

// Reads everything a caller could read, to a bounded depth.
void walk(const HalvoricAccess& node, int depth) {
    if (depth > 6) return;
    (void)node.innerData();
    (void)node.innerHTML();
    (void)node.name();
    for (const auto& child : node.elements()) {
        (void)child.att("id");
        (void)child.has("name");
        (void)child.node("text").node("x").innerData();
        walk(child, depth + 1);
    }
    (void)shared::qorxScripts::utils::ParseXMLUtil::getTagsByAttributeName(node.nodes("item"), std::string("a"));
}

template <class F>
void guarded(F&& parse) {
    try {
        parse();
    } catch (const std::exception&) {
        // A missing root or contact is reported as an exception; that is the expected outcome.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        shared::qorxScripts::valueObjects::initialiseStatics();
        core::logging::Trace::setHook([](const platform::runtime::Value&, core::logging::CallerPosition&) {});
        platform::sys::AlertService::install(std::make_shared<SilentAlerts>());
        return true;
    }();
    (void)ready;
    HalvoricAccess answer;
    try {
        answer = HalvoricAccess::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const std::exception&) {
        return 0;
    }
    walk(answer, 0);
    if (answer.hasNode("root")) {
        (void)shared::qorxScripts::controllers::GenericCoreControls::checkSuccessQualifier(answer);
    }
    auto model = shared::qorxScripts::locators::CoreModelLocator::getInstance();
    model->currentContact = std::make_shared<shared::qorxScripts::valueObjects::ContactDataModelVO>();
    guarded([&] { ParseCentralCore::parseAppConfig(answer); });
    guarded([&] { ParseCentralCore::parseNativeConfig(answer); });
    guarded([&] { ParseCentralCore::parseMyDetails(answer); });
    guarded([&] { ParseCentralCore::parseAccounts(answer); });
    return 0;
}
