/*
 * Compares two items by the number found under sortField and leaves direction and ranking to
 * compareNumbersNaNLast.
 */
#include "shared/qorxScripts/utils/DateSorter.hpp"

#include <cmath>

namespace shared::qorxScripts::utils {

using platform::runtime::Value;

namespace {
// NaN stands in for each key that is not a number, so that one comparison covers missing and
// unusable dates.
double comparable(const Value& key) { return key.isNumber() ? key.toNumber() : std::nan(""); }
}  // namespace

int DateSorter::sortCompareFunction(const Value& first, const Value& second) const {
    return compareNumbersNaNLast(comparable(sortKeyOf(first, sortField)), comparable(sortKeyOf(second, sortField)),
                                 isDescending);
}

}  // namespace shared::qorxScripts::utils
