/*
 * These tests pin down the look that the shared theme gives to rows, grid headers, lists,
 * navigators, tab bars and the inputs inside compound controls. Most of them fetch an already
 * styled control with styled(), cast its background to a concrete skin with as(), and compare
 * fills, borders, paddings and layouts with literal values. The last two tests put real controls
 * on the stage and run frame() instead, because they look at children that the control itself
 * provides. Pointers and optionals are mostly checked with ASSERT before they are read, so that a
 * missing skin ends the test instead of crashing it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ThemeTestSupport.hpp"
#include "platform/collections/ArrayCollection.hpp"
#include "platform/display/Shape.hpp"
#include "platform/ui/controls/ComboBox.hpp"
#include "platform/ui/controls/GridView.hpp"
#include "platform/ui/controls/GroupListView.hpp"
#include "platform/ui/controls/ListView.hpp"
#include "platform/ui/controls/NumericStepper.hpp"
#include "platform/ui/controls/TabBar.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/layout/VerticalListLayout.hpp"
#include "platform/ui/navigators/TabNavigator.hpp"
#include "platform/ui/renderers/ItemRenderer.hpp"
#include "platform/ui/renderers/LayoutGroupItemRenderer.hpp"
#include "platform/ui/renderers/SortOrderHeaderRenderer.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "shared/qorxScripts/ui/buttonBarNavigator/ButtonBarNavigator.hpp"

using shared::qorxScripts::ui::buttonBarNavigator::ButtonBarNavigator;
using namespace platform::ui;
using korvel::testing::as;
using korvel::testing::line;
using korvel::testing::solid;
using korvel::testing::StyledThemeTest;
using platform::text::TextFormat;
using shared::themes::SharedTheme;

// One table entry describes one row variant, and the same checks run for each. The two styled rows
// at the end then show that styling hands out separate divider pictures.
TEST_F(StyledThemeTest, RowsShowTheirStatesAndEndInTheirDivider) {
    struct Case {
        const char* story;
        std::string variant;
        // The entries are filled in by position, and these four share a type, so swapped colours
        // still compile. The order is plain, selected, pressed, hovered: the grid row reads
        // 0xE0E0E0, 0xA8C6EE, 0xF6F6F6, 0xCEDBEF.
        std::uint32_t fill, selected, pressed, hovered;
        bool dividerPicture;  // else a plain 1-pixel line
        double minHeight;
    };
    const std::vector<Case> cases{
        {"a grid row: selected in the list's blue, so that it stands out from the grey rows",
         SharedTheme::THEME_VARIANT_NATIVE_GRIDVIEW_ROW, 0xE0E0E0, 0xA8C6EE, 0xF6F6F6, 0xCEDBEF, true, 36},
        {"a list row: selected and pressed rows are blue, not grey", SharedTheme::THEME_VARIANT_NATIVE_LISTVIEW_ROW,
         0xFFFFFF, 0xA8C6EE, 0xA8C6EE, 0xCEDBEF, true, 41},
        {"the firewall grid's state cell: the row look over a plain light line",
         SharedTheme::THEME_VARIANT_KORVEL_FIREWALL_ICON_COL, 0xD1D1D1, 0xA8C6EE, 0xF6F6F6, 0xCEDBEF, false, 36},
    };
    for (const auto& c : cases) {
        auto row = styled<LayoutGroupItemRenderer>(c.variant);
        auto skin = as<UnderlineSkin>(row->backgroundSkin());
        // ASSERT leaves the whole test and not just this round of the loop, so a row without an
        // UnderlineSkin also keeps the later cases from running.
        ASSERT_TRUE(skin) << c.story << ": the border runs along the bottom edge only";
        EXPECT_EQ(skin->fill(), solid(c.fill)) << c.story;
        EXPECT_EQ(skin->selectedFill(), solid(c.selected)) << c.story;
        EXPECT_EQ(skin->getFillForState(ToggleButtonState::down(false)), solid(c.pressed)) << c.story;
        EXPECT_EQ(skin->getFillForState(ToggleButtonState::hover(false)), solid(c.hovered)) << c.story;
        // This compares the table's own numbers. It says something about the skin because the
        // checks above tie the skin to them. Pressed is left out on purpose: the list row uses
        // 0xA8C6EE for both selected and pressed, so demanding a difference there would fail.
        EXPECT_TRUE(c.selected != c.fill && c.selected != c.hovered)
            << c.story << ": a selected row can be told from a plain and a hovered one";
        EXPECT_EQ(skin->getBorderForState(ToggleButtonState::down(false)), line(1, 0x0016FF))
            << c.story << ": a pressed row is underlined in blue";
        ASSERT_TRUE(skin->border()) << c.story;
        // A picture divider is checked piece by piece, with the bitmap identified by its class
        // name, because a line built here could not hold the same bitmap object. A plain divider
        // has no such part and is compared as a whole.
        if (c.dividerPicture) {
            EXPECT_EQ(skin->border()->kind, LineStyle::Kind::Bitmap) << c.story;
            EXPECT_EQ(skin->border()->thickness, 4) << c.story;
            ASSERT_TRUE(skin->border()->bitmap.bitmap) << c.story;
            EXPECT_EQ(skin->border()->bitmap.bitmap->className(), "BGListDivider") << c.story;
            EXPECT_TRUE(skin->border()->bitmap.repeat) << c.story << ": the divider repeats along the row";
        } else {
            EXPECT_EQ(skin->border(), line(1, 0xF3F3F3)) << c.story;
        }
        // The explicit minimum can be unset, and an empty optional equals no number, so a row
        // whose style forgets the height fails here.
        EXPECT_EQ(row->explicitMinHeight(), c.minHeight) << c.story;
    }
    auto one = styled<LayoutGroupItemRenderer>(SharedTheme::THEME_VARIANT_NATIVE_GRIDVIEW_ROW);
    auto two = styled<LayoutGroupItemRenderer>(SharedTheme::THEME_VARIANT_NATIVE_GRIDVIEW_ROW);
    // The bitmaps are compared as pointers, so two objects showing the same picture count as
    // different. The skins are read without a check because the first case of the loop has already
    // asserted this variant's skin type.
    EXPECT_NE(as<UnderlineSkin>(one->backgroundSkin())->border()->bitmap.bitmap,
              as<UnderlineSkin>(two->backgroundSkin())->border()->bitmap.bitmap)
        << "two rows share no divider picture";
}

// Three headers are compared: one that receives the theme's sort marks, one that brings its own
// marks, and a column's own renderer of another class that must show the same face.
TEST_F(StyledThemeTest, GridHeadersKeepTheSortMarksTheirOwnerGave) {
    auto header = styled<SortOrderHeaderRenderer>(GridView::CHILD_VARIANT_HEADER_RENDERER);
    auto face = as<UnderlineSkin>(header->backgroundSkin());
    ASSERT_TRUE(face);
    EXPECT_EQ(face->fill(), FillStyle::verticalGradient(0xFFFFFF, 0xD3D3D3, {0, 255}));
    EXPECT_EQ(face->border(), line(1, 0x696969));
    EXPECT_EQ(*header->textFormat(), TextFormat("_sans", 13, 0x333333, true));
    struct Mark {
        const char* story;
        platform::display::DisplayObjectPtr icon;
        RelativePosition point;
    };
    // The marks differ only in the way they point: up for ascending and down for descending.
    // Colours and the 8 by 6 size are shared, so the loop states them once.
    for (const Mark& m : std::vector<Mark>{{"ascending", header->sortAscendingIcon(), RelativePosition::Top},
                                           {"descending", header->sortDescendingIcon(), RelativePosition::Bottom}}) {
        auto mark = as<TriangleSkin>(m.icon);
        ASSERT_TRUE(mark) << m.story;
        EXPECT_EQ(mark->pointPosition(), m.point) << m.story;
        EXPECT_EQ(mark->fill(), solid(0xB00043)) << m.story << ": crimson";
        EXPECT_EQ(mark->disabledFill(), solid(0xCCCCCC)) << m.story << ": grey when disabled";
        EXPECT_EQ(mark->width(), 8) << m.story;
        EXPECT_EQ(mark->height(), 6) << m.story;
    }
    EXPECT_EQ(header->paddingTop(), 4);
    EXPECT_EQ(header->paddingLeft(), 10);
    EXPECT_EQ(header->gap(), 4);

    // This header is built by hand because styled() returns one that already has its look. The
    // owner's marks have to be in place before the variant is set and validated, otherwise the
    // test would not show that styling respects them.
    auto own = std::make_shared<SortOrderHeaderRenderer>();
    auto up = std::make_shared<platform::display::Shape>();
    auto down = std::make_shared<platform::display::Shape>();
    own->setSortAscendingIcon(up);
    own->setSortDescendingIcon(down);
    own->setVariant(GridView::CHILD_VARIANT_HEADER_RENDERER);
    own->validateNow();
    // Pointer equality is the point here: a new mark of any kind, even one that looks alike, would
    // fail.
    EXPECT_EQ(own->sortAscendingIcon(), up) << "the owner's marks stay";
    EXPECT_EQ(own->sortDescendingIcon(), down);

    auto custom = styled<LayoutGroupItemRenderer>(SharedTheme::THEME_GRIDVIEWCOLUMN_HEADER_RENDERER);
    auto customFace = as<UnderlineSkin>(custom->backgroundSkin());
    ASSERT_TRUE(customFace) << "a column's own header renderer gets the same face";
    // The fill and border are compared with the first header's face and not with literals, so the
    // two looks have to change together.
    EXPECT_EQ(customFace->fill(), face->fill());
    EXPECT_EQ(customFace->border(), face->border());
}

// Four looks are checked in turn: the borderless grid, the header of a group list, the breadcrumb
// list and a breadcrumb item.
TEST_F(StyledThemeTest, GridsGroupHeadersAndTheBreadcrumb) {
    auto grid = styled<GridView>(GridView::VARIANT_BORDERLESS);
    auto ground = as<RectangleSkin>(grid->backgroundSkin());
    ASSERT_TRUE(ground);
    EXPECT_EQ(ground->fill(), solid(0xE0E0E0));
    EXPECT_FALSE(ground->border()) << "borderless";
    // The cast gives null both for a missing layout and for a layout of another class, so one
    // check covers both.
    EXPECT_TRUE(std::dynamic_pointer_cast<VerticalListLayout>(grid->layout()));
    EXPECT_TRUE(grid->fixedScrollBars());
    // The focus ring is a separate skin from the ground. It is an outline alone, 2 pixels wide and
    // without a fill, while the ground is a fill without an outline.
    auto ring = as<RectangleSkin>(grid->focusRectSkin());
    ASSERT_TRUE(ring) << "a borderless grid still shows that it has the keyboard";
    EXPECT_FALSE(ring->fill());
    EXPECT_EQ(ring->border(), line(2, 0xC165B8)) << "in the colour of the buttons' focus";

    auto group = styled<ItemRenderer>(GroupListView::CHILD_VARIANT_HEADER_RENDERER);
    auto band = as<RectangleSkin>(group->backgroundSkin());
    ASSERT_TRUE(band);
    EXPECT_EQ(band->fill(), solid(0x6D6D6D));
    EXPECT_FALSE(band->border());
    EXPECT_EQ(*group->textFormat(), TextFormat("_sans", 14, 0xE0E0E0, true)) << "light bold text on the dark band";
    EXPECT_EQ(group->paddingTop(), 4);
    EXPECT_EQ(group->paddingRight(), 10);
    EXPECT_EQ(group->paddingBottom(), 4);
    EXPECT_EQ(group->paddingLeft(), 10);
    EXPECT_EQ(group->gap(), 4);
    EXPECT_EQ(group->horizontalAlign(), HorizontalAlign::Left);

    auto crumbs = styled<ListView>(SharedTheme::THEME_VARIANT_BREADCRUMB_LISTVIEW);
    // The list does have a background skin, but one with neither fill nor border. That differs
    // from the breadcrumb item below, which must have no background skin at all.
    auto clear = as<RectangleSkin>(crumbs->backgroundSkin());
    ASSERT_TRUE(clear);
    EXPECT_FALSE(clear->fill()) << "the breadcrumb lies on its header bar";
    EXPECT_FALSE(clear->border());
    auto across = std::dynamic_pointer_cast<HorizontalLayout>(crumbs->layout());
    ASSERT_TRUE(across) << "one line of titles";
    EXPECT_EQ(across->verticalAlign(), VerticalAlign::Middle);

    auto crumb = styled<LayoutGroupItemRenderer>(SharedTheme::THEME_VARIANT_BREADCRUMB_ITEMRENDERER);
    auto item = std::dynamic_pointer_cast<HorizontalLayout>(crumb->layout());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->verticalAlign(), VerticalAlign::Middle);
    EXPECT_EQ(item->paddingLeft(), 5);
    EXPECT_EQ(item->paddingRight(), 0);
    EXPECT_EQ(item->gap(), 2);
    EXPECT_FALSE(crumb->backgroundSkin()) << "no state shows on a breadcrumb item";
}

TEST_F(StyledThemeTest, NavigatorsAndTabBars) {
    auto navigator = styled<TabNavigator>(SharedTheme::THEME_VARIANT_KORVEL_OPENING_TAB_NAVIGATOR);
    EXPECT_EQ(navigator->tabBarPosition(), RelativePosition::Bottom);
    struct Slide {
        const char* story;
        // A slide refers to the transition and holds no copy, so navigator and sections have to
        // stay alive while the loop runs.
        const Transition& transition;
        double newViewStartsAt;
    };
    // No variant is given, so this navigator shows the look registered for its class as a whole.
    auto sections = styled<ButtonBarNavigator>(std::nullopt);
    for (const Slide& s :
         std::vector<Slide>{{"a later tab comes in from the right", navigator->nextTransition(), 100},
                            {"an earlier one from the left", navigator->previousTransition(), -100},
                            {"a later section comes in from the right", sections->nextTransition(), 100},
                            {"an earlier section from the left", sections->previousTransition(), -100}}) {
        ASSERT_TRUE(s.transition) << s.story;
        auto oldView = std::make_shared<LayoutGroup>();
        auto newView = std::make_shared<LayoutGroup>();
        // Both views are 100 wide, so a start at 100 or -100 puts the new view just outside the
        // right or left edge. The height differs from the width, so a shift by the wrong measure
        // would show.
        oldView->setSize(100, 50);
        newView->setSize(100, 50);
        auto effect = s.transition(oldView, newView);
        ASSERT_TRUE(effect) << s.story;
        // The position is read straight after the transition is called and before the effect is
        // played, so the call itself has to move the new view to its starting place.
        EXPECT_EQ(newView->x(), s.newViewStartsAt) << s.story;
    }

    struct Bar {
        const char* story;
        std::string variant;
        // An empty value here or in ground means that the case makes no claim, and the check is
        // skipped. It does not mean that the bar must lack an alignment or a background.
        std::optional<HorizontalAlign> align;
        double paddingLeft, paddingTop;
        std::optional<std::uint32_t> ground;
    };
    for (const Bar& b : std::vector<Bar>{
             {"the start screen's tabs are centred", SharedTheme::THEME_VARIANT_KORVEL_OPENING_TAB_BAR,
              HorizontalAlign::Center, 0, 0, std::nullopt},
             {"the logged-in window's bar is dark grey, its tabs 8 from the left and 5 from the top",
              SharedTheme::THEME_VARIANT_NATIVE_TABBAR, std::nullopt, 8, 5, 0x4F4F4F},
         }) {
        auto bar = styled<TabBar>(b.variant);
        auto layout = std::dynamic_pointer_cast<HorizontalLayout>(bar->layout());
        ASSERT_TRUE(layout) << b.story;
        if (b.align) {
            EXPECT_EQ(layout->horizontalAlign(), *b.align) << b.story;
        }
        EXPECT_EQ(layout->paddingLeft(), b.paddingLeft) << b.story;
        EXPECT_EQ(layout->paddingTop(), b.paddingTop) << b.story;
        if (b.ground) {
            auto skin = as<RectangleSkin>(bar->backgroundSkin());
            ASSERT_TRUE(skin) << b.story;
            EXPECT_EQ(skin->fill(), solid(*b.ground)) << b.story;
            EXPECT_FALSE(skin->border()) << b.story;
        }
    }
}

TEST_F(StyledThemeTest, ComboBoxesAndSteppersGiveTheirInputTheDefaultInputLook) {
    struct Case {
        const char* story;
        std::shared_ptr<UIControl> control;
        // The inputs are reached through functions because the table is built before the controls
        // are on the stage. Each function runs after frame(), so it sees the input as it is then.
        // The lambdas capture combo and stepper by reference, and both outlive the table.
        std::function<std::shared_ptr<TextInput>()> input;
        std::function<std::optional<std::string>()> inputVariant;
        double minHeight;
    };
    auto combo = std::make_shared<ComboBox>();
    auto stepper = std::make_shared<NumericStepper>();
    const std::vector<Case> cases{
        {"a combo box", combo, [&] { return combo->textInput(); }, [&] { return combo->customTextInputVariant(); }, 30},
        {"a numeric stepper", stepper, [&] { return stepper->textInput(); },
         [&] { return stepper->customTextInputVariant(); }, 28},
    };
    for (const auto& c : cases) {
        // Adding the control and running a frame comes first, since everything below reads what
        // styling and layout leave behind.
        stage->addChild(c.control);
        frame();
        EXPECT_EQ(c.inputVariant(), SharedTheme::THEME_VARIANT_TEXT_ITALIC) << c.story;
        EXPECT_EQ(c.control->explicitMinHeight(), c.minHeight) << c.story;
        auto input = c.input();
        ASSERT_TRUE(input) << c.story;
        // The variant is followed through two steps: the theme sets it on the outer control, and
        // the control must then hand it on to its inner input.
        EXPECT_EQ(input->variant(), SharedTheme::THEME_VARIANT_TEXT_ITALIC) << c.story;
        ASSERT_TRUE(input->textFormat()) << c.story;
        EXPECT_EQ(*input->textFormat(), TextFormat("_sans", 14, 0x333333))
            << c.story << ": no input style has that label variant, so the input default applies";
        EXPECT_EQ(input->paddingLeft(), 6) << c.story;
    }
}

TEST_F(StyledThemeTest, TheTabsOfAKitTabBarTakeTheWideTabLook) {
    using platform::runtime::Value;
    // The bar gets two plain strings as data and no variant for its tabs, so whatever look the
    // tabs have comes from the bar's default variant.
    auto bar = std::make_shared<TabBar>(std::make_shared<platform::collections::ArrayCollection<Value>>(
        std::vector<Value>{std::string("Firewalls"), std::string("Lists")}));
    stage->addChild(bar);
    frame();
    ASSERT_EQ(bar->tabCount(), 2u);
    for (int i = 0; i < 2; ++i) {
        auto tab = as<ToggleButton>(bar->indexToTab(i));
        ASSERT_TRUE(tab) << i;
        // This ties the look to its cause: the tab still carries the kit's own variant, so the
        // height of 28 and the left padding of 12 must come from a style registered for that
        // variant.
        EXPECT_EQ(tab->variant(), TabBar::CHILD_VARIANT_TAB) << i;
        EXPECT_EQ(tab->explicitHeight(), 28.0) << "tab " << i << " is styled by the default tab-bar button look";
        EXPECT_EQ(tab->paddingLeft(), 12) << i;
    }
}
