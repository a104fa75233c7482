#pragma once

namespace platform::ui {

class FallbackTheme;

// The fallback theme's style functions, one registration per kit class (and per variant the kit
// gives its own parts). Each control's default look lives beside the others here, so that the
// whole default theme reads as one piece.
namespace fallback_styles {
void registerAll(FallbackTheme& theme);
}

}  // namespace platform::ui
