#pragma once

#include <memory>
#include <optional>
#include <string>

#include "frontline/model/ModelLocator.hpp"
#include "platform/collections/ArrayCollection.hpp"
#include "platform/runtime/EventDispatcher.hpp"
#include "shared/qorxScripts/interfaces/INpManagerCore.hpp"
#include "shared/qorxScripts/valueObjects/AccountVO.hpp"
#include "shared/qorxScripts/valueObjects/AppConfigVO.hpp"
#include "shared/qorxScripts/valueObjects/ContactDataModelVO.hpp"

namespace shared::qorxScripts::business {
class FrontlineDelegate;
}

namespace shared::qorxScripts::locators {

// The session model: the state that commands, managers and screens share while a user works. It
// raises no events; users read and write its fields directly. Main thread only.
class CoreModelLocator : public platform::runtime::EventDispatcher, public frontline::model::ModelLocator {
    struct Key {};

public:
    using Accounts = platform::collections::ArrayCollection<valueObjects::AccountVOPtr>;

    explicit CoreModelLocator(Key);

    static std::shared_ptr<CoreModelLocator> getInstance();

    std::shared_ptr<interfaces::INpManagerCore> npManagerCore;
    // The navigator controller that receives new screens; the navigators set it.
    std::shared_ptr<platform::runtime::Object> currentNavigatorController;
    valueObjects::ContactDataModelVOPtr currentContact;
    std::shared_ptr<platform::runtime::Object> viewNavigator;
    std::shared_ptr<valueObjects::AppConfigVO> appConfig;
    std::optional<std::string> lastURLProtocolValue;
    std::shared_ptr<Accounts> accountsAC;
    // The delegate of the generic request that runs (or the sign-in made to replay one), which the
    // busy overlay's Cancel reaches; forgotten when that request ends.
    std::shared_ptr<business::FrontlineDelegate> lastRunningService;

    // Clears the host manager's hosts, the accounts, the navigator controller, the contact and the
    // last URL protocol value; the switches and the running request stay.
    void dispose();

    std::string className() const override { return "CoreModelLocator"; }
};

}  // namespace shared::qorxScripts::locators
