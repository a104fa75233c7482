/*
 * Looks up top-level entries of a property list, with two answers to a missing key: get returns
 * null, getValue throws.
 */
#include "shared/qorxScripts/utils/PList.hpp"

#include <stdexcept>

namespace shared::qorxScripts::utils {

std::shared_ptr<PListEntry> PList::get(std::string_view key) const {
    auto it = _dict.find(key);
    if (it == _dict.end()) return nullptr;
    // The entry holds its own copy, so replacing its _value leaves _dict as it was.
    return std::make_shared<PListEntry>(it->second);
}

const platform::runtime::Value& PList::getValue(std::string_view key) const {
    auto it = _dict.find(key);
    if (it == _dict.end()) throw std::out_of_range("No property-list entry named " + std::string(key));
    return it->second;
}

std::string PList::toString() const { return platform::runtime::Value(_dict).toString(); }

}  // namespace shared::qorxScripts::utils
