/*
 * Gives line renderers their default skins and gutter spacing through one style function stored in
 * a theme's style provider. The initialize method picks the theme and registers the function;
 * style then runs for each renderer being styled and chooses its colours at that moment. A skin is
 * set only where the renderer has none, while the spacing is set on every run. Backgrounds and
 * marks are handed over as finished skins, the highlights of selections and search results as
 * factories.
 */
#include "editor/text/theme/TextLineRendererStyles.hpp"

#include <cstdint>
#include <optional>

#include "editor/text/lines/TextLineRenderer.hpp"
#include "platform/ui/skins/Skins.hpp"

namespace editor::text::theme {

namespace ui = platform::ui;
using lines::SkinFactory;
using lines::TextLineRenderer;

namespace {

std::shared_ptr<ui::RectangleSkin> rectangle(std::uint32_t color, double alpha = 1,
                                             std::optional<ui::LineStyle> border = std::nullopt) {
    return std::make_shared<ui::RectangleSkin>(ui::FillStyle::solidColor(color, alpha), std::move(border));
}

std::shared_ptr<ui::RectangleSkin> rectangleOfHeight(std::uint32_t color, double height) {
    auto s = rectangle(color);
    s->setHeight(height);
    return s;
}

std::shared_ptr<ui::CircleSkin> circle(std::uint32_t color) {
    auto s = std::make_shared<ui::CircleSkin>(ui::FillStyle::solidColor(color));
    s->setSize(10, 10);
    return s;
}

// A factory whose every call makes a new highlight.
lines::SkinFactoryPtr factory(SkinFactory make) { return std::make_shared<const SkinFactory>(std::move(make)); }

void style(const std::weak_ptr<ui::FallbackTheme>& theme, TextLineRenderer& r) {
    auto t = theme.lock();
    // The theme is held weakly, so it may be gone by now; the lock then gives null and the light
    // colours are used.
    const bool dark = t && t->darkMode();
    // These three have no check for an earlier value: styling a renderer again overwrites any
    // spacing it was given before.
    r.setGutterPaddingLeft(6);
    r.setGutterPaddingRight(8);
    r.setGutterGap(2);
    if (!r.backgroundSkin()) r.setBackgroundSkin(rectangleOfHeight(dark ? 0x1E1E1E : 0xFFFFFE, 16));
    if (!r.focusedBackgroundSkin()) r.setFocusedBackgroundSkin(rectangle(dark ? 0x2E2E2E : 0xEDFBFB));
    if (!r.debuggerStoppedBackgroundSkin()) r.setDebuggerStoppedBackgroundSkin(rectangle(dark ? 0x4E4E2E : 0xFFFFCC));
    const std::uint32_t selection = dark ? 0x4E4E6E : 0xCFE1F7;
    // The factories capture the colour by value because they can run after this function has
    // returned. Focused and unfocused selections share it and differ only in opacity, 0.85 against
    // 0.75.
    if (!r.selectedTextBackgroundSkinFactory())
        r.setSelectedTextBackgroundSkinFactory(factory([selection] { return rectangle(selection, 0.85); }));
    if (!r.selectedTextUnfocusedBackgroundSkinFactory())
        r.setSelectedTextUnfocusedBackgroundSkinFactory(factory([selection] { return rectangle(selection, 0.75); }));
    if (!r.gutterBackgroundSkin()) r.setGutterBackgroundSkin(rectangleOfHeight(dark ? 0x1E1E1E : 0xFFFFFE, 16));
    // Search results look the same in light and dark mode, so this factory captures nothing.
    if (!r.searchResultBackgroundSkinFactory())
        r.setSearchResultBackgroundSkinFactory(
            factory([] { return rectangle(0xF9E9B2, 0.75, ui::LineStyle::solidColor(1, 0xF9E9B2, 0.95)); }));
    if (!r.breakpointSkin()) r.setBreakpointSkin(circle(0xE51400));
    if (!r.unverifiedBreakpointSkin()) r.setUnverifiedBreakpointSkin(circle(0x848484));
}

}  // namespace

void TextLineRendererStyles::initialize(std::shared_ptr<ui::FallbackTheme> theme) {
    if (!theme) theme = ui::Theme::fallbackTheme();
    if (!theme) return;
    const auto& provider = theme->styleProvider();
    // A second call for the same theme ends here, because it finds the function set by the first.
    if (provider->getStyleFunction<TextLineRenderer>()) return;
    // The theme owns its provider, which owns this function: a weak reference keeps them apart.
    std::weak_ptr<ui::FallbackTheme> weak = theme;
    provider->setStyleFunction<TextLineRenderer>(std::nullopt,
                                                 std::function<void(TextLineRenderer&)>([weak](TextLineRenderer& r) { style(weak, r); }));
}

}  // namespace editor::text::theme
