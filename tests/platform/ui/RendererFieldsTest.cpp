/*
 * Sends the same five values to renderers of different classes through `renderer_fields` and
 * checks that each class takes just the ones it has a place for. A table pairs a factory with a
 * reader that turns the finished object into a common snapshot, which is compared with the
 * expected one. The calls see only a plain display object, so what it can take must be found at
 * run time. The whole table runs twice to catch anything remembered wrongly about a class.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiTestSupport.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/data/ItemRendererInterfaces.hpp"
#include "platform/ui/renderers/ItemRenderer.hpp"

using namespace platform::ui;
using platform::display::DisplayObject;
using platform::display::Sprite;
using platform::runtime::Value;

namespace {

// An owner's renderer that takes its fields through the interfaces alone.
class InterfaceRenderer : public Sprite, public IDataRenderer, public IToggleRenderer, public IGridViewCellRenderer {
public:
    Value data() const override { return data_; }
    void setData(Value v) override { data_ = std::move(v); }
    bool selected() const override { return selected_; }
    void setSelected(bool v) override { selected_ = v; }
    // Only the row is kept, which is enough to prove that the call arrived.
    void setGridViewCell(int row, int, std::shared_ptr<GridViewColumn>, std::weak_ptr<GridView>) override {
        row_ = row;
    }
    Value data_;
    bool selected_ = false;
    // Starts at -1, which the test never passes, so the 7 read later can only come from
    // setGridViewCell.
    int row_ = -1;
};

// A label that also holds its item: a text field and an interface on one object.
class DataLabel : public Label, public IDataRenderer {
public:
    Value data() const override { return data_; }
    void setData(Value v) override { data_ = std::move(v); }
    Value data_;
};

// A field that a class lacks is filled in by its reader with a fixed value, so all classes can be
// compared in one way.
struct Seen {
    Value data;
    bool selected = false;
    // Empty means the renderer has no text at all, which differs from having an empty text.
    std::optional<std::string> text;
    bool enabled = true;
    bool gridCell = false;
};

struct Case {
    const char* story;
    // Makes a new object for each round, so nothing set in the first round can pass for a result
    // of the second.
    std::function<std::shared_ptr<DisplayObject>()> make;
    // Gets the base type and casts it back to the class its own `make` built. A mismatched pair
    // would throw std::bad_cast rather than read wrong fields.
    std::function<Seen(DisplayObject&)> read;
    Seen expected;
};

}  // namespace

class RendererFieldsTest : public korvel::testing::UiTest {};

TEST_F(RendererFieldsTest, EachFieldReachesWhatTheRendererIsAndNothingElse) {
    const std::vector<Case> cases = {
        {"the kit's item renderer: a toggle button that holds its item",
         [] { return std::make_shared<ItemRenderer>(); },
         [](DisplayObject& o) {
             auto& r = dynamic_cast<ItemRenderer&>(o);
             return Seen{r.data(), r.selected(), r.text(), r.enabled(), false};
         },
         {Value("item"), true, "text", false, false}},
        {"a label with an item of its own: text and data, no selection",
         [] { return std::make_shared<DataLabel>(); },
         [](DisplayObject& o) {
             auto& r = dynamic_cast<DataLabel&>(o);
             return Seen{r.data(), false, r.text(), r.enabled(), false};
         },
         {Value("item"), false, "text", false, false}},
        {"a plain button: text and enabled only, a button is no toggle",
         [] { return std::make_shared<Button>(); },
         [](DisplayObject& o) {
             auto& r = dynamic_cast<Button&>(o);
             // No item and no selection are read, since a plain button has neither; the check is
             // on text and enabled.
             return Seen{Value(), false, r.text(), r.enabled(), false};
         },
         {Value(), false, "text", false, false}},
        {"an owner's renderer through the interfaces, a grid cell too",
         [] { return std::make_shared<InterfaceRenderer>(); },
         [](DisplayObject& o) {
             auto& r = dynamic_cast<InterfaceRenderer&>(o);
             // Text and enabled are fixed here because this class has neither. The 7 must match
             // the row passed in the loop below.
             return Seen{r.data(), r.selected(), std::nullopt, true, r.row_ == 7};
         },
         {Value("item"), true, std::nullopt, true, true}},
    };
    // Every class twice, in turn with the others, so that what is known of one class is never
    // applied to another, nor lost for the second object of a class.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            auto renderer = c.make();
            renderer_fields::setData(*renderer, Value("item"));
            // Each value differs from the starting state shown in Seen (selected true, enabled
            // false), so a call that did nothing would be noticed.
            renderer_fields::setSelected(*renderer, true);
            renderer_fields::setText(*renderer, std::string("text"));
            renderer_fields::setEnabled(*renderer, false);
            // The lookup gives null for a renderer that is no grid cell, so the call is made only
            // where there is an interface to receive it.
            if (auto* cell = renderer_fields::gridViewCell(*renderer)) cell->setGridViewCell(7, 0, nullptr, {});
            const Seen seen = c.read(*renderer);
            const Seen& want = c.expected;
            EXPECT_EQ(seen.data, want.data) << c.story << " (round " << round << ")";
            EXPECT_EQ(seen.selected, want.selected) << c.story << " (round " << round << ")";
            EXPECT_EQ(seen.text, want.text) << c.story << " (round " << round << ")";
            EXPECT_EQ(seen.enabled, want.enabled) << c.story << " (round " << round << ")";
            EXPECT_EQ(seen.gridCell, want.gridCell) << c.story << " (round " << round << ")";
        }
        // A display object that is none of these takes nothing and is no grid cell.
        auto plain = std::make_shared<Sprite>();
        // These four calls have no result to compare; they must simply pass without harm on an
        // object that has none of the fields.
        renderer_fields::setData(*plain, Value("item"));
        renderer_fields::setSelected(*plain, true);
        renderer_fields::setText(*plain, std::string("text"));
        renderer_fields::setEnabled(*plain, false);
        EXPECT_EQ(renderer_fields::gridViewCell(*plain), nullptr);
    }
}
