/*
 * Gives by-name access to a directory user's text fields, with reading, listing and writing all
 * served by one table.
 */
#include "shared/qorxScripts/valueObjects/ActiveDirectoryUser.hpp"

#include "shared/qorxScripts/valueObjects/FieldTable.hpp"

namespace shared::qorxScripts::valueObjects {

namespace {

using Fields = FieldTable<ActiveDirectoryUser>;

// Built on the first call and shared by all instances. An entry added here becomes readable,
// writable and listed at once, which is why userPassword must stay out.
const Fields& userFields() {
    static const Fields table({
        Fields::field<&ActiveDirectoryUser::customerId>("customerId"),
        Fields::field<&ActiveDirectoryUser::domainName>("domainName"),
        Fields::field<&ActiveDirectoryUser::domainKey>("domainKey"),
        Fields::field<&ActiveDirectoryUser::userName>("userName"),
    });
    return table;
}

}  // namespace

std::optional<platform::runtime::Value> ActiveDirectoryUser::fieldByName(std::string_view name) const {
    return userFields().get(*this, name);
}

std::vector<std::string_view> ActiveDirectoryUser::fieldNames() const { return userFields().names(); }

bool ActiveDirectoryUser::setFieldByName(std::string_view name, const platform::runtime::Value& value) {
    return userFields().set(*this, name, value);
}

}  // namespace shared::qorxScripts::valueObjects
