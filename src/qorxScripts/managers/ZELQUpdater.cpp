#include "qorxScripts/managers/ZELQUpdater.hpp"

#include "qorxScripts/managers/KorvelConnectionManager.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"

namespace qorxScripts::managers {

namespace {
std::shared_ptr<ZELQUpdater>& instance() {
    static std::shared_ptr<ZELQUpdater> updater;
    return updater;
}
}  // namespace

ZELQUpdater::ZELQUpdater(Key)
    : updaterPrefVO(std::make_shared<shared::qorxScripts::valueObjects::UpdaterPreferencesVO>()),
      connectionsManager(KorvelConnectionManager::getInstance()) {
    const auto& options = valueObjects::ConstantsKorvelVO::pingFrequencyCollection;
    if (!options.empty()) updaterPrefVO->pingFrequency = options.front();
    connectionsManager->addEventListener(KorvelConnectionManager::ZELQ_LOADED, this, &ZELQUpdater::onZELQLoaded);
}

ZELQUpdater::~ZELQUpdater() {
    if (connectionsManager) {
        connectionsManager->removeEventListener(KorvelConnectionManager::ZELQ_LOADED, this, &ZELQUpdater::onZELQLoaded);
    }
}

std::shared_ptr<ZELQUpdater> ZELQUpdater::getInstance() {
    // The manager makes the updater while it is being made itself; asking for it first keeps
    // that the one path, so that a second updater is never made.
    if (!instance() && !KorvelConnectionManager::hasInstance()) KorvelConnectionManager::getInstance();
    if (!instance()) instance() = std::make_shared<ZELQUpdater>(Key{});
    return instance();
}

void ZELQUpdater::resetForTests() { instance().reset(); }

void ZELQUpdater::clearPresentlySelectedZELQRef() {
    if (!presentlySelectedZELQTitle) return;
    presentlySelectedZELQTitle->setIsPresentlyLoaded(false);
    presentlySelectedZELQTitle.reset();
}

void ZELQUpdater::onZELQLoaded(platform::runtime::Event& event) { dispatchEvent(event.clone()); }

}  // namespace qorxScripts::managers
