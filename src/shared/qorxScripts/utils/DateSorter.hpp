#pragma once

#include "platform/runtime/Value.hpp"
#include "shared/qorxScripts/utils/SortKey.hpp"

namespace shared::qorxScripts::utils {

// Orders items by a date key, given as milliseconds since the epoch, earliest first (latest
// first when descending). A null key or one that is not a number goes last in both directions.
class DateSorter : public BasicSorter<DateSorter> {
public:
    using BasicSorter::BasicSorter;
    int sortCompareFunction(const platform::runtime::Value& first, const platform::runtime::Value& second) const;
};

}  // namespace shared::qorxScripts::utils
