#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Object.hpp"
#include "platform/runtime/Secret.hpp"
#include "shared/qorxScripts/valueObjects/FieldLookup.hpp"

namespace shared::qorxScripts::valueObjects {

// One user of a directory domain; a host holds one as its selected directory user.
class ActiveDirectoryUser : public platform::runtime::Object, public FieldLookup {
public:
    std::optional<std::string> customerId;
    std::optional<std::string> domainName;
    std::optional<std::string> domainKey;
    std::optional<std::string> userName;
    platform::runtime::Secret userPassword;

    // The four texts by name; the password is not given out, nor written.
    std::optional<platform::runtime::Value> fieldByName(std::string_view name) const override;
    std::vector<std::string_view> fieldNames() const override;
    bool setFieldByName(std::string_view name, const platform::runtime::Value& value) override;
    std::shared_ptr<platform::runtime::Object> newOfSameClass() const override {
        return std::make_shared<ActiveDirectoryUser>();
    }

    std::string className() const override { return "ActiveDirectoryUser"; }
};

using ActiveDirectoryUserPtr = std::shared_ptr<ActiveDirectoryUser>;

}  // namespace shared::qorxScripts::valueObjects
