/*
 * Gives the operations of a service group a default body that throws, all through one helper that
 * puts the operation's name into the error.
 */
#include "frontline/business/AbstractServices.hpp"

#include "frontline/FrontlineError.hpp"

namespace frontline::business {

using platform::runtime::Value;

namespace {
// Being noreturn, it lets getService end without a return value.
[[noreturn]] void abstractCalled(const char* name) {
    throw FrontlineError(FrontlineMessageCodes::ABSTRACT_METHOD_CALLED, {Value(name)});
}
}  // namespace

// The reported name is the literal given here, so the message reads "C0014E: Abstract method
// called [register]".
void AbstractServices::registerServices(ServiceLocator&) { abstractCalled("register"); }
std::shared_ptr<platform::runtime::Object> AbstractServices::getService(const std::string&) {
    abstractCalled("getService");
}
void AbstractServices::setCredentials(const std::string&, const platform::runtime::Secret&) {
    abstractCalled("setCredentials");
}
void AbstractServices::setRemoteCredentials(const std::string&, const platform::runtime::Secret&) {
    abstractCalled("setRemoteCredentials");
}
void AbstractServices::release() { abstractCalled("release"); }
void AbstractServices::logout() { abstractCalled("logout"); }
void AbstractServices::serviceLogout(const std::shared_ptr<platform::runtime::Object>&) {
    abstractCalled("serviceLogout");
}

}  // namespace frontline::business
