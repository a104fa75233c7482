#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Object.hpp"
#include "platform/runtime/Secret.hpp"

namespace shared::qorxScripts::valueObjects {

// One user of a directory domain; a host holds one as its selected directory user.
class ActiveDirectoryUser : public platform::runtime::Object {
public:
    std::optional<std::string> customerId;
    std::optional<std::string> domainName;
    std::optional<std::string> domainKey;
    std::optional<std::string> userName;
    platform::runtime::Secret userPassword;

    std::string className() const override { return "ActiveDirectoryUser"; }
};

using ActiveDirectoryUserPtr = std::shared_ptr<ActiveDirectoryUser>;

}  // namespace shared::qorxScripts::valueObjects
