#include "shared/qorxScripts/valueObjects/HostVO.hpp"

#include <functional>
#include <unordered_map>

#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"

namespace shared::qorxScripts::valueObjects {

using platform::runtime::Value;

HostVO::HostVO() : itemSSHPort(ConstantsCoreVO::SRV_PORT_DEFAULT) {}

std::shared_ptr<HostVO> HostVO::clone() const {
    auto copy = std::make_shared<HostVO>();
    copy->itemUNID = itemUNID;
    copy->itemHostID = itemHostID;
    copy->itemName = itemName;
    copy->itemCustomerID = itemCustomerID;
    copy->itemInternalIP = itemInternalIP;
    copy->itemFirewallID = itemFirewallID;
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
    copy->itemPassword_ = itemPassword_;
    copy->selectedActiveDirUser_ = selectedActiveDirUser_;
    return copy;
}

std::optional<Value> HostVO::fieldByName(std::string_view name) const {
    using Getter = std::function<Value(const HostVO&)>;
    auto list = [](const ListPtr& l) { return l ? Value(*l) : Value(); };
    static const std::unordered_map<std::string_view, Getter> fields = {
        {"itemUNID", [](const HostVO& h) { return Value(h.itemUNID); }},
        {"itemHostID", [](const HostVO& h) { return Value(h.itemHostID); }},
        {"itemName", [](const HostVO& h) { return Value(h.itemName); }},
        {"itemCustomerID", [](const HostVO& h) { return Value(h.itemCustomerID); }},
        {"itemInternalIP", [](const HostVO& h) { return Value(h.itemInternalIP); }},
        {"itemFirewallID", [](const HostVO& h) { return Value(h.itemFirewallID); }},
        {"itemAdminMethodsArr", [](const HostVO& h) { return Value(h.itemAdminMethodsArr); }},
        {"activeDirectoryDomains", [list](const HostVO& h) { return list(h.activeDirectoryDomains); }},
        {"itemType", [](const HostVO& h) { return Value(h.itemType); }},
        {"itemIPMIAddress", [](const HostVO& h) { return Value(h.itemIPMIAddress); }},
        {"vCenterServerName", [](const HostVO& h) { return Value(h.vCenterServerName); }},
        {"vmWareMOID", [](const HostVO& h) { return Value(h.vmWareMOID); }},
        {"itemVRDPPort", [](const HostVO& h) { return Value(h.itemVRDPPort); }},
        {"itemSSHPort", [](const HostVO& h) { return Value(h.itemSSHPort); }},
        {"isVRDPSSHForwarding", [](const HostVO& h) { return Value(h.isVRDPSSHForwarding); }},
        {"isVRDPUseVNC", [](const HostVO& h) { return Value(h.isVRDPUseVNC); }},
        {"isVelmoraItem", [](const HostVO& h) { return Value(h.isVelmoraItem); }},
        {"isDefault", [](const HostVO& h) { return Value(h.isDefault); }},
        {"isBhyve", [](const HostVO& h) { return Value(h.isBhyve); }},
        {"itemAddress", [](const HostVO& h) { return Value(h.itemAddress_); }},
        {"itemUserName", [](const HostVO& h) { return Value(h.itemUserName_); }},
        {"itemRDPUserName", [](const HostVO& h) { return Value(h.itemRDPUserName_); }},
        {"selectedActiveDirUser", [](const HostVO& h) { return Value(h.selectedActiveDirUser_); }},
    };
    auto it = fields.find(name);
    if (it == fields.end()) return std::nullopt;
    return it->second(*this);
}

}  // namespace shared::qorxScripts::valueObjects
