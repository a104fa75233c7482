/*
 * Routes calls between the bridge, the connection manager and a service status checker made at the
 * first status check. The checker's count goes on to the manager, and its collection event is sent
 * out again as the provider's own. Bridge and manager are plain public fields that may be null, so
 * the methods test for them and do nothing, or return null, without them. After a teardown the
 * next startServicesStatusCheck builds a new checker.
 */
#include "shared/qorxScripts/controllers/KorvelInterfaceProvider.hpp"

#include "platform/runtime/FrameLoop.hpp"
#include "platform/runtime/Lifetime.hpp"
#include "shared/omniTracer/OmniTracer.hpp"
#include "shared/qorxScripts/SharedContext.hpp"

namespace shared::qorxScripts::controllers {

using implementation::ServiceStatusCheckerImp;
using platform::runtime::Value;

namespace {
// The instance lives in a slot of the current SharedContext, not in a static, so it belongs to
// that context.
std::shared_ptr<KorvelInterfaceProvider>& instance() {
    return SharedContext::current().slot<std::shared_ptr<KorvelInterfaceProvider>>();
}
}  // namespace

KorvelInterfaceProvider::KorvelInterfaceProvider(Key) : coreModelLocator(locators::CoreModelLocator::getInstance()) {}

KorvelInterfaceProvider::~KorvelInterfaceProvider() {
    // serviceChecker() hands the pointer out, so another holder could keep the checker alive after
    // this object; it is disposed here rather than left to its last owner.
    if (serviceChecker_) serviceChecker_->dispose();
}

std::shared_ptr<KorvelInterfaceProvider> KorvelInterfaceProvider::getInstance() {
    if (!instance()) instance() = std::make_shared<KorvelInterfaceProvider>(Key{});
    return instance();
}

std::shared_ptr<interfaces::IKorvelSocketListener> KorvelInterfaceProvider::korvelSocketListener() const {
    return sharedKRVBridge ? sharedKRVBridge->korvelSocketListener() : nullptr;
}

std::shared_ptr<interfaces::IKorvelConnectionRetriever> KorvelInterfaceProvider::korvelConnectionRetriever() const {
    return sharedKRVBridge ? sharedKRVBridge->korvelConnectionRetriever() : nullptr;
}

void KorvelInterfaceProvider::disposeOnServicesRemoved() {
    // With no checker there is nothing to stop, so repeated calls are harmless.
    if (!serviceChecker_) return;
    serviceChecker_->dispose();
    serviceChecker_->removeEventListener(ServiceStatusCheckerImp::EVENT_SERVICES_COLLECTION_UPDATED, this,
                                         &KorvelInterfaceProvider::onServiceCollectionUpdated);
    serviceChecker_.reset();
}

void KorvelInterfaceProvider::dispose() {
    disposeOnServicesRemoved();
    if (korvelConnectionManager) korvelConnectionManager->dispose();
    isServicesAttempted = false;
}

void KorvelInterfaceProvider::retrieveDNAs(const std::shared_ptr<Services>& services) {
    // Set before the null test below, so a call without services also counts as an attempt.
    isServicesAttempted = true;
    omniTracer::OmniTracer::getInstance()->getEvent(
        "\n\nDNS Resolver state for Korvel Services\n=========================================\n");
    startServicesStatusCheck(services);
    if (!services || !sharedKRVBridge) return;
    for (const auto& service : services->toArray()) sharedKRVBridge->getDNSResolver(service);
}

void KorvelInterfaceProvider::startServicesStatusCheck(const std::shared_ptr<Services>& services) {
    // The services argument matters only when the checker is first made; an existing one is
    // started again with null, and requestForceServiceStatusCheck is the way to hand it a list.
    if (serviceChecker_) {
        serviceChecker_->start(nullptr);
        return;
    }
    serviceChecker_ = std::make_shared<ServiceStatusCheckerImp>();
    // Count callback and listener are in place before start, so nothing reported during start is
    // lost.
    serviceChecker_->updateServiceCount(
        platform::runtime::whileAlive(*this, [this](int count) { onServiceStatusUpdateCount(count); }));
    serviceChecker_->addEventListener(ServiceStatusCheckerImp::EVENT_SERVICES_COLLECTION_UPDATED, this,
                                      &KorvelInterfaceProvider::onServiceCollectionUpdated);
    serviceChecker_->start(services);
}

void KorvelInterfaceProvider::onServiceCollectionUpdated(platform::runtime::Event& event) {
    // A clone is dispatched, so this object's listeners get their own event while the checker's is
    // still being delivered.
    dispatchEvent(event.clone());
}

void KorvelInterfaceProvider::requestForceServiceStatusCheck(const std::shared_ptr<Services>& services) {
    if (serviceChecker_) serviceChecker_->refresh(services);
}

void KorvelInterfaceProvider::copyServicesIntoClipboard() {
    if (serviceChecker_) serviceChecker_->copyServicesIntoClipboard();
}

void KorvelInterfaceProvider::onServiceStatusUpdateCount(int count) {
    if (korvelConnectionManager) korvelConnectionManager->setConnectedTotalServiceItems(count);
}

Value KorvelInterfaceProvider::getDefaultKorvelSettings() {
    return Value::map(
        {{"networkSettings",
          Value::map({{"pingTimeout", 5000},
                      {"frameSkipInit", 10},
                      {"frameSkipConnected", static_cast<int>(platform::runtime::FrameLoop::instance().frameRate())},
                      {"randomizeSocketReconnectTimer", true},
                      {"socketReconnectTimerMin", 15000},
                      {"socketReconnectTimerMax", 25000},
                      {"randomizeSocketKeepAliveTimer", true},
                      {"socketKeepAliveTimerMin", 25000},
                      {"socketKeepAliveTimerMax", 35000}})}});
}

}  // namespace shared::qorxScripts::controllers
