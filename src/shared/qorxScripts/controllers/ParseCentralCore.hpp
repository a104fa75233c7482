#pragma once

#include <memory>

#include "shared/qorxScripts/locators/CoreModelLocator.hpp"
#include "shared/qorxScripts/utils/HalvoricAccess.hpp"

namespace shared::qorxScripts::controllers {

// The parsers that turn the server's configuration and profile answers into process-wide state:
// the endpoint sets and the mode in force, the forwarding port range, the contact's profile and
// the accounts. Nothing in the product fetches these answers. Each parser traces its banner and
// how many elements the answer's root has, never the answer itself (it holds identity answers and
// the support PIN). An answer without root throws NullAccessError before anything changes.
class ParseCentralCore {
public:
    ParseCentralCore() = delete;

    static std::shared_ptr<locators::CoreModelLocator> APPMODELLOCATOR() { return locators::CoreModelLocator::getInstance(); }

    // False when the session check fails (the session event has been raised); true once applied.
    static bool parseAppConfig(const utils::HalvoricAccess& xml);
    static bool parseNativeConfig(const utils::HalvoricAccess& xml);
    // False, with the contact's first name "IMPROPER LOGIN", for a user outside the directory.
    static bool parseMyDetails(const utils::HalvoricAccess& xml);
    static bool parseAccounts(const utils::HalvoricAccess& xml);
};

}  // namespace shared::qorxScripts::controllers
