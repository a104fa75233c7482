/*
 * Sets up the text-format HTTP service with a busy cursor and registers it by name.
 */
#include "shared/qorxScripts/business/FrontlineServicesWithQorxHTTPService.hpp"

namespace shared::qorxScripts::business {

FrontlineServicesWithQorxHTTPService::FrontlineServicesWithQorxHTTPService()
    : httpService(std::make_shared<platform::net::HttpService>()) {
    httpService->setResultFormat(platform::net::HttpService::ResultFormat::Text);
    httpService->setShowBusyCursor(true);
    // This name must match the one FrontlineDelegate passes to getHTTPService().
    declareMember("httpService", [this] { return httpService; });
}

}  // namespace shared::qorxScripts::business
