#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/collections/ArrayCollection.hpp"
#include "platform/runtime/Object.hpp"
#include "platform/runtime/Value.hpp"
#include "shared/qorxScripts/valueObjects/BillingVO.hpp"
#include "shared/qorxScripts/valueObjects/RecordProperty.hpp"

namespace shared::qorxScripts::valueObjects {

// One customer account of the signed-in contact. The card data is kept as text, as it was
// given, and never logged.
class AccountVO : public platform::runtime::Object {
    using Text = std::optional<std::string>;

public:
    using Contracts = platform::collections::ArrayCollection<platform::runtime::Value>;
    using ContractsPtr = std::shared_ptr<Contracts>;

    AccountVO(std::int32_t itemID, Text customerID, Text nickName, Text companyName, Text companyURL)
        : itemID(itemID),
          customerID(std::move(customerID)),
          nickName(std::move(nickName)),
          companyName(std::move(companyName)),
          companyURL(std::move(companyURL)) {}

    // Position in the session's account list, from 1.
    std::int32_t itemID;
    Text customerID;
    Text nickName;
    Text companyName;
    Text companyURL;
    // The contact's role names on the account, joined by ", ".
    Text roles;
    bool isVBOXavailable = false;
    bool isAutoInstallAvailable = false;
    bool isCloseAccountEnabled = false;
    bool isCCUpdateAllowed = false;
    bool isVMQuarnelAccess = false;

    KORVEL_RECORD_PROPERTY(BillingVOPtr, billingAddress, BillingAddress, nullptr)
    KORVEL_RECORD_PROPERTY(BillingVOPtr, shippingAddress, ShippingAddress, nullptr)
    KORVEL_RECORD_PROPERTY(Text, cardType, CardType, {})
    // A card number is digits to keep exactly (leading zeros, more than 15 digits), not a number.
    KORVEL_RECORD_PROPERTY(Text, cardNumber, CardNumber, {})
    KORVEL_RECORD_PROPERTY(Text, holderName, HolderName, {})
    KORVEL_RECORD_PROPERTY(Text, expMonth, ExpMonth, {})
    KORVEL_RECORD_PROPERTY(Text, expYear, ExpYear, {})
    // Every account starts with an empty list of its own; a setter may clear it.
    KORVEL_RECORD_PROPERTY(ContractsPtr, contracts, Contracts, std::make_shared<Contracts>())

    std::string className() const override { return "AccountVO"; }
};

using AccountVOPtr = std::shared_ptr<AccountVO>;

}  // namespace shared::qorxScripts::valueObjects
