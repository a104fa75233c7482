#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/fs/SharedObject.hpp"
#include "platform/runtime/Value.hpp"

namespace shared::qorxScripts::controllers {

// A small key-value store that outlives the run, kept in the shared object "genConfigSO" (one
// JSON file, written atomically and 0600 at every change). It holds the e-mail address the login
// window remembers. A stored file that cannot be read is set aside and never overwritten: the
// store starts empty with a WARNING, and when even that fails it lives in memory only for the run.
// Main thread only.
class SOControllerGlobal {
public:
    static inline const std::string NAME = "genConfigSO";
    static inline const std::string REMEMBER_ME = "rememberOnEmail";

    SOControllerGlobal() = delete;

    // Opens the store (again).
    static void initialize();
    // Whether the key is stored; opens the store first when needed.
    static bool hasProperty(const std::string& key);
    // The stored value, or null.
    static platform::runtime::Value getProperty(const std::string& key);
    // Stores the value and writes the store at once.
    static void saveProperty(const std::string& key, platform::runtime::Value value);
    // Removes the key (nothing is written when it is not there); removing the last key clears the
    // store and its file.
    static void removeProperty(const std::string& key);
    static void clearSO();

    // The open store; null before initialize or while the store lives in memory only.
    static const std::shared_ptr<platform::fs::SharedObject>& SO_OBJECT_CONFIG();

    // Forgets the open store. For tests.
    static void resetForTests();
};

}  // namespace shared::qorxScripts::controllers
