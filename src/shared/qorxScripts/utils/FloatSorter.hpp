#pragma once

#include "platform/runtime/Value.hpp"
#include "shared/qorxScripts/utils/SortKey.hpp"

namespace shared::qorxScripts::utils {

// Orders items by a numeric key. A null key counts as 0; a key that is not a number (or is NaN)
// goes last in both directions.
class FloatSorter : public BasicSorter<FloatSorter> {
public:
    using BasicSorter::BasicSorter;
    int sortCompareFunction(const platform::runtime::Value& first, const platform::runtime::Value& second) const;
};

}  // namespace shared::qorxScripts::utils
