/*
 * Checks the looks SharedTheme gives to labels, headers, title windows, boxed containers, form
 * controls and text inputs, down to exact colours, sizes and paddings. Controls get their look in
 * two ways: through the styled helper, which also proves that the style is registered for the type
 * or variant, or by a direct call to one of the theme's style methods, which lets a test read the
 * skins before layout resizes them. Tablet values are checked by switching isIPad on the theme and
 * styling again, so those checks come after the desktop ones. The last test measures real text
 * instead of comparing settings.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ThemeTestSupport.hpp"
#include "platform/display/GlowFilter.hpp"
#include "platform/display/Shape.hpp"
#include "platform/ui/controls/FormItem.hpp"
#include "platform/ui/controls/HProgressBar.hpp"
#include "platform/ui/controls/Header.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/controls/ScrollContainer.hpp"
#include "platform/ui/controls/TextInput.hpp"
#include "platform/ui/controls/ToggleSwitch.hpp"
#include "platform/ui/core/TextEngine.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/layout/PercentLayoutData.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "platform/ui/style/FallbackTheme.hpp"
#include "shared/feathers/controls/TitleWindow.hpp"

using namespace platform::ui;
using korvel::testing::as;
using korvel::testing::line;
using korvel::testing::solid;
using korvel::testing::StyledThemeTest;
using platform::text::TextFormat;
using platform::text::TextFormatAlign;
using shared::themes::SharedTheme;

namespace {}  // namespace

TEST_F(StyledThemeTest, LabelFormats) {
    struct Case {
        const char* story;
        // No value here means a label without a variant, which takes the default label style.
        std::optional<std::string> variant;
        TextFormat expected;
    };
    // Builds an expected format with every field visible in the table. An empty optional means
    // that the style leaves the field unset, which is a different result from setting it to false.
    auto f = [](std::string font, double size, std::optional<std::uint32_t> color, std::optional<bool> bold,
                std::optional<bool> italic, std::optional<bool> underline,
                std::optional<TextFormatAlign> align = std::nullopt) {
        return TextFormat(std::move(font), size, color, bold, italic, underline, align);
    };
    // Stands for a field the style does not touch. The link row expects bold to be false while the
    // paragraph row expects it unset, so swapping the two would change what is tested.
    const std::optional<bool> unset;
    const std::vector<Case> cases{
        {"an unstyled label: black at the default size", std::nullopt, f("_sans", 13, 0x000000, unset, unset, unset)},
        {"a paragraph: 14 points in the text engine's own colour, not the default label's black",
         SharedTheme::THEME_VARIANT_TEXT_PARAGRAPH, f("_sans", 14, std::nullopt, unset, unset, unset)},
        {"a link: underlined, neither bold nor italic", SharedTheme::THEME_VARIANT_TEXT_LINK,
         f("_sans", 13, 0x000000, false, false, true)},
        {"fixed width: the device's typewriter font", SharedTheme::THEME_VARIANT_TEXT_FIXED_WIDTH,
         f("_typewriter", 13, 0x333333, unset, unset, unset)},
        {"bold: dark grey, italic left unset", SharedTheme::THEME_VARIANT_TEXT_BOLD,
         f("_sans", 13, 0x333333, true, unset, false)},
        {"italic: underline left unset", SharedTheme::THEME_VARIANT_TEXT_ITALIC,
         f("_sans", 13, 0x333333, false, true, unset)},
        {"centre aligned", SharedTheme::THEME_VARIANT_TEXT_CENTER_ALIGNED,
         f("_sans", 13, 0x333333, false, false, unset, TextFormatAlign::Center)},
        {"an alert's message: 14 points dark grey", std::string("alert_messageLabel"),
         f("_sans", 14, 0x333333, unset, unset, unset)},
    };
    for (const auto& c : cases) {
        auto label = styled<Label>(c.variant, "text");
        // The format is dereferenced on the next line, so a label without one has to stop the test
        // here.
        ASSERT_TRUE(label->textFormat()) << c.story;
        EXPECT_EQ(*label->textFormat(), c.expected) << c.story;
        // A disabled format would be a sign that the fallback theme's label style had run as well
        // as the variant's own.
        EXPECT_FALSE(label->disabledTextFormat()) << c.story << ": one variant, one style: nothing of the kit's";
    }
    auto message = styled<Label>(std::string("alert_messageLabel"), "text");
    EXPECT_TRUE(message->wordWrap()) << "an alert's message wraps";
    // The cast gives null if the layout data is of another kind, so this also checks that the
    // message carries data meant for a horizontal layout.
    auto fill = message->layoutDataAs<HorizontalLayoutData>();
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->percentWidth(), 100.0) << "and spans the alert's width";

    // The title style is called directly on a label that is not part of any window; the window
    // test further down covers the same format reached through a real title window.
    auto title = std::make_shared<Label>("Title");
    theme->setTitleWindowTitleStyles(*title);
    EXPECT_EQ(*title->textFormat(), f("_sans", 11, 0x292929, true, unset, unset)) << "a title window's title";
    // The style method reads the flag when it is called, so the same label goes from 11 to 14
    // points when styled again. Switching the flag alone would leave it at 11.
    theme->isIPad = true;
    theme->setTitleWindowTitleStyles(*title);
    EXPECT_EQ(title->textFormat()->size, 14.0);
}

TEST_F(StyledThemeTest, AlertHeaderStartsFromTheKitsPlainHeader) {
    auto header = styled<Header>(std::string("alert_header"), "Warning!");
    EXPECT_EQ(*header->textFormat(), TextFormat("_sans", 18, 0x333333));
    EXPECT_EQ(header->explicitMinHeight(), 45.0);
    EXPECT_TRUE(as<UnderlineSkin>(header->backgroundSkin()))
        << "the kit's plain header face (an underline), not the kit's alert header (a tab)";
    // Compared with the fallback theme's own padding and not with a number, so the expectation
    // follows the kit if its padding changes.
    EXPECT_EQ(header->paddingLeft(), Theme::fallbackTheme()->largePadding());
}

TEST_F(StyledThemeTest, TitleWindowBarsAreRoundedOnOneSideOnly) {
    struct Case {
        const char* story;
        // Calls one of the theme's style methods on a bare group, so header and footer can share
        // the checks below even though the methods are different.
        std::function<void(LayoutGroup&)> style;
        std::uint32_t top, bottom;
        RelativePosition rounded;
    };
    // The same two greys are used in both rows in opposite order: the header runs from 0xEAEAEA at
    // the top to 0xD9D9D9 at the bottom, the footer from 0xD9D9D9 to 0xEAEAEA.
    const std::vector<Case> cases{
        {"the header fades down from light grey and is rounded at the top",
         [&](LayoutGroup& g) { theme->setTitleWindowHeaderStyles(g); }, 0xEAEAEA, 0xD9D9D9, RelativePosition::Top},
        {"the footer the other way round", [&](LayoutGroup& g) { theme->setTitleWindowFooterStyle(g); }, 0xD9D9D9,
         0xEAEAEA, RelativePosition::Bottom},
    };
    for (const auto& c : cases) {
        auto group = std::make_shared<LayoutGroup>();
        c.style(*group);
        auto bar = as<TabSkin>(group->backgroundSkin());
        ASSERT_TRUE(bar) << c.story;
        // The stops at 0 and 255 are the two ends of the gradient's range, so the fade covers the
        // full bar with no flat band at either end.
        EXPECT_EQ(bar->fill(), FillStyle::verticalGradient(c.top, c.bottom, {0, 255})) << c.story;
        EXPECT_FALSE(bar->border()) << c.story;
        EXPECT_EQ(bar->cornerRadius(), 6) << c.story;
        EXPECT_EQ(bar->cornerRadiusPosition(), c.rounded) << c.story;
    }
    // The loop called the footer's style directly; here it is reached by its variant name, so this
    // part fails if the variant is not registered, and it adds the layout, which the loop does not
    // look at.
    auto footer = styled<LayoutGroup>(SharedTheme::THEME_VARIANT_TITLE_WINDOW_FOOTER);
    auto layout = std::dynamic_pointer_cast<HorizontalLayout>(footer->layout());
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->horizontalAlign(), HorizontalAlign::Center);
    EXPECT_EQ(layout->verticalAlign(), VerticalAlign::Middle);
    EXPECT_EQ(layout->paddingTop(), 10);
    EXPECT_EQ(layout->paddingLeft(), 10);
    EXPECT_EQ(layout->gap(), 6);
}

namespace {
// A dialog of the program: it keeps the window's style context, so it looks like every other.
class SomeDialog : public shared::feathers::controls::TitleWindow {};
}  // namespace

TEST_F(StyledThemeTest, EveryTitleWindowAndItsHeaderPartsTakeTheWindowLooks) {
    using shared::feathers::controls::TitleWindow;
    struct Case {
        const char* story;
        std::shared_ptr<TitleWindow> window;
    };
    // The derived dialog is the important row: it sets no style of its own, so it passes only if a
    // subclass is still styled as a title window.
    for (const Case& c : std::vector<Case>{{"a plain title window", std::make_shared<TitleWindow>()},
                                           {"a dialog derived from it", std::make_shared<SomeDialog>()}}) {
        // Title and close button are requested before the window goes on the stage, so that the
        // label and the button are there to be inspected after the frame.
        c.window->setTitle("Settings");
        c.window->setCloseEnabled(true);
        stage->addChild(c.window);
        // The skins and header parts are read after this frame, once the window on the stage has
        // been updated.
        frame();
        auto body = as<RectangleSkin>(c.window->backgroundSkin());
        ASSERT_TRUE(body) << c.story;
        EXPECT_EQ(body->fill(), solid(0xFFFFFF)) << c.story;
        EXPECT_EQ(body->border(), line(1, 0x666666)) << c.story;
        EXPECT_EQ(body->cornerRadius(), 6) << c.story;
        for (double padding :
             {c.window->paddingTop(), c.window->paddingRight(), c.window->paddingBottom(), c.window->paddingLeft()})
            EXPECT_EQ(padding, 1) << c.story;
        EXPECT_TRUE(c.window->fixedScrollBars()) << c.story << ": bars beside the content, not over it";

        // The header is handed out as a more general type. The cast gives null for anything but a
        // LayoutGroup, which is the type the theme's header style takes.
        auto header = std::dynamic_pointer_cast<LayoutGroup>(c.window->header());
        ASSERT_TRUE(header) << c.story;
        auto bar = as<TabSkin>(header->backgroundSkin());
        ASSERT_TRUE(bar) << c.story << ": the header bar is the theme's, reached through its child variant";
        EXPECT_EQ(bar->cornerRadiusPosition(), RelativePosition::Top) << c.story;
        // Two pointers are followed on the next line, the label and its format, so both are
        // checked, in that order.
        ASSERT_TRUE(c.window->titleLabel && c.window->titleLabel->textFormat()) << c.story;
        EXPECT_EQ(*c.window->titleLabel->textFormat(), TextFormat("_sans", 11, 0x292929, true)) << c.story;
        ASSERT_TRUE(c.window->closeButton) << c.story;
        EXPECT_TRUE(c.window->closeButton->icon()) << c.story << ": the close button draws its cross";
        // Takes the window off again so that the next row is tested on a stage without it.
        stage->removeChild(c.window);
    }
}

TEST_F(StyledThemeTest, BoxedContainers) {
    struct Case {
        const char* story;
        std::string variant;
        std::uint32_t fill;
        // Empty means no border at all, as for the dark-grey box.
        std::optional<LineStyle> border;
        double radius;
        bool vertical;
        HorizontalAlign horizontal;
        VerticalAlign verticalAlign;
        // The side value is expected on both left and right, and the ends value on both top and
        // bottom. The dark-grey box, for example, has 10 at the sides and 0 above and below.
        double side, ends, gap;
        // Empty means that the style must not fix a height, so the container can follow its
        // content.
        std::optional<double> height;
    };
    const std::vector<Case> cases{
        {"the dark-grey box is 60 high whatever it holds", SharedTheme::THEME_VARIANT_DARK_GREY_ROUNDED_BOX, 0x6D6D6D,
         std::nullopt, 10, false, HorizontalAlign::Left, VerticalAlign::Middle, 10, 0, 6, 60.0},
        {"the rounded container: white with a thick grey border, content centred",
         SharedTheme::THEME_VARIANT_NATIVE_ROUNDED_CONTAINER, 0xFFFFFF, line(5, 0xCCCCCC), 10, true,
         HorizontalAlign::Center, VerticalAlign::Middle, 10, 20, 10, std::nullopt},
        {"the rounded container for forms looks the same but starts at the top",
         SharedTheme::THEME_VARIANT_NATIVE_ROUNDED_CONTAINER_FORM_STYLE, 0xFFFFFF, line(5, 0xCCCCCC), 10, true,
         HorizontalAlign::Center, VerticalAlign::Top, 10, 20, 10, std::nullopt},
        {"the off-white container stretches its content across",
         SharedTheme::THEME_VARIANT_NATIVE_ROUNDED_CONTAINER_OFF_WHITE, 0xC1C1C1, line(5, 0xE9E9E9), 10, true,
         HorizontalAlign::Justify, VerticalAlign::Middle, 10, 20, 10, std::nullopt},
    };
    for (const auto& c : cases) {
        // Adds the story to each failure message in this pass, which is why the checks below do
        // not repeat it.
        SCOPED_TRACE(c.story);
        auto group = styled<LayoutGroup>(c.variant);
        auto skin = as<RectangleSkin>(group->backgroundSkin());
        ASSERT_TRUE(skin);
        EXPECT_EQ(skin->fill(), solid(c.fill));
        EXPECT_EQ(skin->border(), c.border);
        EXPECT_EQ(skin->cornerRadius(), c.radius);
        // Cast to the base shared by horizontal and vertical layouts, so one set of checks serves
        // both kinds.
        auto layout = std::dynamic_pointer_cast<LinearLayout>(group->layout());
        ASSERT_TRUE(layout);
        // The direction is told by a second cast: it succeeds for a vertical layout and gives null
        // for a horizontal one, and the result is compared with the row's flag.
        EXPECT_EQ(bool(std::dynamic_pointer_cast<VerticalLayout>(layout)), c.vertical);
        EXPECT_EQ(layout->horizontalAlign(), c.horizontal);
        EXPECT_EQ(layout->verticalAlign(), c.verticalAlign);
        EXPECT_EQ(layout->paddingLeft(), c.side);
        EXPECT_EQ(layout->paddingRight(), c.side);
        EXPECT_EQ(layout->paddingTop(), c.ends);
        EXPECT_EQ(layout->paddingBottom(), c.ends);
        EXPECT_EQ(layout->gap(), c.gap);
        // Both sides are optional, so this also fails when a container that should have no fixed
        // height was given one.
        EXPECT_EQ(group->explicitHeight(), c.height);
    }
    // New groups are styled after the switch, since the ones above already took the desktop
    // values. On a tablet the box grows from 60 to 80 and the container's border from 5 to 10.
    theme->isIPad = true;
    auto tall = styled<LayoutGroup>(SharedTheme::THEME_VARIANT_DARK_GREY_ROUNDED_BOX);
    EXPECT_EQ(tall->explicitHeight(), 80.0) << "80 on a tablet";
    auto wide = styled<LayoutGroup>(SharedTheme::THEME_VARIANT_NATIVE_ROUNDED_CONTAINER);
    EXPECT_EQ(as<RectangleSkin>(wide->backgroundSkin())->border(), line(10, 0xCCCCCC));
}

TEST_F(StyledThemeTest, FormItemsTogglesContainersAndProgressBars) {
    auto item = styled<FormItem>(std::nullopt, "E-mail");
    EXPECT_TRUE(item->wordWrap());
    EXPECT_EQ(item->paddingTop(), 2);
    EXPECT_EQ(item->paddingLeft(), 2);
    // The margins are not among the arguments used here, so they are assigned afterwards; the
    // expected format then has a left margin of 0 and a right margin of 20.
    TextFormat label("_sans", 13, 0x999999, true, false, false, TextFormatAlign::Right);
    label.leftMargin = 0;
    label.rightMargin = 20;
    EXPECT_EQ(*item->textFormat(), label);
    auto marker = as<platform::display::Shape>(item->requiredSkin());
    ASSERT_TRUE(marker) << "no marker of its own: the drawn asterisk";
    EXPECT_EQ(marker->width(), 11.5) << "strokes to x 11 and the 8 x 7 box";

    // The style may draw its asterisk only where no marker exists. The pointers are compared, so
    // an identical-looking replacement would fail too.
    auto mine = std::make_shared<platform::display::Shape>();
    auto owned = std::make_shared<FormItem>("Name");
    owned->setRequiredSkin(mine);
    owned->validateNow();
    EXPECT_EQ(owned->requiredSkin(), mine) << "a marker set before styling stays";

    // Sizes as the style gives them, before the switch lays its parts out.
    auto toggle = std::make_shared<ToggleSwitch>();
    // Called directly and without validation, because the explicit sizes checked below are those
    // of the style and the switch's own layout could change them.
    theme->setToggleSwitchStyles(*toggle);
    auto thumb = as<CircleSkin>(toggle->thumbSkin());
    auto track = as<RectangleSkin>(toggle->trackSkin());
    auto secondary = as<RectangleSkin>(toggle->secondaryTrackSkin());
    ASSERT_TRUE(thumb && track && secondary);
    EXPECT_EQ(thumb->fill(), solid(0xF4F4F4));
    EXPECT_EQ(thumb->border(), line(2, 0x4B4B4B));
    EXPECT_EQ(thumb->explicitWidth(), 26.0);
    EXPECT_EQ(track->fill(), solid(0xAA273D));
    EXPECT_EQ(secondary->fill(), solid(0xCCCCCC));
    // The two tracks differ in colour alone, crimson against light grey; border, corner radius and
    // size have to match.
    for (const auto& t : {track, secondary}) {
        EXPECT_EQ(t->border(), line(1, 0x999999));
        EXPECT_EQ(t->cornerRadius(), 14);
        EXPECT_EQ(t->explicitWidth(), 22.0);
        EXPECT_EQ(t->explicitHeight(), 16.0);
    }

    // With no variant given, this checks the look of an ordinary scroll container: plain white and
    // no border.
    auto container = styled<ScrollContainer>(std::nullopt);
    auto back = as<RectangleSkin>(container->backgroundSkin());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->fill(), solid(0xFFFFFF));
    EXPECT_FALSE(back->border());

    auto bar = std::make_shared<HProgressBar>();
    theme->setHProgressBarFillStyles(*bar);
    // The cast is to a base skin class because only the fill colour matters here, not which shape
    // the kit uses for the bar.
    EXPECT_EQ(as<BaseGraphicsPathSkin>(bar->fillSkin())->fill(), solid(0xAA273D)) << "the kit's bar in crimson";
    EXPECT_TRUE(bar->backgroundSkin()) << "the kit's track stays";
}

TEST_F(StyledThemeTest, TextInputsGlowBlueWhenFocusedAndRedOnError) {
    // This one input goes through the normal styling path to prove the registration. The checks
    // that follow call the style method themselves and would pass without it.
    EXPECT_TRUE(std::dynamic_pointer_cast<RectangleSkin>(styled<TextInput>(std::nullopt)->backgroundSkin()))
        << "registered as every text input's default";
    // The skins as the style makes them, before the input stretches them.
    auto input = std::make_shared<TextInput>();
    theme->setNativeTextInputStyles(*input);
    EXPECT_EQ(*input->textFormat(), TextFormat("_sans", 14, 0x333333));
    EXPECT_EQ(*input->promptTextFormat(), TextFormat("_sans", 14, 0x666666));
    EXPECT_EQ(input->paddingLeft(), 6);
    EXPECT_EQ(input->paddingRight(), 6);
    EXPECT_EQ(input->paddingTop(), 6);
    EXPECT_EQ(input->paddingBottom(), 6);
    struct Case {
        const char* story;
        platform::display::DisplayObjectPtr skin;
        double radius;
        // Empty means that no filter is expected. It also selects the branch that checks the
        // disabled fill, which is looked at for the resting skin only.
        std::optional<std::uint32_t> glow;
    };
    // The three skins are separate lookups on one input. The focused skin differs from the resting
    // one by its glow, while the error skin has a larger corner radius as well.
    const std::vector<Case> cases{
        {"at rest: white, a 2-pixel dark border, grey while disabled", input->backgroundSkin(), 2, std::nullopt},
        {"focused: a blue glow", input->getSkinForState(TextInputState::Focused), 2, 0x27A5EC},
        {"in error: a red glow and a radius of 4, not 2", input->getSkinForState(TextInputState::Error), 4, 0xFF0000},
    };
    for (const auto& c : cases) {
        auto skin = as<RectangleSkin>(c.skin);
        ASSERT_TRUE(skin) << c.story;
        EXPECT_EQ(skin->fill(), solid(0xFFFFFF)) << c.story;
        EXPECT_EQ(skin->border(), line(2, 0x4B4B4B)) << c.story;
        EXPECT_EQ(skin->cornerRadius(), c.radius) << c.story;
        EXPECT_EQ(skin->explicitHeight(), 30.0) << c.story;
        // An explicit width would appear once the input had stretched its skin, so this holds only
        // because the input has not been validated.
        EXPECT_FALSE(skin->explicitWidth()) << c.story << ": the width is the input's";
        if (c.glow) {
            // The count is asserted first because the next line takes element 0, which does not
            // exist in an empty list.
            ASSERT_EQ(skin->filters().size(), 1u) << c.story;
            const auto& g = *skin->filters()[0];
            EXPECT_EQ(g.color, *c.glow) << c.story;
            EXPECT_EQ(g.blurX, 6) << c.story;
            EXPECT_EQ(g.strength, 2) << c.story;
        } else {
            EXPECT_TRUE(skin->filters().empty()) << c.story;
            EXPECT_EQ(skin->disabledFill(), solid(0xCCCCCC)) << c.story;
        }
    }
    // A second input is styled for the tablet. Border and error radius double, from 2 to 4 and
    // from 4 to 8, but the text grows from 14 to 22, so there is no single scale factor.
    theme->isIPad = true;
    auto big = std::make_shared<TextInput>();
    theme->setNativeTextInputStyles(*big);
    EXPECT_EQ(big->textFormat()->size, 22.0);
    EXPECT_EQ(as<RectangleSkin>(big->backgroundSkin())->border(), line(4, 0x4B4B4B));
    EXPECT_EQ(as<RectangleSkin>(big->getSkinForState(TextInputState::Error))->cornerRadius(), 8);
}

// The device fonts resolve, through the text engine and fontconfig, to the system's sans-serif
// and fixed-width families (DejaVu, which the set-up script installs).
TEST_F(StyledThemeTest, TheFixedWidthVariantSetsTextInTheSystemsMonospacedFont) {
    // This has to come before any label is measured, because the widths below are meant to come
    // from the system's fonts and not from an engine set for tests.
    platform::ui::setTextLayoutEngineForTests(nullptr);
    // Each call styles a new label and returns its width, so no measurement depends on an earlier
    // text or variant.
    auto widthOf = [&](const std::optional<std::string>& variant, const std::string& text) {
        return styled<Label>(variant, text)->width();
    };
    const auto fixed = SharedTheme::THEME_VARIANT_TEXT_FIXED_WIDTH;
    // Both strings have eight characters, one of the narrowest letter and one of the widest, so
    // their widths agree only if the two letters advance equally.
    EXPECT_DOUBLE_EQ(widthOf(fixed, "iiiiiiii"), widthOf(fixed, "WWWWWWWW")) << "every character as wide";
    // The counter-check: in the default font the same strings must differ. Without it, an engine
    // that gave every character the same width would pass the line above whatever font was chosen.
    EXPECT_LT(widthOf(std::nullopt, "iiiiiiii"), widthOf(std::nullopt, "WWWWWWWW")) << "the sans-serif one is not";
}
