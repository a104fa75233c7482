#include "shared/qorxScripts/crashreport/AppTemplateConfiguration.hpp"

namespace shared::qorxScripts::crashreport {

namespace {
std::shared_ptr<AppTemplateConfiguration>& instance() {
    static std::shared_ptr<AppTemplateConfiguration> INSTANCE;
    return INSTANCE;
}
}  // namespace

std::shared_ptr<AppTemplateConfiguration> AppTemplateConfiguration::getInstance() {
    auto& i = instance();
    if (!i) i = std::make_shared<AppTemplateConfiguration>();
    return i;
}

void AppTemplateConfiguration::resetForTests() { instance().reset(); }

}  // namespace shared::qorxScripts::crashreport
