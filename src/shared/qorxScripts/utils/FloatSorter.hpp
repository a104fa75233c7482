#pragma once

#include <optional>
#include <string>

#include "platform/runtime/Value.hpp"
#include "shared/qorxScripts/utils/SortKey.hpp"

namespace shared::qorxScripts::utils {

// Orders items by a numeric key. A null key counts as 0; a key that is not a number (or is NaN)
// goes last in both directions.
// sortCompareFunction is -1 when the first item goes first, 1 when the second does, 0 when
// their keys are equal; with it a stable sort keeps equal items in their order.
class FloatSorter {
public:
    explicit FloatSorter(std::optional<std::string> sortField = std::nullopt, std::optional<bool> isDescending = std::nullopt)
        : sortField(std::move(sortField)), isDescending(isDescending.value_or(false)) {}

    int sortCompareFunction(const platform::runtime::Value& first, const platform::runtime::Value& second) const;
    // The comparison as a function value that keeps a copy of this sorter.
    SortCompare compareFunction() const {
        return [self = *this](const platform::runtime::Value& a, const platform::runtime::Value& b) {
            return self.sortCompareFunction(a, b);
        };
    }

    std::optional<std::string> sortField;
    bool isDescending;
};

}  // namespace shared::qorxScripts::utils
