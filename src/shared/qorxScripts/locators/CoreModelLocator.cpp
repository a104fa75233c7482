/*
 * Creates the session model on first use and keeps it in a slot of the current SharedContext, so
 * callers under one context share its state.
 */
#include "shared/qorxScripts/locators/CoreModelLocator.hpp"

#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/business/FrontlineDelegate.hpp"

namespace shared::qorxScripts::locators {

namespace {
std::shared_ptr<CoreModelLocator>& instance() {
    return SharedContext::current().slot<std::shared_ptr<CoreModelLocator>>();
}
}  // namespace

// Key is a private type that other code cannot name; the constructor itself is public because
// std::make_shared calls it.
CoreModelLocator::CoreModelLocator(Key) : appConfig(std::make_shared<valueObjects::AppConfigVO>()) {}

std::shared_ptr<CoreModelLocator> CoreModelLocator::getInstance() {
    if (!instance()) instance() = std::make_shared<CoreModelLocator>(Key{});
    return instance();
}

void CoreModelLocator::dispose() {
    if (npManagerCore) npManagerCore->clearHosts();
    accountsAC.reset();
    currentNavigatorController.reset();
    currentContact.reset();
    lastURLProtocolValue.reset();
}

}  // namespace shared::qorxScripts::locators
