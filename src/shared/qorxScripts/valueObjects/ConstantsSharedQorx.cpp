/*
 * Keeps one optional text in the shared context's slot for ViewTypeValue, where it is read,
 * written and reset.
 */
#include "shared/qorxScripts/valueObjects/ConstantsSharedQorx.hpp"

#include "shared/qorxScripts/SharedContext.hpp"

namespace shared::qorxScripts::valueObjects {

namespace {

struct ViewTypeValue {
    std::optional<std::string> viewType;
};

// Looked up on each call, so the result follows the context that is current then.
ViewTypeValue& value() { return SharedContext::current().slot<ViewTypeValue>(); }

}  // namespace

// Assigns in place, so a reference from viewType() to the same part then reads as absent.
void ConstantsSharedQorx::initialise() { value() = ViewTypeValue{}; }

std::optional<std::string>& ConstantsSharedQorx::viewType() { return value().viewType; }

}  // namespace shared::qorxScripts::valueObjects
