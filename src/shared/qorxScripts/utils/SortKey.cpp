/*
 * Gives sorters their common steps: fetching an item's key, ordering numeric keys, and sorting by
 * a three-way comparison.
 */
#include "shared/qorxScripts/utils/SortKey.hpp"

#include <algorithm>
#include <cmath>

#include "shared/qorxScripts/valueObjects/FieldLookup.hpp"

namespace shared::qorxScripts::utils {

using platform::runtime::Value;

Value sortKeyOf(const Value& item, const std::optional<std::string>& field) {
    if (!field) return item;
    if (item.isNull()) return {};
    return valueObjects::lookupField(item, *field).value_or(Value());
}

int compareNumbersNaNLast(double a, double b, bool descending) {
    const bool aNaN = std::isnan(a);
    const bool bNaN = std::isnan(b);
    // NaN against 5 gives 1 and 5 against NaN gives -1, without looking at descending.
    if (aNaN || bNaN) return aNaN == bNaN ? 0 : (aNaN ? 1 : -1);
    if (a == b) return 0;
    const bool aFirst = descending ? a > b : a < b;
    return aFirst ? -1 : 1;
}

void stableSort(platform::runtime::ValueList& items, const SortCompare& compare) {
    // Only a negative result means "before"; counting 0 too would break the strict ordering that
    // std::stable_sort requires.
    std::stable_sort(items.begin(), items.end(), [&](const Value& a, const Value& b) { return compare(a, b) < 0; });
}

}  // namespace shared::qorxScripts::utils
