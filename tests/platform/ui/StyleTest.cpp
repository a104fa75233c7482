/*
 * Checks how a theme's style functions reach controls and when a value they set gives way to one
 * set by the control's owner. Functions are registered with a theme's style provider under a class
 * and an optional variant; validating a control looks up one of them and runs it on the control.
 * Style functions and owners call the same setters, so the control has to keep track of who set
 * each value. The tests register functions, install the theme, validate directly or through a
 * frame, and then read the values back. The last test calls the fallback theme's functions
 * directly and checks the kinds of skins and formats they leave behind.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.hpp"
#include "platform/ui/controls/HProgressBar.hpp"
#include "platform/ui/controls/Header.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/ToggleButton.hpp"
#include "platform/ui/core/UIControl.hpp"
#include "platform/ui/layout/PercentLayoutData.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "platform/ui/style/FallbackTheme.hpp"
#include "platform/ui/style/Theme.hpp"

using namespace platform::ui;

namespace {

// A control with two style properties, styled under its own class.
class Swatch : public UIControl {
public:
    std::uint32_t color() const { return color_; }
    // Owner and style function both come through here, so setStyleValue decides whether the value
    // is stored and remembers whose it is. The name is the key under which isStyleSetByCode and
    // isStyleSetByTheme find that record.
    void setColor(std::uint32_t v) { setStyleValue("color", color_, v); }
    double padding() const { return padding_; }
    void setPadding(double v) { setStyleValue("padding", padding_, v); }
    // Names Swatch itself and not the dynamic type, so an object of a subclass that does not
    // override this is looked up as a Swatch.
    std::optional<StyleContext> styleContext() const override { return StyleContext(typeid(Swatch)); }

private:
    // Zero is the unstyled default. The tests read it as a sign that no style was applied, so the
    // style functions here use other colours.
    std::uint32_t color_ = 0;
    double padding_ = 0;
};

// Shares its base's look: it names no context of its own.
class FancySwatch : public Swatch {};

// A theme whose style functions record which of them ran.
class RecordingTheme : public ClassVariantTheme {
public:
    // Holds one tag per call, in the order of the calls, for functions registered through add
    // only.
    std::vector<std::string> ran;
    // The function holds a plain pointer to this theme, so it may run only while the theme is
    // alive. Tag and colour are copied into it and outlive the call.
    void add(std::optional<std::string> variant, std::string tag, std::uint32_t color) {
        styleProvider()->setStyleFunction<Swatch>(variant, [this, tag, color](Swatch& s) {
            ran.push_back(tag);
            s.setColor(color);
        });
    }
};

// Makes a control that has been styled once. The variant is set before validateNow so that the
// first styling already looks it up, and no stage is needed.
std::shared_ptr<Swatch> styled(std::optional<std::string> variant = std::nullopt) {
    auto s = std::make_shared<Swatch>();
    s->setVariant(std::move(variant));
    s->validateNow();
    return s;
}

}  // namespace

class StyleTest : public korvel::testing::UiTest {};

// Each row says which of four functions exist and which colour must win. In the second row the
// theme has only its default (3) and the fallback has both; asked for "v", the control must get 2,
// because a match on the variant counts for more than belonging to the installed theme.
TEST_F(StyleTest, LookupOrderPicksTheFirstOfThemeVariantFallbackVariantThemeDefaultFallbackDefault) {
    struct Case {
        const char* story;
        bool themeVariant, fallbackVariant, themeDefault, fallbackDefault;
        std::optional<std::string> variant;
        std::uint32_t expected;
    };
    // Colours: 1 theme (C,V), 2 fallback (C,V), 3 theme (C), 4 fallback (C), 0 nothing applied.
    const std::vector<Case> cases{
        {"the installed theme's variant style comes first", true, true, true, true, "v", 1},
        {"the fallback's variant style beats the installed theme's default", false, true, true, true, "v", 2},
        {"an unknown variant falls back to the installed theme's default", false, false, true, true, "v", 3},
        {"and to the fallback's default when the theme has none", false, false, false, true, "v", 4},
        {"no variant: the installed theme's default", true, true, true, true, std::nullopt, 3},
        {"no variant and no default in the theme: the fallback's default", true, true, false, true, std::nullopt, 4},
        {"nothing registered anywhere: the control's own default", false, false, false, false, "v", 0},
    };
    for (const Case& c : cases) {
        // The fallback theme is shared, so without the reset the functions an earlier row
        // registered on it would still answer in this one.
        Theme::resetForTests();
        auto theme = std::make_shared<RecordingTheme>();
        if (c.themeVariant) theme->add("v", "theme/v", 1);
        if (c.themeDefault) theme->add(std::nullopt, "theme", 3);
        auto fallback = Theme::fallbackTheme()->styleProvider();
        if (c.fallbackVariant) fallback->setStyleFunction<Swatch>("v", [](Swatch& s) { s.setColor(2); });
        if (c.fallbackDefault) fallback->setStyleFunction<Swatch>(std::nullopt, [](Swatch& s) { s.setColor(4); });
        // Installed after its functions are registered, so the control made next meets the
        // complete set.
        Theme::setTheme(theme);
        EXPECT_EQ(styled(c.variant)->color(), c.expected) << c.story;
        // Only the installed theme records its calls, so the list is empty when the fallback or
        // nothing styles the control; hence at most one and not exactly one.
        EXPECT_LE(theme->ran.size(), 1u) << c.story << ": exactly one style function styles a control";
    }
}

TEST_F(StyleTest, AStyleSetByTheOwnerWinsOverTheTheme) {
    auto theme = std::make_shared<RecordingTheme>();
    theme->add(std::nullopt, "theme", 0xAA);
    Theme::setTheme(theme);

    auto before = std::make_shared<Swatch>();
    // The control has not been validated yet, so this value is in place before a style function
    // has run.
    before->setColor(0x11);
    before->validateNow();
    EXPECT_EQ(before->color(), 0x11u) << "set before the first styling: the theme must not replace it";

    auto after = styled();
    EXPECT_EQ(after->color(), 0xAAu);
    after->setColor(0x22);
    // No function is registered for this variant, so the restyle falls back to the default one,
    // which tries to write 0xAA a second time.
    after->setVariant("other");
    after->validateNow();
    EXPECT_EQ(after->color(), 0x22u) << "set after styling: a later restyle leaves it";

    auto sameValue = styled();
    // The value is equal to the theme's, so a setter that returned early on equal values would
    // leave it marked as the theme's and open to the next restyle.
    sameValue->setColor(0xAA);
    EXPECT_TRUE(sameValue->isStyleSetByCode("color")) << "setting the current value still makes it the owner's";
}

// The default style gives colour 0xAA and padding 8, then the owner sets 0x33. The compact style
// sets only a colour: its 0xBB is refused, and the padding, which it does not mention, drops from
// 8 to 0.
TEST_F(StyleTest, RestylingClearsOnlyWhatTheThemeSet) {
    auto theme = std::make_shared<ClassVariantTheme>();
    theme->styleProvider()->setStyleFunction<Swatch>(std::nullopt, [](Swatch& s) {
        s.setColor(0xAA);
        s.setPadding(8);
    });
    theme->styleProvider()->setStyleFunction<Swatch>("compact", [](Swatch& s) { s.setColor(0xBB); });
    Theme::setTheme(theme);
    auto s = styled();
    s->setColor(0x33);
    s->setVariant("compact");
    s->validateNow();
    EXPECT_EQ(s->padding(), 0) << "the old theme value the new style does not set goes back to the default";
    EXPECT_EQ(s->color(), 0x33u) << "the owner's value survives the restyle";
    EXPECT_FALSE(s->isStyleSetByTheme("padding"));
}

TEST_F(StyleTest, SizesLayoutDataAndWordWrapFollowTheGateToo) {
    auto theme = std::make_shared<ClassVariantTheme>();
    // Kept outside the function so that the test can compare pointers and tell the theme's object
    // from the owner's.
    auto themeData = HorizontalLayoutData::fillHorizontal();
    theme->styleProvider()->setStyleFunction<Label>(std::nullopt, [themeData](Label& l) {
        l.setWidth(100);
        l.setHeight(20);
        l.setMinHeight(30);
        l.setMaxWidth(400);
        l.setLayoutData(themeData);
        l.setWordWrap(true);
    });
    // An empty function still counts as a match. Without it the variant "plain" would fall back to
    // the default function, which would set all the sizes again, and the restyle would show
    // nothing being cleared.
    theme->styleProvider()->setStyleFunction<Label>("plain", [](Label&) {});
    Theme::setTheme(theme);
    auto ownerData = std::make_shared<HorizontalLayoutData>(50);
    struct Case {
        const char* story;
        std::function<void(Label&)> owner;
        std::function<bool(const Label&)> kept;
    };
    // Each owner value differs from the theme's. The word wrap row sets false, which is also what
    // an unstyled label has, so the call itself must mark the value as the owner's even though
    // nothing changes.
    const std::vector<Case> cases{
        {"a width the owner gave", [](Label& l) { l.setWidth(40); },
         [](const Label& l) { return l.explicitWidth() == 40.0; }},
        {"a height the owner gave", [](Label& l) { l.setHeight(12); },
         [](const Label& l) { return l.explicitHeight() == 12.0; }},
        {"a minimum height", [](Label& l) { l.setMinHeight(5); },
         [](const Label& l) { return l.explicitMinHeight() == 5.0; }},
        {"a maximum width", [](Label& l) { l.setMaxWidth(60); },
         [](const Label& l) { return l.explicitMaxWidth() == 60.0; }},
        {"layout data", [ownerData](Label& l) { l.setLayoutData(ownerData); },
         [ownerData](const Label& l) { return l.layoutData() == ownerData; }},
        {"word wrap switched off on purpose", [](Label& l) { l.setWordWrap(false); },
         [](const Label& l) { return !l.wordWrap(); }},
    };
    for (const auto& c : cases) {
        auto label = std::make_shared<Label>("text");
        // Runs before the first validation, so the style function finds the owner's value already
        // there.
        c.owner(*label);
        label->validateNow();
        EXPECT_TRUE(c.kept(*label)) << c.story << " before the first styling survives it";
    }
    auto styledLabel = std::make_shared<Label>("text");
    styledLabel->validateNow();
    EXPECT_EQ(styledLabel->explicitWidth(), 100.0);
    EXPECT_EQ(styledLabel->layoutData(), themeData);
    EXPECT_TRUE(styledLabel->wordWrap());
    // Replaces the theme's 20 after styling, so this one value changes hands while the others
    // remain the theme's.
    styledLabel->setHeight(44);
    styledLabel->setVariant("plain");
    styledLabel->validateNow();
    EXPECT_FALSE(styledLabel->explicitWidth()) << "a restyle takes the theme's width back";
    EXPECT_FALSE(styledLabel->explicitMinHeight());
    EXPECT_FALSE(styledLabel->explicitMaxWidth());
    EXPECT_EQ(styledLabel->layoutData(), nullptr);
    EXPECT_FALSE(styledLabel->wordWrap());
    EXPECT_EQ(styledLabel->explicitHeight(), 44.0) << "but not the height its owner set since";
}

TEST_F(StyleTest, NewThemeAndLateRegistrationsRestyleControlsOnTheStage) {
    auto s = std::make_shared<Swatch>();
    // On the stage, so that a frame validates the control and a change of theme can reach it
    // without a call on the control.
    stage->addChild(s);
    frame();
    EXPECT_EQ(s->color(), 0u);
    auto first = std::make_shared<ClassVariantTheme>();
    first->styleProvider()->setStyleFunction<Swatch>(std::nullopt, [](Swatch& x) { x.setColor(1); });
    Theme::setTheme(first);
    frame();
    EXPECT_EQ(s->color(), 1u) << "installing a theme restyles what is on the stage";
    // Same class and no variant again, so this function takes the place of the first. The theme is
    // not installed a second time; registering alone must cause the restyle.
    first->styleProvider()->setStyleFunction<Swatch>(std::nullopt, [](Swatch& x) { x.setColor(2); });
    frame();
    EXPECT_EQ(s->color(), 2u) << "a function registered later restyles its class";
}

TEST_F(StyleTest, SubclassesShareTheirBasesStyleContext) {
    auto theme = std::make_shared<ClassVariantTheme>();
    theme->styleProvider()->setStyleFunction<Swatch>(std::nullopt, [](Swatch& x) { x.setColor(7); });
    Theme::setTheme(theme);
    // Looked up under Swatch through the inherited styleContext, so the function registered for
    // Swatch runs on it.
    auto fancy = std::make_shared<FancySwatch>();
    fancy->validateNow();
    EXPECT_EQ(fancy->color(), 7u) << "a subclass without a context of its own is styled as its base";
    auto bare = std::make_shared<UIControl>();
    bare->validateNow();
    EXPECT_FALSE(bare->styleContext().has_value()) << "the bare base control is never styled";
}

TEST_F(StyleTest, DarkModeOfTheFallbackThemeRestylesAndChangesItsColours) {
    auto fallback = Theme::fallbackTheme();
    // A copy of the colour, so it keeps the earlier value after the switch and can be compared
    // with the new one.
    auto light = fallback->textColor();
    const FallbackTheme* theme = fallback.get();  // held by its own provider: no owning capture
    fallback->styleProvider()->setStyleFunction<Swatch>(std::nullopt,
                                                        [theme](Swatch& x) { x.setColor(theme->textColor()); });
    auto s = std::make_shared<Swatch>();
    stage->addChild(s);
    frame();
    EXPECT_EQ(s->color(), light);
    // The function reads textColor when it runs, so the control takes the new colour only if the
    // switch makes the function run again.
    fallback->setDarkMode(true);
    frame();
    EXPECT_NE(s->color(), light) << "switching dark mode styles the controls again in the dark colours";
    EXPECT_TRUE(fallback->darkMode());
}

// Themes start some of their styles by calling the fallback theme's function for the same pair
// and then change what it made; these are the shapes they rely on.
TEST_F(StyleTest, FallbackStylesGiveWhatThemesBuildOn) {
    auto fallback = Theme::fallbackTheme()->styleProvider();
    // Fetches the function for the pair and calls it directly, with no stage, installed theme or
    // validation involved. A failed ASSERT_TRUE leaves only this lambda, and the test goes on with
    // the checks after the call.
    auto apply = [&](UIControl& c, StyleContext ctx, std::optional<std::string> variant) {
        auto fn = fallback->getStyleFunction(ctx, variant);
        ASSERT_TRUE(fn) << "the fallback has a function for the pair";
        fn(c);
    };
    Check check;
    apply(check, typeid(Check), std::nullopt);
    // The cast gives null both for a missing icon and for one of another type, so a single check
    // covers the two. The same holds for the casts below.
    auto icon = std::dynamic_pointer_cast<MultiSkin>(check.icon());
    // Ends the test here on null, because the next checks call methods on the icon.
    ASSERT_TRUE(icon) << "a check box's icon is a multi-skin";
    EXPECT_TRUE(std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(icon->selectedView()))
        << "whose selected view can take a mark of the theme's own";
    EXPECT_TRUE(std::dynamic_pointer_cast<UIControl>(icon->selectedView()));

    ToggleButton tab;
    apply(tab, typeid(ToggleButton), FallbackTheme::TAB_BAR_TAB_VARIANT);
    EXPECT_TRUE(std::dynamic_pointer_cast<BaseGraphicsPathSkin>(tab.backgroundSkin())) << "a tab's face is a path skin";

    Button popUpButton;
    apply(popUpButton, typeid(Button), FallbackTheme::POP_UP_LIST_BUTTON_VARIANT);
    // Asks for RectangleSkin itself, a narrower promise than the path skin base that is enough for
    // the tab.
    EXPECT_TRUE(std::dynamic_pointer_cast<RectangleSkin>(popUpButton.backgroundSkin()));

    Button plain;
    apply(plain, typeid(Button), std::nullopt);
    EXPECT_TRUE(plain.textFormat().has_value()) << "a button's style leaves a text format to adjust";

    HProgressBar bar;
    apply(bar, typeid(HProgressBar), std::nullopt);
    EXPECT_TRUE(std::dynamic_pointer_cast<BaseGraphicsPathSkin>(bar.fillSkin()))
        << "a progress bar's fill is a path skin";

    Header header;
    apply(header, typeid(Header), std::nullopt);
    EXPECT_TRUE(header.textFormat().has_value());
}
