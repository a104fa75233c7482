#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/collections/ArrayCollection.hpp"
#include "platform/runtime/Object.hpp"
#include "platform/runtime/Secret.hpp"
#include "platform/runtime/Value.hpp"
#include "shared/qorxScripts/valueObjects/ActiveDirectoryUser.hpp"
#include "shared/qorxScripts/valueObjects/FieldLookup.hpp"
#include "shared/qorxScripts/valueObjects/RecordProperty.hpp"

namespace shared::qorxScripts::valueObjects {

// One machine of a customer's inventory: a physical host, a partition or a virtual machine.
class HostVO : public platform::runtime::Object, public FieldLookup {
    using Text = std::optional<std::string>;

public:
    using ListPtr = std::shared_ptr<platform::runtime::ValueList>;
    using MethodsPtr = std::shared_ptr<platform::collections::ArrayCollection<platform::runtime::Value>>;

    // The kinds of item, set at start-up.
    static inline const std::string TYPE_HOST = "Host";
    static inline const std::string TYPE_PARTITION = "Partition";
    static inline const std::string TYPE_VMS = "VirtualMachine";

    // The SSH port starts at the constants' default port of this moment.
    HostVO();

    Text itemUNID;
    Text itemHostID;
    Text itemName;
    Text itemCustomerID;
    Text itemInternalIP;
    Text itemFirewallID;
    MethodsPtr itemAdminMethodsArr;
    ListPtr activeDirectoryDomains;
    Text itemType;
    Text itemIPMIAddress;
    Text vCenterServerName;
    Text vmWareMOID;
    std::int32_t itemVRDPPort = 0;
    std::int32_t itemSSHPort = 0;
    bool isVRDPSSHForwarding = false;
    bool isVRDPUseVNC = false;
    bool isVelmoraItem = false;
    bool isDefault = false;
    bool isBhyve = false;

    // The external IP address.
    KORVEL_RECORD_PROPERTY(Text, itemAddress, ItemAddress, {})
    KORVEL_RECORD_PROPERTY(Text, itemUserName, ItemUserName, {})
    KORVEL_RECORD_PROPERTY(Text, itemRDPUserName, ItemRDPUserName, {})
    KORVEL_RECORD_PROPERTY(platform::runtime::Secret, itemPassword, ItemPassword, {})
    KORVEL_RECORD_PROPERTY(ActiveDirectoryUserPtr, selectedActiveDirUser, SelectedActiveDirUser, nullptr)

    // A shallow copy (the lists and the directory user are shared) that is never the default.
    std::shared_ptr<HostVO> clone() const;

    // Every field and property by its name, for sorting and filtering by a named field; the
    // domains as a SharedList holding this record's own list; the password is not given out, nor
    // written.
    std::optional<platform::runtime::Value> fieldByName(std::string_view name) const override;
    std::vector<std::string_view> fieldNames() const override;
    // A text takes a text or null, a number a whole number, a flag a Boolean, the methods and the
    // directory user their object or null, the domains a SharedList (its list itself, shared), a
    // list (a new list of its entries) or null.
    bool setFieldByName(std::string_view name, const platform::runtime::Value& value) override;
    std::shared_ptr<platform::runtime::Object> newOfSameClass() const override { return std::make_shared<HostVO>(); }
    // The item kinds and clone.
    std::vector<std::string_view> memberNames() const override;

    std::string className() const override { return "HostVO"; }
};

using HostVOPtr = std::shared_ptr<HostVO>;

}  // namespace shared::qorxScripts::valueObjects
