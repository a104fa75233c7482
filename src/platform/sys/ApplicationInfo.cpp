/*
 * Keeps the application's metadata as a map inside the current SysContext, so reads and changes go
 * to whichever context is current at the call. The build must supply the version and application
 * id, or compilation stops.
 */
#include "platform/sys/ApplicationInfo.hpp"

#ifndef KORVEL_VERSION
#error "KORVEL_VERSION must be defined by the build"
#endif
#ifndef KORVEL_APP_ID
#error "KORVEL_APP_ID must be defined by the build"
#endif

#include "platform/sys/SysContext.hpp"

namespace platform::sys {

using platform::runtime::Value;

Value ApplicationInfo::defaults() {
    return Value::map({
        {"build", "1"},
        {"company", "Halvoric"},
        {"file", "korvel"},
        {"name", "Korvel 3"},
        {"packageName", KORVEL_APP_ID},
        {"version", KORVEL_VERSION},
    });
}

namespace {
Value& stored() { return SysContext::current().metadata(); }
}  // namespace

const Value& ApplicationInfo::metadata() { return stored(); }

void ApplicationInfo::setMetadata(std::string_view key, Value value) { stored().set(key, std::move(value)); }

// A missing or null entry reads as empty text, and a number as its text form.
std::string ApplicationInfo::name() { return stored().get("name").toOptionalString().value_or(""); }
std::string ApplicationInfo::version() { return stored().get("version").toOptionalString().value_or(""); }
std::string ApplicationInfo::id() { return stored().get("packageName").toOptionalString().value_or(""); }

// Assigns over the stored value, which also drops entries added by setMetadata().
void ApplicationInfo::resetForTests() { stored() = defaults(); }

}  // namespace platform::sys
