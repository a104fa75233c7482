#pragma once

#include <memory>

#include "platform/ui/style/FallbackTheme.hpp"

namespace editor::text::theme {

// The default look of the editor control: its background, light or dark as the theme is, read
// from the theme's dark mode each time a control is styled. Registered once per theme as the
// control's style without variant, and only where the theme has none, so a theme that styles the
// editor itself keeps its own. A list view of the editor's child variant is styled as the theme's
// plain list view (the editor's own list view does not carry that variant: it takes its
// backgrounds from the editor). The line renderers have their own defaults.
class TextEditorStyles {
public:
    // Without a theme, the kit's fallback theme: the last word of every lookup, so that an
    // installed product theme still wins with an editor style of its own.
    static void initialize(std::shared_ptr<platform::ui::FallbackTheme> theme = nullptr);
};

}  // namespace editor::text::theme
