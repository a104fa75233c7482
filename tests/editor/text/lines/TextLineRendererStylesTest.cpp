/*
 * Checks where a line renderer's look comes from: code that set a style itself, the installed
 * theme, or the fallback theme, in that order of precedence. The themes are shared state reached
 * through Theme, so tests that switch the mode or the theme call frame() and then read the
 * renderer they already have, styled again. Skins are compared by pointer to tell an exchanged
 * skin from a kept one, and by fill to tell which look applies. The default look is registered
 * with the fallback theme once, so a style meant to replace it has to be there before the first
 * renderer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "LineRendererTestSupport.hpp"
#include "editor/text/theme/TextLineRendererStyles.hpp"
#include "platform/ui/style/FallbackTheme.hpp"
#include "platform/ui/style/Theme.hpp"

using namespace platform::ui;
using editor::text::lines::SkinFactoryPtr;
using platform::display::DisplayObjectPtr;

namespace {

// A renderer of a class of its own, as an editor's custom renderer factory would make.
class CustomRenderer : public editor::text::lines::TextLineRenderer {};

struct SkinLook {
    std::uint32_t color;
    double alpha;
};

// Gives nothing for a null skin, which passes through the cast as null, for a skin of another
// class and for one without a fill.
std::optional<SkinLook> lookOf(const DisplayObjectPtr& skin) {
    auto s = std::dynamic_pointer_cast<BaseGraphicsPathSkin>(skin);
    if (!s || !s->fill()) return std::nullopt;
    return SkinLook{s->fill()->color, s->fill()->alpha};
}

}  // namespace

class TextLineRendererStylesTest : public korvel::testing::LineRendererTest {};

TEST_F(TextLineRendererStylesTest, TheFallbackThemeGivesEveryRendererItsLightOrDarkLook) {
    struct Case {
        const char* story;
        // Asks the renderer for its skin at the moment of the call, so one table serves both
        // before and after the mode is switched. For the selection and find looks it runs the
        // factory and hands back a fresh skin.
        std::function<DisplayObjectPtr(Renderer&)> skin;
        std::uint32_t light, dark;
        double alpha;
    };
    const std::vector<Case> cases{
        {"line background, off-white", [](Renderer& r) { return r.backgroundSkin(); }, 0xFFFFFE, 0x1E1E1E, 1},
        {"caret line", [](Renderer& r) { return r.focusedBackgroundSkin(); }, 0xEDFBFB, 0x2E2E2E, 1},
        {"debugger line", [](Renderer& r) { return r.debuggerStoppedBackgroundSkin(); }, 0xFFFFCC, 0x4E4E2E, 1},
        {"gutter", [](Renderer& r) { return r.gutterBackgroundSkin(); }, 0xFFFFFE, 0x1E1E1E, 1},
        {"focused selection", [](Renderer& r) { return (*r.selectedTextBackgroundSkinFactory())(); }, 0xCFE1F7, 0x4E4E6E,
         0.85},
        {"unfocused selection", [](Renderer& r) { return (*r.selectedTextUnfocusedBackgroundSkinFactory())(); }, 0xCFE1F7,
         0x4E4E6E, 0.75},
        {"find match, the same in both modes", [](Renderer& r) { return (*r.searchResultBackgroundSkinFactory())(); },
         0xF9E9B2, 0xF9E9B2, 0.75},
        {"breakpoint", [](Renderer& r) { return r.breakpointSkin(); }, 0xE51400, 0xE51400, 1},
        {"unverified breakpoint", [](Renderer& r) { return r.unverifiedBreakpointSkin(); }, 0x848484, 0x848484, 1},
    };
    auto r = show("abc");
    EXPECT_EQ(r->gutterPaddingLeft(), 6);
    EXPECT_EQ(r->gutterPaddingRight(), 8);
    EXPECT_EQ(r->gutterGap(), 2);
    for (const auto& c : cases) {
        auto look = lookOf(c.skin(*r));
        ASSERT_TRUE(look) << c.story;
        EXPECT_EQ(look->color, c.light) << c.story;
        EXPECT_DOUBLE_EQ(look->alpha, c.alpha) << c.story;
    }
    auto border = std::dynamic_pointer_cast<BaseGraphicsPathSkin>((*r->searchResultBackgroundSkinFactory())())->border();
    ASSERT_TRUE(border) << "only the find match has a border";
    EXPECT_EQ(border->thickness, 1);
    EXPECT_EQ(border->color, 0xF9E9B2u);
    EXPECT_DOUBLE_EQ(border->alpha, 0.95);
    EXPECT_EQ(boxOf(r->breakpointSkin()).width, 10);

    Theme::fallbackTheme()->setDarkMode(true);
    frame();
    for (const auto& c : cases) {
        auto look = lookOf(c.skin(*r));
        ASSERT_TRUE(look) << c.story;
        EXPECT_EQ(look->color, c.dark) << c.story << " in dark mode, after the theme styled the renderer again";
    }
    // The loop above read the style properties; this reads the object the line displays, where the
    // light 0xFFFFFE must have given way as well.
    EXPECT_EQ(lookOf(r->children().at(0))->color, 0x1E1E1Eu) << "the shown background is exchanged too";
}

TEST_F(TextLineRendererStylesTest, FactoriesMakeADistinctSkinAtEveryCall) {
    auto r = show("abc");
    // The comparison is of pointers, not of looks. A skin has one parent at a time, so one object
    // could not stand behind two ranges at once.
    for (const SkinFactoryPtr& f : {r->selectedTextBackgroundSkinFactory(), r->selectedTextUnfocusedBackgroundSkinFactory(),
                                    r->searchResultBackgroundSkinFactory()})
        EXPECT_NE((*f)(), (*f)());
}

TEST_F(TextLineRendererStylesTest, WhatCodeSetsStaysCodesThroughEveryThemeApplication) {
    auto own = std::make_shared<CircleSkin>(FillStyle::solidColor(0x00FF00));
    struct Case {
        const char* story;
        // Runs as the setup callback of show. The check then runs twice: after the first styling
        // and after the mode flip has styled the renderer again.
        std::function<void(Renderer&)> before;
        std::function<void(Renderer&)> check;
    };
    const std::vector<Case> cases{
        {"a gap of 0 set by code is not the theme's 2",
         [](Renderer& r) { r.setGutterGap(0); },
         [](Renderer& r) { EXPECT_EQ(r.gutterGap(), 0); }},
        {"a background set to none by code stays none",
         [](Renderer& r) { r.setBackgroundSkin(nullptr); },
         [](Renderer& r) { EXPECT_FALSE(r.backgroundSkin()); }},
        {"a cleared style counts as set by code",
         [](Renderer& r) { EXPECT_TRUE(r.clearStyle("focusedBackgroundSkin")); },
         [](Renderer& r) { EXPECT_FALSE(r.focusedBackgroundSkin()); }},
        {"an own breakpoint mark is kept, the unverified one still comes from the theme",
         [&](Renderer& r) { r.setBreakpointSkin(own); },
         [&](Renderer& r) {
             EXPECT_EQ(r.breakpointSkin(), own);
             EXPECT_TRUE(r.unverifiedBreakpointSkin());
         }},
    };
    for (const auto& c : cases) {
        auto r = show("abc", c.before);
        SCOPED_TRACE(c.story);
        c.check(*r);
        // Flips whichever mode is current, so the theme changes in this case too when the case
        // before has left it dark.
        Theme::fallbackTheme()->setDarkMode(!Theme::fallbackTheme()->darkMode());
        frame();
        c.check(*r);
    }
}

TEST_F(TextLineRendererStylesTest, TheThemeReplacesOnlyWhatItMadeItself) {
    auto r = show("abc");
    // Holding the old mark keeps its address in use, so a different pointer later proves a new
    // object, and the old one can still be asked for its parent.
    auto first = r->breakpointSkin();
    EXPECT_TRUE(r->isStyleSetByTheme("breakpointSkin"));
    Theme::fallbackTheme()->setDarkMode(true);
    frame();
    EXPECT_NE(r->breakpointSkin(), first) << "a theme's mark is cleared and made anew";
    EXPECT_FALSE(first->parent()) << "and the old one leaves the line";

    EXPECT_FALSE(r->clearStyle("noSuchStyle"));
    // The theme's padding is 6 and code sets 3. The clear leaves 0 at once, without a frame, and
    // does not bring the 6 back.
    r->setGutterPaddingLeft(3);
    frame();
    EXPECT_TRUE(r->clearStyle("gutterPaddingLeft"));
    EXPECT_EQ(r->gutterPaddingLeft(), 0) << "outside a theme application a clear empties the style";
}

TEST_F(TextLineRendererStylesTest, AStyleSetterInvalidatesOnlyOnARealChange) {
    auto r = show("abc");
    auto skin = r->backgroundSkin();
    r->setBackgroundSkin(skin);
    EXPECT_FALSE(r->isInvalid()) << "the same skin again is no change";
    auto other = std::make_shared<RectangleSkin>(FillStyle::solidColor(0x00FF00));
    // The setter stores the new skin and marks the styles invalid. The child list stays as it is
    // until frame() validates the renderer.
    r->setBackgroundSkin(other);
    EXPECT_TRUE(r->isInvalid(InvalidationFlag::Styles));
    EXPECT_EQ(skin->parent(), r) << "the shown skin stays until the next validation exchanges it";
    frame();
    EXPECT_FALSE(skin->parent());
    EXPECT_EQ(r->children().at(0), other);

    // NaN differs even from itself, so comparing old and new finds a change on the second round
    // too, when the stored gap is already NaN. The frame() that ends a round validates the
    // renderer, so the second check cannot pass because of the first call.
    for (int i = 0; i < 2; ++i) {
        r->setGutterGap(std::nan(""));
        EXPECT_TRUE(r->isInvalid(InvalidationFlag::Styles)) << "a NaN never equals the stored NaN, call " << i;
        frame();
    }
}

TEST_F(TextLineRendererStylesTest, RebindingTheSameValuesLeavesTheRendererValid) {
    auto styles = std::make_shared<editor::text::syntax::format::TextStyles>();
    (*styles)[0] = platform::text::TextFormat("_typewriter", 14, 0x111111);
    // Run twice with equal values. The styles are the same pointer both times, but the ranges are
    // a new vector at each run, so they have to be compared by content for the renderer to stay
    // valid.
    const auto bind = [&](Renderer& r) {
        r.setText("abc");
        r.setLineIndex(0);
        r.setCaretIndex(1);
        r.setTextEditorHasFocus(true);
        r.setStyleRanges(std::vector<int>{0, 0});
        r.setTextStyles(styles);
        r.setEmbedFonts(false);
        r.setHighlightAllFindResults(true);
        r.setSelectionStartIndex(-1);
        r.setSelectionEndIndex(-1);
    };
    auto r = show("abc", bind);
    // Taken after the first validation; a higher count at the end would mean that the second bind
    // caused another one.
    const auto validations = r->validationCount();
    bind(*r);
    EXPECT_FALSE(r->isInvalid());
    frame();
    EXPECT_EQ(r->validationCount(), validations);
}

TEST_F(TextLineRendererStylesTest, EveryRendererClassTakesTheLineRendererLook) {
    auto custom = std::make_shared<CustomRenderer>();
    // The context names the base class and not CustomRenderer, so a theme looking up styles by
    // context finds those of the line renderer.
    EXPECT_EQ(custom->styleContext(), StyleContext(typeid(editor::text::lines::TextLineRenderer)));
    // This renderer is not put on a stage, so it is validated directly and not through frame().
    custom->validateNow();
    ASSERT_TRUE(custom->backgroundSkin()) << "a derived renderer is styled as a line renderer";
}

TEST_F(TextLineRendererStylesTest, AThemeOwnStyleWinsAndTheRegistrationHappensOnce) {
    // A product theme that styles line renderers itself.
    auto product = std::make_shared<ClassVariantTheme>();
    product->styleProvider()->setStyleFunction<Renderer>(std::nullopt, std::function<void(Renderer&)>([](Renderer& r) {
        r.setBackgroundSkin(std::make_shared<RectangleSkin>(FillStyle::solidColor(0x123456)));
    }));
    Theme::setTheme(product);
    auto r = show("abc");
    EXPECT_EQ(lookOf(r->backgroundSkin())->color, 0x123456u) << "the installed theme's own style comes first";
    // The first theme's function called the ordinary setter, yet its background counts as set by
    // the theme and not by code. That is why it gives way when the theme is exchanged.
    Theme::setTheme(std::make_shared<ClassVariantTheme>());
    frame();
    EXPECT_EQ(lookOf(r->backgroundSkin())->color, 0xFFFFFEu)
        << "a theme without a line-renderer style leaves the lines to the fallback look";

    auto fallback = Theme::fallbackTheme();
    ASSERT_TRUE(fallback->styleProvider()->getStyleFunction<Renderer>());
    // Counted once the style function is known to be registered, so neither the new renderer nor
    // the explicit initialize may raise it.
    const auto count = fallback->styleProvider()->size();
    auto another = std::make_shared<Renderer>();
    editor::text::theme::TextLineRendererStyles::initialize(fallback);
    EXPECT_EQ(fallback->styleProvider()->size(), count) << "further renderers and calls register nothing more";
}

TEST_F(TextLineRendererStylesTest, AStyleRegisteredBeforehandIsKept) {
    auto fallback = Theme::fallbackTheme();
    // Has to come before show makes a renderer. The function sets a gap and no skin, so the
    // missing background below shows that the default look was not applied on top of it.
    fallback->styleProvider()->setStyleFunction<Renderer>(
        std::nullopt, std::function<void(Renderer&)>([](Renderer& r) { r.setGutterGap(9); }));
    auto r = show("abc");
    EXPECT_EQ(r->gutterGap(), 9);
    EXPECT_FALSE(r->backgroundSkin()) << "the line renderer's own defaults were not registered over it";
}
