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

// What every sorter shares: the field it sorts by, its direction, and its comparison as a
// function value (a copy of the sorter) for a collection to keep. Derived sorters give
// sortCompareFunction: -1 when the first item goes first, 1 when the second does, 0 when their
// keys are equal, so that a stable sort keeps equal items in their order.
template <class Derived>
class BasicSorter {
public:
    explicit BasicSorter(std::optional<std::string> sortField = std::nullopt, std::optional<bool> isDescending = std::nullopt)
        : sortField(std::move(sortField)), isDescending(isDescending.value_or(false)) {}

    SortCompare compareFunction() const {
        return [self = static_cast<const Derived&>(*this)](const platform::runtime::Value& a,
                                                            const platform::runtime::Value& b) {
            return self.sortCompareFunction(a, b);
        };
    }

    std::optional<std::string> sortField;
    bool isDescending;
};

// Sorts the items by the comparison, keeping the order of items that compare equal.
void stableSort(platform::runtime::ValueList& items, const SortCompare& compare);

}  // namespace shared::qorxScripts::utils
