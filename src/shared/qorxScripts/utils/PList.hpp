#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Value.hpp"
#include "shared/qorxScripts/utils/PListEntry.hpp"

namespace shared::qorxScripts::utils {

// A parsed property list: its top-level dictionary and the plist element's version.
class PList {
public:
    Dict _dict;
    std::optional<std::string> version;

    bool exist(std::string_view key) const { return _dict.find(key) != _dict.end(); }
    // The entry under the key; null when there is none.
    std::shared_ptr<PListEntry> get(std::string_view key) const;
    // The value under the key. Throws std::out_of_range when the key is not present.
    const platform::runtime::Value& getValue(std::string_view key) const;
    std::string toString() const;
};

using PListPtr = std::shared_ptr<PList>;

}  // namespace shared::qorxScripts::utils
