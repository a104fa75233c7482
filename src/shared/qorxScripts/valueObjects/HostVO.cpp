#include "shared/qorxScripts/valueObjects/HostVO.hpp"

#include <climits>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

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

namespace {

using Text = std::optional<std::string>;

// A value that fits the field is stored; any other leaves the field as it was.
bool store(Text& field, const Value& v) {
    if (!v.isNull() && !v.isString()) return false;
    field = v.toOptionalString();
    return true;
}
bool store(std::int32_t& field, const Value& v) {
    if (!v.isWholeNumber()) return false;
    const double n = v.toNumber();
    if (n < INT32_MIN || n > INT32_MAX) return false;
    field = static_cast<std::int32_t>(n);
    return true;
}
bool store(bool& field, const Value& v) {
    if (!v.isBool()) return false;
    field = v.asBool();
    return true;
}
template <class T>
bool store(std::shared_ptr<T>& field, const Value& v) {
    if (v.isNull()) {
        field = nullptr;
        return true;
    }
    auto object = v.asObjectOf<T>();
    if (!object) return false;
    field = std::move(object);
    return true;
}
bool store(HostVO::ListPtr& field, const Value& v) {
    if (v.isNull()) {
        field = nullptr;
        return true;
    }
    if (!v.isList()) return false;
    field = std::make_shared<platform::runtime::ValueList>(v.asList());
    return true;
}

struct HostField {
    std::string_view name;
    std::function<Value(const HostVO&)> get;
    std::function<bool(HostVO&, const Value&)> set;
};

// A record property: read through its getter, written through its plain setter (which stores the
// value and does nothing else).
template <auto Get, auto Set>
HostField property(std::string_view name) {
    return HostField{name, [](const HostVO& h) { return Value((h.*Get)()); },
                     [](HostVO& h, const Value& v) {
                         std::remove_cvref_t<decltype((h.*Get)())> value;
                         if (!store(value, v)) return false;
                         (h.*Set)(std::move(value));
                         return true;
                     }};
}

// A stored field: read as a Value, written through store().
#define KORVEL_HOST_FIELD(member)                                                                                   \
    HostField {                                                                                                     \
#member, [](const HostVO& h) { return Value(h.member); }, [](HostVO & h,                                    \
                                                                     const Value& v) { return store(h.member, v); } \
    }

class HostFields {
public:
    static const HostFields& get() {
        static const HostFields table;
        return table;
    }
    const HostField* find(std::string_view name) const {
        for (const auto& f : fields_)
            if (f.name == name) return &f;
        return nullptr;
    }
    const std::vector<HostField>& all() const { return fields_; }

private:
    // Declaration order. HostVO lets its table read the properties' storage straight.
    HostFields() {
        fields_ = {
            KORVEL_HOST_FIELD(itemUNID),
            KORVEL_HOST_FIELD(itemHostID),
            KORVEL_HOST_FIELD(itemName),
            KORVEL_HOST_FIELD(itemCustomerID),
            KORVEL_HOST_FIELD(itemInternalIP),
            KORVEL_HOST_FIELD(itemFirewallID),
            KORVEL_HOST_FIELD(itemAdminMethodsArr),
            HostField{
                "activeDirectoryDomains",
                [](const HostVO& h) { return h.activeDirectoryDomains ? Value(*h.activeDirectoryDomains) : Value(); },
                [](HostVO& h, const Value& v) { return store(h.activeDirectoryDomains, v); }},
            KORVEL_HOST_FIELD(itemType),
            KORVEL_HOST_FIELD(itemIPMIAddress),
            KORVEL_HOST_FIELD(vCenterServerName),
            KORVEL_HOST_FIELD(vmWareMOID),
            KORVEL_HOST_FIELD(itemVRDPPort),
            KORVEL_HOST_FIELD(itemSSHPort),
            KORVEL_HOST_FIELD(isVRDPSSHForwarding),
            KORVEL_HOST_FIELD(isVRDPUseVNC),
            KORVEL_HOST_FIELD(isVelmoraItem),
            KORVEL_HOST_FIELD(isDefault),
            KORVEL_HOST_FIELD(isBhyve),
            property<&HostVO::itemAddress, &HostVO::setItemAddress>("itemAddress"),
            property<&HostVO::itemUserName, &HostVO::setItemUserName>("itemUserName"),
            property<&HostVO::itemRDPUserName, &HostVO::setItemRDPUserName>("itemRDPUserName"),
            property<&HostVO::selectedActiveDirUser, &HostVO::setSelectedActiveDirUser>("selectedActiveDirUser"),
        };
    }
    std::vector<HostField> fields_;
};

#undef KORVEL_HOST_FIELD

}  // namespace

std::optional<Value> HostVO::fieldByName(std::string_view name) const {
    const auto* field = HostFields::get().find(name);
    if (!field) return std::nullopt;
    return field->get(*this);
}

std::vector<std::string_view> HostVO::fieldNames() const {
    std::vector<std::string_view> names;
    for (const auto& f : HostFields::get().all()) names.push_back(f.name);
    return names;
}

bool HostVO::setFieldByName(std::string_view name, const Value& value) {
    const auto* field = HostFields::get().find(name);
    return field && field->set(*this, value);
}

}  // namespace shared::qorxScripts::valueObjects
