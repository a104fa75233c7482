#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/fs/SharedObject.hpp"
#include "platform/runtime/Value.hpp"

namespace shared::qorxScripts::controllers {

// One named key-value store that outlives the run, over a shared object (one JSON file, written
// atomically and 0600 at every change). A stored file that cannot be read is set aside and never
// overwritten: the store starts empty with a WARNING, and when even that fails it lives in memory
// only for the run. The static stores of the application (the global settings, the product's
// own) are each one of these. Main thread only.
class SharedObjectStore {
public:
    // `description` names the store in its log lines ("global settings").
    SharedObjectStore(std::string name, std::string description);

    // Opens the store (again).
    void initialize();
    // Whether the key is stored; opens the store first when needed.
    bool hasProperty(const std::string& key);
    // The stored value, or null; opens the store first when needed.
    platform::runtime::Value getProperty(const std::string& key);
    // Stores the value and writes the store at once; opens the store first when needed. The
    // reason when the value did not reach the disk (it is then kept in memory for this run).
    std::optional<std::string> saveProperty(const std::string& key, platform::runtime::Value value);
    // Removes the key (nothing is written when it is not there); removing the last key clears the
    // store and its file.
    void removeProperty(const std::string& key);
    void clearSO();

    // The open store; null before initialize or while the store lives in memory only.
    const std::shared_ptr<platform::fs::SharedObject>& object() const { return shared_; }
    // Forgets the open store. For tests.
    void reset();

private:
    bool isOpen() const { return shared_ || memoryOnly_; }
    platform::runtime::ValueMap& data() { return shared_ ? shared_->data() : *memoryOnly_; }
    void ensureOpen();
    std::optional<std::string> write();

    std::string name_;
    std::string description_;
    std::shared_ptr<platform::fs::SharedObject> shared_;
    // Used when the shared object could not be opened at all: nothing is ever written.
    std::optional<platform::runtime::ValueMap> memoryOnly_;
};

}  // namespace shared::qorxScripts::controllers
