/*
 * Compares two items by fetching their keys, lower-casing the texts and applying the direction to
 * the result.
 */
#include "shared/qorxScripts/utils/StringSorter.hpp"

#include "shared/qorxScripts/utils/TextCase.hpp"

namespace shared::qorxScripts::utils {

using platform::runtime::Value;

namespace {
std::string comparable(const Value& key) {
    if (key.isNull()) return {};
    return toLowerSimple(key.isString() ? key.asString() : key.toString());
}
}  // namespace

int StringSorter::sortCompareFunction(const Value& first, const Value& second) const {
    // UTF-8 bytes compare in code point order.
    const int order = comparable(sortKeyOf(first, sortField)).compare(comparable(sortKeyOf(second, sortField)));
    if (order == 0) return 0;
    // Only the sign of order matters: for "a" and "B" it is negative, giving -1 ascending and 1
    // descending.
    return (isDescending ? order > 0 : order < 0) ? -1 : 1;
}

}  // namespace shared::qorxScripts::utils
