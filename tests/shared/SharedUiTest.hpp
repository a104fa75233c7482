#pragma once

#include <optional>

#include "core/logging/Logger.hpp"
#include "platform/ui/UiTestSupport.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/events/GlobalEventDispatcher.hpp"
#include "shared/qorxScripts/locators/CoreModelLocator.hpp"
#include "shared/qorxScripts/utils/Mobile.hpp"
#include "shared/themes/SharedTheme.hpp"
#include "support/LogLines.hpp"

namespace korvel::testing {

// The kit's headless stage with the product's shared state fresh for each test: the shared
// library's part of the context is the test's own (the global bus, the session model, the
// tablet probe, the theme's font size, …) and the pop-ups are reset. Log lines are kept in `log`.
class SharedUiTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        sharedPart_.emplace();
        core::logging::Logger::init(6);
        core::logging::Logger::addTarget(log);
    }
    void TearDown() override {
        platform::ui::PopUpManager::resetForTests();
        core::logging::Logger::resetForTests();
        sharedPart_.reset();
        UiTest::TearDown();
    }
    // The log lines that contain the text.
    std::vector<std::string> logged(const std::string& text) const {
        std::vector<std::string> out;
        for (const auto& line : log->lines())
            if (line.find(text) != std::string::npos) out.push_back(line);
        return out;
    }
    // Pretends to run on a tablet (or not) for the code that asks.
    static void setTablet(bool tablet) {
        shared::qorxScripts::utils::Mobile::isDeviceCalculated() = true;
        shared::qorxScripts::utils::Mobile::_isIPad() = tablet;
    }

    // A press and release at the centre of a control on the stage.
    void click(const platform::display::DisplayObjectPtr& target) {
        const auto p = target->localToGlobal({target->width() / 2, target->height() / 2});
        stage->handleMouseDown(p.x, p.y);
        stage->handleMouseUp(p.x, p.y);
    }

    std::shared_ptr<LogLines> log = std::make_shared<LogLines>();

private:
    std::optional<shared::qorxScripts::SharedContext> sharedPart_;
};

}  // namespace korvel::testing
