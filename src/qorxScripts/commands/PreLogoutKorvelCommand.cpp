#include "qorxScripts/commands/PreLogoutKorvelCommand.hpp"

#include "frontline/business/ServiceLocator.hpp"
#include "shared/qorxScripts/business/FrontlineDelegate.hpp"
#include "shared/qorxScripts/controllers/KorvelInterfaceProvider.hpp"
#include "shared/qorxScripts/locators/CoreModelLocator.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"

namespace qorxScripts::commands {

using shared::qorxScripts::valueObjects::ConstantsCoreVO;

PreLogoutKorvelCommand::PreLogoutKorvelCommand() : omniTracer(shared::omniTracer::OmniTracer::getInstance()) {}

void PreLogoutKorvelCommand::execute(const std::shared_ptr<frontline::control::FrontlineEvent>&) {
    // The next person at the workstation must not ride on this session: no call of it goes on, and
    // no cookie of it is sent again.
    shared::qorxScripts::business::FrontlineDelegate::cancelAllPending();
    frontline::business::ServiceLocator::getInstance()->logout();
    auto model = shared::qorxScripts::locators::CoreModelLocator::getInstance();
    model->lastRunningService.reset();

    shared::qorxScripts::controllers::KorvelInterfaceProvider::getInstance()->dispose();
    ConstantsCoreVO::IS_LOGGEDIN_SUCCESS() = false;
    omniTracer->clearData();
    ConstantsCoreVO::KORVEL_DATA_DICT().reset();
    if (model->currentContact) {
        model->currentContact->setEmailPrimary(std::nullopt);
        model->currentContact->setUserPassword(std::nullopt);
    }
}

}  // namespace qorxScripts::commands
