#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppContext.hpp"
#include "platform/fs/File.hpp"
#include "platform/fs/FileWorker.hpp"
#include "platform/fs/SharedObject.hpp"
#include "platform/ui/popups/Alert.hpp"
#include "qorxScripts/implementation/SharedKorvelBridgeImp.hpp"
#include "qorxScripts/managers/KorvelConnectionManager.hpp"
#include "qorxScripts/managers/SOController.hpp"
#include "qorxScripts/socket/HandshakePacer.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"
#include "shared/ShellUiTest.hpp"
#include "shared/qorxScripts/valueObjects/Statics.hpp"
#include "shared/themes/korvel/KorvelTheme.hpp"
#include "support/EngineParts.hpp"
#include "support/TempDir.hpp"
#include "support/net/TestPki.hpp"

namespace korvel::testing {

// The product's screens on the headless stage inside an application, with a fresh storage
// folder, configuration folder (start at login writes there at once), connection engine and
// application part.
class ViewsFixture : public ShellUiTest {
protected:
    void SetUp() override {
        ShellUiTest::SetUp();
        shared::qorxScripts::valueObjects::resetStaticsForTests();
        engine_.emplace(storage.path(), nullptr);
        application_.emplace();
    }
    void TearDown() override {
        platform::ui::PopUpManager::removeAllPopUps();
        settleFiles();
        application_.reset();
        engine_.reset();
        shared::themes::korvel::KorvelTheme::resetForTests();
        ShellUiTest::TearDown();
    }

    // The background file work has finished and its results have been handed over.
    void settleFiles() {
        ASSERT_TRUE(platform::fs::FileWorker::instance().waitUntilIdle(10'000)) << "file worker stuck";
        platform::runtime::FrameLoop::instance().runFrame();
        frame();
    }

    // The product's look with real text, at the window's size, for a rendering.
    void useProductLook() {
        platform::ui::setTextLayoutEngineForTests(nullptr);
        platform::ui::Theme::resetForTests();
        shared::themes::korvel::KorvelTheme::resetForTests();
        shared::themes::korvel::KorvelTheme::initializeTheme();
        stage->setSize(1128, 768);
    }

    // The kit alerts on the stage, oldest first.
    std::vector<std::shared_ptr<platform::ui::Alert>> alerts() const {
        std::vector<std::shared_ptr<platform::ui::Alert>> found;
        std::function<void(const platform::display::DisplayObjectPtr&)> walk = [&](const auto& o) {
            if (auto a = std::dynamic_pointer_cast<platform::ui::Alert>(o)) found.push_back(a);
            if (auto c = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(o))
                for (const auto& child : c->children()) walk(child);
        };
        walk(stage);
        return found;
    }
    // "title: text" of each open alert.
    std::vector<std::string> alertTexts() const {
        std::vector<std::string> out;
        for (const auto& a : alerts()) out.push_back(a->title().value_or("") + ": " + a->text());
        return out;
    }
    // Answers the newest alert with the button of that text; false when there is none.
    bool answerAlert(const std::string& button) {
        auto open = alerts();
        if (open.empty()) return false;
        const auto& texts = open.back()->buttons();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (texts[i] != button) continue;
            open.back()->answer(static_cast<int>(i));
            frame();
            return true;
        }
        return false;
    }
    void closeAllAlerts() {
        for (const auto& a : alerts()) platform::ui::PopUpManager::removePopUp(a);
    }

    TempDir storage;
    TempDir config;
    ScopedEnv xdgConfigHome{"XDG_CONFIG_HOME", config.path().string()};

private:
    std::optional<EngineParts> engine_;
    std::optional<app::AppContext> application_;
};

}  // namespace korvel::testing
