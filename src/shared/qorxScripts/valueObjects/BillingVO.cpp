/*
 * Fills a billing record from a source that answers fields by name, overwriting its ids and
 * address texts on each load.
 */
#include "shared/qorxScripts/valueObjects/BillingVO.hpp"

#include "shared/qorxScripts/valueObjects/FieldLookup.hpp"

namespace shared::qorxScripts::valueObjects {

void BillingVO::loadData(const platform::runtime::Value& data, std::int32_t billing, std::int32_t type) {
    billingID = billing;
    typeID = type;
    // A name that is not found clears the field instead of keeping its earlier text, so a record
    // loaded twice holds nothing left over from the first load.
    auto read = [&data](std::string_view name) -> Text {
        auto v = lookupField(data, name);
        return v ? v->toOptionalString() : std::nullopt;
    };
    addressPrimaryType = read("addressPrimaryType");
    userName = read("individualName");
    companyName = read("companyName");
    addressPrimaryCountry = read("addressPrimaryCountry");
    addressPrimaryStreet1 = read("addressPrimaryStreet1");
    addressPrimaryStreet2 = read("addressPrimaryStreet2");
    addressPrimaryCity = read("addressPrimaryCity");
    addressPrimaryRegion = read("addressPrimaryRegion");
    addressPrimaryPostCode = read("addressPrimaryPostCode");
}

}  // namespace shared::qorxScripts::valueObjects
