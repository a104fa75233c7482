#pragma once

#include <filesystem>
#include <iostream>
#include <string>

#include "platform/ui/style/Theme.hpp"
#include "shared/ShellUiTest.hpp"
#include "shared/themes/korvel/KorvelTheme.hpp"

namespace korvel::testing {

// The shared views on the headless stage inside an application. Behaviour runs on the kit's
// fallback look with fixed-advance text; `useProductLook` switches to the product theme and real
// text for the renderings a person looks at.
class ViewsTest : public ShellUiTest {
protected:
    void TearDown() override {
        shared::themes::korvel::KorvelTheme::resetForTests();
        ShellUiTest::TearDown();
    }
    void useProductLook(double width = 1128, double height = 768) {
        platform::ui::setTextLayoutEngineForTests(nullptr);
        platform::ui::Theme::resetForTests();
        shared::themes::korvel::KorvelTheme::resetForTests();
        shared::themes::korvel::KorvelTheme::initializeTheme();
        stage->setSize(width, height);
    }
    void render(const std::string& fileName, const std::string& what) { saveRendering(fileName, what); }
};

}  // namespace korvel::testing
