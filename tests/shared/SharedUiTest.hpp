#pragma once

#include "platform/ui/UiTestSupport.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "shared/qorxScripts/events/GlobalEventDispatcher.hpp"
#include "shared/qorxScripts/locators/CoreModelLocator.hpp"
#include "shared/qorxScripts/utils/Mobile.hpp"
#include "shared/themes/SharedTheme.hpp"

namespace korvel::testing {

// The kit's headless stage with the product's shared state reset around each test: the global
// bus, the session model, the tablet probe, the theme's font size and the pop-ups.
class SharedUiTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        resetShared();
    }
    void TearDown() override {
        platform::ui::PopUpManager::resetForTests();
        resetShared();
        UiTest::TearDown();
    }
    // Pretends to run on a tablet (or not) for the code that asks.
    static void setTablet(bool tablet) {
        shared::qorxScripts::utils::Mobile::isDeviceCalculated = true;
        shared::qorxScripts::utils::Mobile::_isIPad = tablet;
    }

private:
    static void resetShared() {
        shared::qorxScripts::events::GlobalEventDispatcher::resetForTests();
        shared::qorxScripts::locators::CoreModelLocator::resetForTests();
        shared::qorxScripts::utils::Mobile::resetForTests();
        shared::themes::SharedTheme::resetForTests();
    }
};

}  // namespace korvel::testing
