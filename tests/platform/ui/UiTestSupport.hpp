#pragma once

#include <memory>

#include "platform/display/Stage.hpp"
#include "platform/text/FixedAdvanceTextLayoutEngine.hpp"
#include "platform/ui/core/TextEngine.hpp"
#include "platform/ui/style/Theme.hpp"
#include "support/VirtualTime.hpp"

namespace korvel::testing {

// A stage on a virtual clock with the kit's state reset: no installed theme, a fresh fallback
// theme and the fixed-advance text engine (every character 10 wide, every line 16 high), so geometry
// is exact.
class UiTest : public VirtualTimeTest {
protected:
    void SetUp() override {
        VirtualTimeTest::SetUp();
        platform::ui::Theme::resetForTests();
        platform::ui::setTextLayoutEngineForTests(std::make_shared<platform::text::FixedAdvanceTextLayoutEngine>());
        stage = platform::display::Stage::create(800, 600);
    }
    void TearDown() override {
        stage.reset();
        platform::ui::Theme::resetForTests();
        platform::ui::setTextLayoutEngineForTests(nullptr);
        VirtualTimeTest::TearDown();
    }
    // One frame of the stage: "enterFrame", then the validation of every waiting control.
    void frame() { stage->dispatchFrame(); }

    platform::display::StagePtr stage;
};

}  // namespace korvel::testing
