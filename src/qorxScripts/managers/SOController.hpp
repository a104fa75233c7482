#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/fs/SharedObject.hpp"
#include "platform/runtime/Value.hpp"

namespace qorxScripts::managers {

// The product's own small store "korvelSO": the list bookmarks and the two flags of the
// migration of an older version's data. Separate from the global settings ("genConfigSO"); the
// two never share keys. Every change is written at once (atomically, 0600); every operation
// opens the store first when it is not open yet. Main thread only.
class SOController {
public:
    static inline const std::string NAME = "korvelSO";

    SOController() = delete;

    static void initialize();
    static bool hasProperty(const std::string& key);
    // The stored value, or null.
    static platform::runtime::Value getProperty(const std::string& key);
    // The reason when the value did not reach the disk.
    static std::optional<std::string> saveProperty(const std::string& key, platform::runtime::Value value);
    // Removing the last key leaves no stored copy; a missing key changes nothing.
    static void removeProperty(const std::string& key);
    static void clearSO();
    // The open store; null before the first use or while it lives in memory only.
    static const std::shared_ptr<platform::fs::SharedObject>& SO_OBJECT_CONFIG();

    static void resetForTests();
};

}  // namespace qorxScripts::managers
