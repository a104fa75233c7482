#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/runtime/Value.hpp"

namespace shared::qorxScripts::utils {

// The sort key of an item: the field of that name (a map's entry or a record's field), or the
// item itself when no field is named. A null item or a missing field gives null.
platform::runtime::Value sortKeyOf(const platform::runtime::Value& item, const std::optional<std::string>& field);

// Orders numbers (NaN standing for "no usable key") so that every NaN comes after every number
// in both directions and compares equal to another NaN: a strict weak ordering. -1, 0 or 1.
int compareNumbersNaNLast(double a, double b, bool descending);

using SortCompare = std::function<int(const platform::runtime::Value&, const platform::runtime::Value&)>;

// Sorts the items by the comparison, keeping the order of items that compare equal.
void stableSort(platform::runtime::ValueList& items, const SortCompare& compare);

}  // namespace shared::qorxScripts::utils
