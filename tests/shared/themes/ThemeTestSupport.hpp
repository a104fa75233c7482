#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/skins/FillStyle.hpp"
#include "shared/SharedUiTest.hpp"
#include "shared/themes/SharedTheme.hpp"

namespace korvel::testing {

// The object as the class a style is expected to have made (null when it is another).
template <class T>
std::shared_ptr<T> as(const platform::display::DisplayObjectPtr& o) {
    return std::dynamic_pointer_cast<T>(o);
}

inline platform::ui::FillStyle solid(std::uint32_t c) { return platform::ui::FillStyle::solidColor(c); }
inline platform::ui::LineStyle line(double t, std::uint32_t c) { return platform::ui::LineStyle::solidColor(t, c); }

// The product's shared state reset and the shared theme installed over a fresh kit theme
// (fixed-advance text, so sizes are exact).
class StyledThemeTest : public SharedUiTest {
protected:
    void SetUp() override {
        SharedUiTest::SetUp();
        theme = std::make_shared<shared::themes::SharedTheme>();
        platform::ui::Theme::setTheme(theme);
    }
    void TearDown() override {
        theme.reset();
        SharedUiTest::TearDown();
    }

    // A control of the class with the variant, styled by its first validation.
    template <class Control, class... Args>
    std::shared_ptr<Control> styled(std::optional<std::string> variant, Args&&... args) {
        auto control = std::make_shared<Control>(std::forward<Args>(args)...);
        control->setVariant(std::move(variant));
        control->validateNow();
        return control;
    }

    std::shared_ptr<shared::themes::SharedTheme> theme;
};

}  // namespace korvel::testing
