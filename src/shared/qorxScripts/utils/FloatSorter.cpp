/*
 * Turns each item's sort key into a double and leaves direction and NaN placement to
 * compareNumbersNaNLast. Text is not parsed: a key that is not a number becomes NaN.
 */
#include "shared/qorxScripts/utils/FloatSorter.hpp"

#include <cmath>

namespace shared::qorxScripts::utils {

using platform::runtime::Value;

namespace {
double comparable(const Value& key) {
    if (key.isNull()) return 0;
    if (key.isNumber()) return key.toNumber();
    return std::nan("");
}
}  // namespace

int FloatSorter::sortCompareFunction(const Value& first, const Value& second) const {
    return compareNumbersNaNLast(comparable(sortKeyOf(first, sortField)), comparable(sortKeyOf(second, sortField)),
                                 isDescending);
}

}  // namespace shared::qorxScripts::utils
