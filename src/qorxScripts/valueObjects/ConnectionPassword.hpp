#pragma once

#include "platform/runtime/Secret.hpp"
#include "shared/qorxScripts/valueObjects/ConnectionVO.hpp"

namespace qorxScripts::valueObjects {

// The one place that reaches a record's password: the engine holds it as a Secret everywhere
// else, so that it cannot slip into a text that is logged or shown.
inline platform::runtime::Secret passwordOf(const shared::qorxScripts::valueObjects::ConnectionVO& record) {
    return record.userPass ? platform::runtime::Secret(*record.userPass) : platform::runtime::Secret();
}

inline void setPassword(shared::qorxScripts::valueObjects::ConnectionVO& record, const platform::runtime::Secret& password) {
    record.userPass = std::string(password.reveal());
}

}  // namespace qorxScripts::valueObjects
