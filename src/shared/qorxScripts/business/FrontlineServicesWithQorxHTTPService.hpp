#pragma once

#include <memory>

#include "frontline/business/ServiceLocator.hpp"
#include "platform/net/HttpService.hpp"

namespace shared::qorxScripts::business {

// The application's service locator: one HTTP service, "httpService", through which every request
// of the commands leaves. Replies reach the responders as text.
//
//   frontline::business::ServiceLocator::create<FrontlineServicesWithQorxHTTPService>();
class FrontlineServicesWithQorxHTTPService : public frontline::business::ServiceLocator {
public:
    FrontlineServicesWithQorxHTTPService();

    std::shared_ptr<platform::net::HttpService> httpService;

    std::string className() const override { return "FrontlineServicesWithQorxHTTPService"; }
};

}  // namespace shared::qorxScripts::business
