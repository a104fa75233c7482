#pragma once

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "platform/ui/controls/Application.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "shared/SharedUiTest.hpp"
#include "shared/ShellLookTheme.hpp"

namespace korvel::testing {

// The shared UI stage with an application root on it, over which the shell's dialogs open.
class ShellUiTest : public SharedUiTest {
protected:
    void SetUp() override {
        SharedUiTest::SetUp();
        app = std::make_shared<platform::ui::Application>();
        stage->addChild(app);
        frame();
    }
    void TearDown() override {
        platform::ui::PopUpManager::removeAllPopUps();
        stage->removeChild(app);
        SharedUiTest::TearDown();
    }
    // A window-sized stage with real text and the product's dialog look, for a rendering.
    void prepareRendering() {
        platform::ui::setTextLayoutEngineForTests(nullptr);
        platform::ui::Theme::setTheme(shellLookTheme());
        stage->setSize(1128, 768);
    }
    // Renders the stage into the build folder for a person to look at.
    void saveRendering(const std::string& fileName, const std::string& what) {
        frame();
        stage->renderNow();
        const std::string path = (std::filesystem::path(KORVEL_BINARY_DIR) / fileName).string();
        ASSERT_TRUE(stage->savePng(path));
        std::cout << what << ": " << path << "\n";
    }

    std::shared_ptr<platform::ui::Application> app;
};

}  // namespace korvel::testing
