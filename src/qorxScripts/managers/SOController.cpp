/*
 * Passes each static call straight on to one SharedObjectStore that lives in a slot of the current
 * EngineContext. The class itself holds no state, so which settings a call reads or writes depends
 * on the context that is current at that moment.
 */
#include "qorxScripts/managers/SOController.hpp"

#include "qorxScripts/EngineContext.hpp"
#include "shared/qorxScripts/controllers/SharedObjectStore.hpp"

namespace qorxScripts::managers {

using platform::runtime::Value;

namespace {
// The unnamed namespace gives the slot a type that no other source file can name.
struct Store {
    shared::qorxScripts::controllers::SharedObjectStore store{SOController::NAME, "product settings"};
};
shared::qorxScripts::controllers::SharedObjectStore& store() {
    return qorxScripts::EngineContext::current().slot<Store>().store;
}
}  // namespace

void SOController::initialize() { store().initialize(); }
bool SOController::hasProperty(const std::string& key) { return store().hasProperty(key); }
Value SOController::getProperty(const std::string& key) { return store().getProperty(key); }
std::optional<std::string> SOController::saveProperty(const std::string& key, Value value) {
    return store().saveProperty(key, std::move(value));
}
void SOController::removeProperty(const std::string& key) { store().removeProperty(key); }
void SOController::clearSO() { store().clearSO(); }
const std::shared_ptr<platform::fs::SharedObject>& SOController::SO_OBJECT_CONFIG() { return store().object(); }
void SOController::resetForTests() { store().reset(); }

}  // namespace qorxScripts::managers
