/*
 * Chooses the style function for a control and keeps the installed and fallback themes that supply
 * it. Both themes live in one ThemeState per UiContext, created on first use. applyStyles has
 * resolve pick a function by class and variant, then runs it on the control; replacing the theme
 * or a registered function requests a restyle.
 */
#include "platform/ui/style/Theme.hpp"

#include "platform/ui/core/UiContext.hpp"
#include "platform/ui/style/FallbackTheme.hpp"

namespace platform::ui {

struct ThemeState {
    ThemePtr theme;
    std::shared_ptr<FallbackTheme> fallback;
};

namespace {

ThemeState& installed() {
    auto& slot = UiContext::current().themes();
    if (!slot) slot = std::make_shared<ThemeState>();
    return *slot;
}

}  // namespace

StyleFunction ClassVariantStyleProvider::getStyleFunction(StyleContext context,
                                                          const std::optional<std::string>& variant) const {
    auto it = functions_.find({context, variant});
    return it == functions_.end() ? StyleFunction{} : it->second;
}

void ClassVariantStyleProvider::setStyleFunction(StyleContext context, const std::optional<std::string>& variant,
                                                 StyleFunction fn) {
    // std::function values can't be compared, so registering the same function again, or removing
    // a pair that was never there, still restyles and dispatches CHANGE.
    if (fn) functions_[{context, variant}] = std::move(fn);
    else functions_.erase({context, variant});
    UIControl::restyleAll(context);
    dispatchEvent(runtime::Event::CHANGE);
}

void Theme::setTheme(ThemePtr theme, bool disposeOldTheme) {
    auto& i = installed();
    if (theme == i.theme) return;
    // The new theme is in place before the old one is disposed, so a dispose() that asks for
    // Theme::theme() gets the new one.
    auto old = std::move(i.theme);
    i.theme = std::move(theme);
    if (old && disposeOldTheme) old->dispose();
    UIControl::restyleAll();
}

ThemePtr Theme::theme() { return installed().theme; }

std::shared_ptr<FallbackTheme> Theme::fallbackTheme() {
    auto& i = installed();
    // The slot is filled only after the constructor returns, so style registration must not call
    // fallbackTheme(): it would start building another.
    if (!i.fallback) i.fallback = std::make_shared<FallbackTheme>();
    return i.fallback;
}

StyleFunction Theme::resolve(StyleContext context, const std::optional<std::string>& variant, const UIControl* control) {
    auto fallback = fallbackTheme();
    auto theme = installed().theme;
    StyleProviderPtr fromTheme, fromFallback;
    if (control) {
        if (theme) fromTheme = theme->getStyleProvider(*control);
        fromFallback = fallback->getStyleProvider(*control);
    } else {
        // getStyleProvider needs a control, so without one only a ClassVariantTheme can
        // contribute; another kind of theme is passed over.
        if (auto cv = std::dynamic_pointer_cast<ClassVariantTheme>(theme)) fromTheme = cv->styleProvider();
        fromFallback = fallback->styleProvider();
    }
    if (fromTheme == fromFallback) fromTheme = nullptr;
    auto get = [&](const StyleProviderPtr& p, const std::optional<std::string>& v) {
        return p ? p->getStyleFunction(context, v) : StyleFunction{};
    };
    StyleFunction fn;
    if (variant) {
        fn = get(fromTheme, variant);
        if (!fn) fn = get(fromFallback, variant);
    }
    if (!fn) fn = get(fromTheme, std::nullopt);
    if (!fn) fn = get(fromFallback, std::nullopt);
    return fn;
}

void Theme::applyStyles(UIControl& control) {
    auto context = control.styleContext();
    if (!context) return;
    if (auto fn = resolve(*context, control.variant(), &control)) fn(control);
}

void Theme::resetForTests() {
    // Neither dispose() nor a restyle runs here; the next fallbackTheme() call builds the
    // replacement.
    auto& i = installed();
    i.theme.reset();
    i.fallback.reset();
}

}  // namespace platform::ui
