#include "shared/qorxScripts/controllers/SOControllerGlobal.hpp"

#include "core/logging/Logger.hpp"
#include "platform/fs/IOError.hpp"

namespace shared::qorxScripts::controllers {

using platform::runtime::Value;
using platform::runtime::ValueMap;

namespace {

struct Store {
    std::shared_ptr<platform::fs::SharedObject> shared;
    // Used when the shared object could not be opened at all: nothing is ever written.
    std::optional<ValueMap> memoryOnly;
    bool open() const { return shared || memoryOnly; }
    ValueMap& data() { return shared ? shared->data() : *memoryOnly; }
};

Store& store() {
    static Store s;
    return s;
}

void ensureOpen() {
    if (!store().open()) SOControllerGlobal::initialize();
}

void write() {
    if (!store().shared) return;
    try {
        store().shared->flush();
    } catch (const platform::fs::IOError& e) {
        // The change stays in memory for this run; what is on disk is not destroyed.
        core::logging::Logger::warning(std::string("The global settings could not be written: ") + e.what());
    }
}

}  // namespace

void SOControllerGlobal::initialize() {
    auto& s = store();
    s.shared.reset();
    s.memoryOnly.reset();
    try {
        s.shared = platform::fs::SharedObject::getLocal(NAME);
        if (s.shared->loadError()) {
            core::logging::Logger::warning("The global settings start with defaults: " + *s.shared->loadError());
        }
    } catch (const platform::fs::IOError& e) {
        core::logging::Logger::warning(std::string("The global settings cannot be read and are kept for this run only: ") +
                                       e.what());
        s.memoryOnly.emplace();
    }
}

bool SOControllerGlobal::hasProperty(const std::string& key) {
    ensureOpen();
    return store().data().contains(key);
}

Value SOControllerGlobal::getProperty(const std::string& key) {
    ensureOpen();
    auto& data = store().data();
    auto found = data.find(key);
    return found == data.end() ? Value() : found->second;
}

void SOControllerGlobal::saveProperty(const std::string& key, Value value) {
    ensureOpen();
    store().data()[key] = std::move(value);
    write();
}

void SOControllerGlobal::removeProperty(const std::string& key) {
    if (!hasProperty(key)) return;
    auto& data = store().data();
    data.erase(key);
    if (!data.empty()) {
        write();
    } else if (store().shared) {
        store().shared->clear();
    }
}

void SOControllerGlobal::clearSO() {
    auto& s = store();
    if (s.shared) s.shared->clear();
    if (s.memoryOnly) s.memoryOnly->clear();
}

const std::shared_ptr<platform::fs::SharedObject>& SOControllerGlobal::SO_OBJECT_CONFIG() { return store().shared; }

void SOControllerGlobal::resetForTests() {
    store().shared.reset();
    store().memoryOnly.reset();
}

}  // namespace shared::qorxScripts::controllers
