/*
 * Reads a named field from either a map or a record object, giving absent for any other kind of
 * value.
 */
#include "shared/qorxScripts/valueObjects/FieldLookup.hpp"

namespace shared::qorxScripts::valueObjects {

std::optional<platform::runtime::Value> lookupField(const platform::runtime::Value& source, std::string_view name) {
    if (source.isMap()) {
        // Tested first so that a missing key gives absent and not whatever get returns for it.
        if (!source.has(name)) return std::nullopt;
        return source.get(name);
    }
    if (source.isObject()) {
        // An object that is not a FieldLookup makes the cast null and falls through to absent.
        if (auto* record = dynamic_cast<const FieldLookup*>(source.asObject().get())) return record->fieldByName(name);
    }
    return std::nullopt;
}

}  // namespace shared::qorxScripts::valueObjects
