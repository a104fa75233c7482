/*
 * Copies host records and answers their fields by name. The two jobs work from separate
 * hand-written lists: clone assigns member by member, while fieldByName, fieldNames and
 * setFieldByName go through one table of named entries. That table serves all records, because its
 * entries take the record as an argument. A member added to the class has to be entered in clone
 * and in the table separately; neither notices an omission.
 */
#include "shared/qorxScripts/valueObjects/HostVO.hpp"

#include <vector>

#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "shared/qorxScripts/valueObjects/FieldTable.hpp"

namespace shared::qorxScripts::valueObjects {

using platform::runtime::Value;

// This initialiser takes precedence over the 0 the header gives the port. The constant is read
// once per record, so changing it later leaves existing records as they are.
HostVO::HostVO() : itemSSHPort(ConstantsCoreVO::SRV_PORT_DEFAULT()) {}

// Starts from a newly constructed record and overwrites its members. isDefault is the one HostVO
// field not assigned, so the copy keeps the false it was constructed with.
std::shared_ptr<HostVO> HostVO::clone() const {
    auto copy = std::make_shared<HostVO>();
    copy->itemUNID = itemUNID;
    copy->itemHostID = itemHostID;
    copy->itemName = itemName;
    copy->itemCustomerID = itemCustomerID;
    copy->itemInternalIP = itemInternalIP;
    copy->itemFirewallID = itemFirewallID;
    // Only the pointer is copied here and for the domains, so an entry added through the copy
    // shows in the original too.
    copy->itemAdminMethodsArr = itemAdminMethodsArr;
    copy->activeDirectoryDomains = activeDirectoryDomains;
    copy->itemType = itemType;
    copy->itemIPMIAddress = itemIPMIAddress;
    copy->vCenterServerName = vCenterServerName;
    copy->vmWareMOID = vmWareMOID;
    copy->itemVRDPPort = itemVRDPPort;
    copy->itemSSHPort = itemSSHPort;
    copy->isVRDPSSHForwarding = isVRDPSSHForwarding;
    copy->isVRDPUseVNC = isVRDPUseVNC;
    copy->isVelmoraItem = isVelmoraItem;
    copy->isBhyve = isBhyve;
    copy->itemAddress_ = itemAddress_;
    copy->itemUserName_ = itemUserName_;
    copy->itemRDPUserName_ = itemRDPUserName_;
    // Copied directly, since the field table has no entry for the password; a copy made by field
    // names does not carry it.
    copy->itemPassword_ = itemPassword_;
    copy->selectedActiveDirUser_ = selectedActiveDirUser_;
    return copy;
}

namespace {

using Fields = FieldTable<HostVO>;

// Declaration order.
const Fields& hostFields() {
    // Built on the first call and constant afterwards. The order of the entries is the order
    // fieldNames returns.
    static const Fields table({
        Fields::field<&HostVO::itemUNID>("itemUNID"),
        Fields::field<&HostVO::itemHostID>("itemHostID"),
        Fields::field<&HostVO::itemName>("itemName"),
        Fields::field<&HostVO::itemCustomerID>("itemCustomerID"),
        Fields::field<&HostVO::itemInternalIP>("itemInternalIP"),
        Fields::field<&HostVO::itemFirewallID>("itemFirewallID"),
        Fields::field<&HostVO::itemAdminMethodsArr>("itemAdminMethodsArr"),
        Fields::field<&HostVO::activeDirectoryDomains>("activeDirectoryDomains"),
        Fields::field<&HostVO::itemType>("itemType"),
        Fields::field<&HostVO::itemIPMIAddress>("itemIPMIAddress"),
        Fields::field<&HostVO::vCenterServerName>("vCenterServerName"),
        Fields::field<&HostVO::vmWareMOID>("vmWareMOID"),
        Fields::field<&HostVO::itemVRDPPort>("itemVRDPPort"),
        Fields::field<&HostVO::itemSSHPort>("itemSSHPort"),
        Fields::field<&HostVO::isVRDPSSHForwarding>("isVRDPSSHForwarding"),
        Fields::field<&HostVO::isVRDPUseVNC>("isVRDPUseVNC"),
        Fields::field<&HostVO::isVelmoraItem>("isVelmoraItem"),
        Fields::field<&HostVO::isDefault>("isDefault"),
        Fields::field<&HostVO::isBhyve>("isBhyve"),
        Fields::property<&HostVO::itemAddress, &HostVO::setItemAddress>("itemAddress"),
        Fields::property<&HostVO::itemUserName, &HostVO::setItemUserName>("itemUserName"),
        Fields::property<&HostVO::itemRDPUserName, &HostVO::setItemRDPUserName>("itemRDPUserName"),
        Fields::property<&HostVO::selectedActiveDirUser, &HostVO::setSelectedActiveDirUser>("selectedActiveDirUser"),
    });
    return table;
}

}  // namespace

std::optional<Value> HostVO::fieldByName(std::string_view name) const { return hostFields().get(*this, name); }

std::vector<std::string_view> HostVO::fieldNames() const { return hostFields().names(); }

bool HostVO::setFieldByName(std::string_view name, const Value& value) { return hostFields().set(*this, name, value); }

std::vector<std::string_view> HostVO::memberNames() const {
    return {"TYPE_HOST", "TYPE_PARTITION", "TYPE_VMS", "clone"};
}

}  // namespace shared::qorxScripts::valueObjects
