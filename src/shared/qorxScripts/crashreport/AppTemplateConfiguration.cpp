/*
 * Keeps one configuration object in the current SharedContext, made on first request and handed to
 * later callers as the same shared object.
 */
#include "shared/qorxScripts/crashreport/AppTemplateConfiguration.hpp"

#include "shared/qorxScripts/SharedContext.hpp"

namespace shared::qorxScripts::crashreport {

namespace {
std::shared_ptr<AppTemplateConfiguration>& instance() {
    return SharedContext::current().slot<std::shared_ptr<AppTemplateConfiguration>>();
}
}  // namespace

std::shared_ptr<AppTemplateConfiguration> AppTemplateConfiguration::getInstance() {
    // Must stay a reference: the assignment below fills the context's slot through it.
    auto& i = instance();
    if (!i) i = std::make_shared<AppTemplateConfiguration>();
    return i;
}

}  // namespace shared::qorxScripts::crashreport
