#include "frontline/business/AbstractServices.hpp"

#include "frontline/FrontlineError.hpp"
#include "platform/net/HttpService.hpp"

namespace frontline::business {

using platform::runtime::Value;

void AbstractServices::registerServices(ServiceLocator&) {
    throw FrontlineError(FrontlineMessageCodes::ABSTRACT_METHOD_CALLED, {Value("register")});
}
std::shared_ptr<platform::net::HttpService> AbstractServices::getService(const std::string&) {
    throw FrontlineError(FrontlineMessageCodes::ABSTRACT_METHOD_CALLED, {Value("getService")});
}
void AbstractServices::release() {
    throw FrontlineError(FrontlineMessageCodes::ABSTRACT_METHOD_CALLED, {Value("release")});
}
void AbstractServices::logout() {
    throw FrontlineError(FrontlineMessageCodes::ABSTRACT_METHOD_CALLED, {Value("logout")});
}
void AbstractServices::serviceLogout(const std::shared_ptr<platform::net::HttpService>&) {
    throw FrontlineError(FrontlineMessageCodes::ABSTRACT_METHOD_CALLED, {Value("serviceLogout")});
}

}  // namespace frontline::business
