#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Value.hpp"

namespace shared::qorxScripts::valueObjects {

// One postal address of a customer account, for billing or shipping.
class BillingVO {
public:
    using Text = std::optional<std::string>;

    std::int32_t billingID = 0;
    std::int32_t typeID = 0;
    Text addressPrimaryType;
    // The addressee; loaded from "individualName".
    Text userName;
    Text companyName;
    Text addressPrimaryCountry;
    Text addressPrimaryStreet1;
    Text addressPrimaryStreet2;
    Text addressPrimaryCity;
    Text addressPrimaryRegion;
    Text addressPrimaryPostCode;

    bool selectedForShipping() const { return selectedForShipping_; }
    void setSelectedForShipping(bool v) { selectedForShipping_ = v; }
    bool isSelected() const { return isSelected_; }
    void setIsSelected(bool v) { isSelected_ = v; }

    // Stores the two ids and reads the nine address texts by name from data: a map, or a record
    // that answers fields by name. A missing name or a null source gives absent texts; a
    // non-text value is stored as its text form. The selection marks stay as they are.
    void loadData(const platform::runtime::Value& data, std::int32_t billingID, std::int32_t typeID);

private:
    bool selectedForShipping_ = false;
    bool isSelected_ = false;
};

using BillingVOPtr = std::shared_ptr<BillingVO>;

}  // namespace shared::qorxScripts::valueObjects
