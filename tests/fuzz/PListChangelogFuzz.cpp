// Outside input of the utility library: property lists found in application bundles, the
// changelog text and the What's New record file. None of them may crash or hang the readers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/runtime/Value.hpp"
#include "shared/qorxScripts/utils/PListUtil.hpp"
#include "shared/qorxScripts/utils/WhatsNewChecker.hpp"

using shared::qorxScripts::utils::PListUtil;
using shared::qorxScripts::utils::WhatsNewChecker;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    if (auto plist = PListUtil::parse(text)) {
        if (plist->exist("CFBundleExecutable")) (void)plist->getValue("CFBundleExecutable").toString();
        (void)plist->toString();
    }

    auto stripped = WhatsNewChecker::stripIssueLinks(text);
    (void)WhatsNewChecker::extractReleaseNotes(stripped, std::string("3.6.0"));
    (void)WhatsNewChecker::extractReleaseNotes(text, text.substr(0, 8));

    try {
        platform::runtime::Value records = platform::runtime::Value::parseJson(text);
        (void)WhatsNewChecker::findVersionEntry(&records, std::string("3.6.0"));
    } catch (const std::exception&) {
        // Malformed JSON is refused by the parser; that is the expected outcome.
    }
    return 0;
}
