/*
 * Passes each call on to one SharedObjectStore held in a slot of the current SharedContext, so all
 * functions here work on the same store as long as that context is current.
 */
#include "shared/qorxScripts/controllers/SOControllerGlobal.hpp"

#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/controllers/SharedObjectStore.hpp"

namespace shared::qorxScripts::controllers {

using platform::runtime::Value;

namespace {
// A type of its own, because the context finds a slot by its type.
struct GlobalStore {
    SharedObjectStore store{SOControllerGlobal::NAME, "global settings"};
};

SharedObjectStore& store() { return SharedContext::current().slot<GlobalStore>().store; }
}  // namespace

void SOControllerGlobal::initialize() { store().initialize(); }
bool SOControllerGlobal::hasProperty(const std::string& key) { return store().hasProperty(key); }
Value SOControllerGlobal::getProperty(const std::string& key) { return store().getProperty(key); }
void SOControllerGlobal::saveProperty(const std::string& key, Value value) {
    // The store's reason for a failed write is dropped here; a failed flush has already been
    // logged by the store.
    store().saveProperty(key, std::move(value));
}
void SOControllerGlobal::removeProperty(const std::string& key) { store().removeProperty(key); }
void SOControllerGlobal::clearSO() { store().clearSO(); }
const std::shared_ptr<platform::fs::SharedObject>& SOControllerGlobal::SO_OBJECT_CONFIG() { return store().object(); }
void SOControllerGlobal::resetForTests() { store().reset(); }

}  // namespace shared::qorxScripts::controllers
