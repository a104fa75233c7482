/*
 * Draws skins on a small stage and compares single pixels, and checks which fill, border or view a
 * skin picks for the state of a control. The drawing tests hand a skin to show, which replaces the
 * fixture's stage, validates and renders, so the pixel reads that follow see that skin alone. The
 * state tests skip drawing: a StateDriver becomes the skin's state context, each set call
 * announces a new state, and the skin is asked for its current choice.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <string>
#include <vector>

#include "platform/display/Shape.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "UiTestSupport.hpp"

using namespace platform::ui;
namespace display = platform::display;

namespace {

// A control whose state the test sets, to drive the skins that follow it.
class StateDriver : public UIControl {
public:
    // Both fields are written before stateChanged runs, so a skin that reacts to it does not see
    // the new state with the old selection. Leaving out the second argument also clears a
    // selection made earlier.
    void set(ControlState s, bool selected = false) {
        state_ = s;
        selected_ = selected;
        stateChanged();
    }
    ControlState currentState() const override { return state_; }
    bool stateSelected() const override { return selected_; }

private:
    ControlState state_ = ControlState::Up;
    bool selected_ = false;
};

// Coordinates are device pixels, not stage units: on a 20 x 10 stage at scale 2 the last pixel is
// 39, 19.
std::uint32_t pixel(const display::StagePtr& stage, int x, int y) { return korvel::testing::pixel32(stage, x, y); }
// Colours are compared as text so that a failed check prints hex digits and not a decimal number.
std::string hex(std::uint32_t v) { return korvel::testing::hexColor(v); }

}  // namespace

class SkinTest : public korvel::testing::UiTest {
protected:
    // Shows the skin alone on a fresh stage of the skin's size at the given scale, on a
    // transparent background, and renders it.
    void show(const std::shared_ptr<UIControl>& skin, double w, double h, double scale = 1) {
        // The stage size is cut to whole numbers while the skin gets its size unchanged, so
        // callers pass whole sizes.
        stage = display::Stage::create(int(w), int(h));
        // The scale is set before the skin is added, so the skin's first validation on this stage
        // already happens at that scale.
        stage->setContentsScaleFactor(scale);
        stage->setColor(0xFFFFFF);
        skin->setSize(w, h);
        stage->addChild(skin);
        // The frame comes first because it validates the skin; renderNow then puts the validated
        // result into the pixels the tests read.
        frame();
        stage->renderNow();
    }
};

TEST_F(SkinTest, PathSkinsDrawTheirShapes) {
    // Fills are given as RGB, but pixels are read back with alpha in the top byte, so the fill
    // 0xFF0000 is expected as 0xFFFF0000. W is what an uncovered pixel shows.
    constexpr std::uint32_t W = 0xFFFFFFFF, R = 0xFFFF0000;
    struct Case {
        const char* story;
        // A factory and not a finished skin, so the loop builds each skin just before showing it.
        std::function<std::shared_ptr<BaseGraphicsPathSkin>()> make;
        std::vector<std::tuple<int, int, std::uint32_t>> pixels;
    };
    // Each skin fills a 20 x 10 box. The circle is limited by the height, so it spans x from 5 to
    // 15 and misses x = 1. The triangle's edges move one pixel sideways per row from the tip at x
    // = 10, so the pixels 10, 1 and 1, 9 are fully covered and show the plain fill colour.
    const std::vector<Case> cases{
        {"a square rectangle fills to its corners",
         [] { return std::make_shared<RectangleSkin>(FillStyle::solidColor(0xFF0000)); },
         {{0, 0, R}, {19, 9, R}}},
        {"a rounded rectangle leaves its corners",
         [] {
             // Radius 5 is half the height, so the two arcs on each side meet at mid-height, and
             // the corner pixel lies wholly outside its arc.
             auto s = std::make_shared<RectangleSkin>(FillStyle::solidColor(0xFF0000));
             s->setCornerRadius(5);
             return s;
         },
         {{0, 0, W}, {10, 0, R}, {19, 9, W}}},
        {"a tab is rounded at the top only",
         [] {
             auto s = std::make_shared<TabSkin>(FillStyle::solidColor(0xFF0000));
             s->setCornerRadius(5);
             return s;
         },
         {{0, 0, W}, {0, 9, R}, {19, 9, R}}},
        {"a tab rounded at the bottom",
         [] {
             // The position swaps the rounded end: 0, 0 is now filled and 0, 9 empty, the reverse
             // of the case before.
             auto s = std::make_shared<TabSkin>(FillStyle::solidColor(0xFF0000));
             s->setCornerRadius(5);
             s->setCornerRadiusPosition(RelativePosition::Bottom);
             return s;
         },
         {{0, 0, R}, {0, 9, W}}},
        {"an underline is a bottom line under the fill",
         [] {
             // A thickness of 2 in a height of 10 takes rows 8 and 9, so row 7 is the last row of
             // the fill.
             return std::make_shared<UnderlineSkin>(FillStyle::solidColor(0xFF0000), LineStyle::solidColor(2, 0x0000FF));
         },
         {{5, 0, R}, {5, 7, R}, {5, 8, 0xFF0000FF}, {5, 9, 0xFF0000FF}}},
        {"an overline is a top line over the fill",
         [] { return std::make_shared<OverlineSkin>(FillStyle::solidColor(0xFF0000), LineStyle::solidColor(1, 0x0000FF)); },
         {{5, 0, 0xFF0000FF}, {5, 1, R}}},
        {"a circle is centred and leaves the corners", [] { return std::make_shared<CircleSkin>(FillStyle::solidColor(0xFF0000)); },
         {{0, 0, W}, {10, 5, R}, {1, 5, W}}},
        {"a triangle points up by default",
         [] { return std::make_shared<TriangleSkin>(FillStyle::solidColor(0xFF0000)); },
         {{0, 0, W}, {10, 1, R}, {1, 9, R}}},
        {"a rectangle's border sits inside its box",
         [] { return std::make_shared<RectangleSkin>(FillStyle::solidColor(0xFF0000), LineStyle::solidColor(1, 0x000000)); },
         {{0, 0, 0xFF000000}, {19, 9, 0xFF000000}, {1, 1, R}}},
    };
    for (const auto& c : cases) {
        auto skin = c.make();
        show(skin, 20, 10);
        for (auto [x, y, expected] : c.pixels)
            EXPECT_EQ(hex(pixel(stage, x, y)), hex(expected)) << c.story << " at " << x << "," << y;
    }
}

TEST_F(SkinTest, BordersAreDrawnInDevicePixelsAtScaleTwo) {
    auto skin = std::make_shared<RectangleSkin>(FillStyle::solidColor(0xFF0000), LineStyle::solidColor(1, 0x000000));
    show(skin, 20, 10, 2);
    // A 1-unit border is two whole device pixels, not one smeared over three.
    EXPECT_EQ(hex(pixel(stage, 0, 5)), "FF000000");
    EXPECT_EQ(hex(pixel(stage, 1, 5)), "FF000000");
    // Device column 2 begins at unit 1, the inner edge of the border, so the plain fill colour
    // starts here with no blended pixel between.
    EXPECT_EQ(hex(pixel(stage, 2, 5)), "FFFF0000");
    // The far corner is 20 * 2 - 1 and 10 * 2 - 1; black there shows that the border keeps inside
    // the right and bottom edges too.
    EXPECT_EQ(hex(pixel(stage, 39, 19)), "FF000000");
}

TEST_F(SkinTest, FillsAndBordersFollowTheStateOfTheirControl) {
    auto driver = std::make_shared<StateDriver>();
    auto skin = std::make_shared<RectangleSkin>(FillStyle::solidColor(0x111111));
    skin->setFillForState(ControlState::Hover, FillStyle::solidColor(0x222222));
    skin->setDisabledFill(FillStyle::solidColor(0x333333));
    skin->setSelectedFill(FillStyle::solidColor(0x444444));
    // Keyed by state and selection together, so it matches Down only while not selected.
    skin->setFillForState(ToggleButtonState::down(false), FillStyle::solidColor(0x555555));
    // No default border is set, so the other states must yield no border at all.
    skin->setBorderForState(ControlState::Hover, LineStyle::solidColor(1, 0xABCDEF));
    skin->setStateContext(driver);
    struct Case {
        const char* story;
        ControlState state;
        bool selected;
        std::uint32_t fill;
        bool border;
    };
    const std::vector<Case> cases{
        {"up: the default fill", ControlState::Up, false, 0x111111, false},
        {"hover: the hover fill and border", ControlState::Hover, false, 0x222222, true},
        {"disabled: the disabled fill", ControlState::Disabled, false, 0x333333, false},
        {"selected: the selected fill", ControlState::Up, true, 0x444444, false},
        {"pressed and not selected: the state with the flag", ControlState::Down, false, 0x555555, false},
        {"pressed and selected: no exact entry, so the selected fill", ControlState::Down, true, 0x444444, false},
    };
    for (const auto& c : cases) {
        // The fill is read straight after the state changes, with no frame between, so the skin
        // may not put off the choice until its next validation.
        driver->set(c.state, c.selected);
        // Ends the test when there is no fill, because the next check dereferences it.
        ASSERT_TRUE(skin->currentFill());
        EXPECT_EQ(skin->currentFill()->color, c.fill) << c.story;
        EXPECT_EQ(skin->currentBorder().has_value(), c.border) << c.story;
    }
}

TEST_F(SkinTest, MultiSkinShowsTheViewOfTheState) {
    auto driver = std::make_shared<StateDriver>();
    auto up = std::make_shared<RectangleSkin>(FillStyle::solidColor(0x00FF00));
    auto selected = std::make_shared<RectangleSkin>(FillStyle::solidColor(0xFF0000));
    auto mark = std::make_shared<display::Shape>();
    // A child added from outside; being shown and validated as a view must not remove it.
    selected->addChild(mark);
    auto multi = std::make_shared<MultiSkin>();
    multi->setDefaultView(up);
    multi->setSelectedView(selected);
    multi->setMinWidth(20);
    multi->setStateContext(driver);
    // The skin is on no stage, so the test validates it by hand before looking at the view, here
    // and after the state change.
    multi->validateNow();
    EXPECT_EQ(multi->currentView(), up);
    EXPECT_EQ(up->parent(), multi) << "the shown view is the skin's child";
    EXPECT_EQ(multi->width(), 20) << "a minimum size holds although the view is empty";
    driver->set(ControlState::Up, true);
    multi->validateNow();
    EXPECT_EQ(multi->currentView(), selected);
    EXPECT_EQ(up->parent(), nullptr) << "the previous view leaves";
    EXPECT_EQ(selected->numChildren(), 1) << "a view keeps the children drawn into it";
}

TEST_F(SkinTest, GradientAndBitmapFills) {
    // Top to bottom, red to blue: the top row is almost red, the bottom row almost blue.
    auto gradient = std::make_shared<RectangleSkin>(FillStyle::verticalGradient(0xFF0000, 0x0000FF));
    show(gradient, 20, 40);
    // Pixel centres lie half a row in, so with 40 rows the top one is 0.5 / 40, or 1.25 percent,
    // of the way to blue: red near 252, blue near 3. The limits 0xE0 and 0x20 leave room for
    // rounding.
    const auto top = pixel(stage, 10, 0), bottom = pixel(stage, 10, 39);
    EXPECT_GT((top >> 16) & 0xFF, 0xE0u);
    EXPECT_LT(top & 0xFF, 0x20u);
    EXPECT_GT(bottom & 0xFF, 0xE0u);
    EXPECT_LT((bottom >> 16) & 0xFF, 0x20u);

    // A 2 x 1 picture of a black and a green pixel, repeated across the skin.
    auto tile = std::make_shared<display::BitmapData>(2, 1, false, 0xFF000000);
    // The tile starts out black, so only its second pixel is set. With a period of 2 columns,
    // column 4 falls on tile pixel 0 and column 5 on tile pixel 1.
    tile->setPixel32(1, 0, 0xFF00FF00);
    auto bitmap = std::make_shared<RectangleSkin>(FillStyle::bitmapFill(tile));
    show(bitmap, 20, 10);
    EXPECT_EQ(hex(pixel(stage, 4, 3)), "FF000000");
    EXPECT_EQ(hex(pixel(stage, 5, 3)), "FF00FF00") << "the picture repeats";
}
