/*
 * Checks that a SharedContext gives code its own copy of values that otherwise last as long as the
 * program. A table says how to read and change each value; the test changes them all outside,
 * opens a context, expects the starting values there, changes them again, and expects the outside
 * values back once the context is destroyed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Sprite.hpp"
#include "platform/ui/UiTestSupport.hpp"
#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/ui/accordion/AccordionItem.hpp"
#include "shared/qorxScripts/utils/SharedQorxUtils.hpp"
#include "shared/themes/SharedTheme.hpp"

namespace {

using shared::qorxScripts::SharedContext;
using shared::qorxScripts::ui::accordion::AccordionItem;
using shared::qorxScripts::utils::SharedQorxUtils;
using shared::themes::SharedTheme;

// What the theme, the section records and the busy overlay keep while the program runs, each
// read as a text and changed the way the program changes it.
struct Kept {
    const char* name;
    // The text that read gives in a fresh context. The change must move the value away from it, or
    // the test could not tell a fresh value from a changed one.
    std::string start;
    std::function<std::string()> read;
    std::function<void()> change;
};

const std::vector<Kept>& keptValues() {
    // The lambdas capture nothing, so one table serves inside and outside a context: each call
    // looks up the value current at that moment.
    static const std::vector<Kept> values = {
        {"the default font size", "0", [] { return std::to_string(SharedTheme::DEFAULT_FONT_SIZE()); },
         [] { SharedTheme theme; }},
        {"the count of section records", "0", [] { return std::to_string(AccordionItem::internalIDCounter()); },
         [] {
             // Read before the record is constructed, because construction advances the counter.
             // In a fresh context the record gets "0" and the counter no longer reads "0"
             // afterwards.
             const std::string expected = std::to_string(AccordionItem::internalIDCounter());
             EXPECT_EQ(std::make_shared<AccordionItem>()->internalID, expected);
         }},
        {"the busy overlay", "none", [] { return SharedQorxUtils::busyComponent() ? "shown" : "none"; },
         [] { SharedQorxUtils::busyComponent() = std::make_shared<platform::display::Sprite>(); }},
    };
    return values;
}

class SharedValuesInThePart : public korvel::testing::UiTest {};

TEST_F(SharedValuesInThePart, AFreshPartStartsAfreshAndWhatItChangedGoesWithIt) {
    // Without this first change the outer values would equal the starting ones, and a context that
    // shared them would go unnoticed.
    for (const auto& value : keptValues()) value.change();
    std::vector<std::string> outer;
    for (const auto& value : keptValues()) outer.push_back(value.read());
    {
        SharedContext part;
        for (const auto& value : keptValues()) {
            EXPECT_EQ(value.read(), value.start) << value.name << " is the process's, not the part's";
            value.change();
            EXPECT_NE(value.read(), value.start) << value.name;
        }
    }
    for (std::size_t i = 0; i < outer.size(); ++i)
        EXPECT_EQ(keptValues()[i].read(), outer[i]) << keptValues()[i].name << " did not come back";
    // These changes were made outside the context, so its end does not undo them; they are put
    // back by hand for later tests.
    SharedQorxUtils::busyComponent() = nullptr;
    SharedTheme::resetForTests();
}

}  // namespace
