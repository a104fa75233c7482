#pragma once

#include "platform/runtime/Value.hpp"
#include "shared/qorxScripts/utils/SortKey.hpp"

namespace shared::qorxScripts::utils {

// Orders items by a text key, ignoring case: the lower-cased texts compared by code point
// (no locale, no natural numbers: "item10" before "item9"). A null key counts as the empty
// text; a key that is not a text by its text form.
class StringSorter : public BasicSorter<StringSorter> {
public:
    using BasicSorter::BasicSorter;
    int sortCompareFunction(const platform::runtime::Value& first, const platform::runtime::Value& second) const;
};

}  // namespace shared::qorxScripts::utils
