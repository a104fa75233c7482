#pragma once

#include <memory>

#include "platform/ui/style/FallbackTheme.hpp"

namespace editor::text::theme {

// The default look of every line renderer: line and gutter backgrounds, the caret line's and the
// debugger line's backgrounds, selection and find highlights, breakpoint marks and the gutter's
// spacing, light or dark as the theme is. Registered once per theme as the style of the line
// renderer's class without variant, and only where the theme has none, so a theme that styles
// line renderers itself keeps its own. The colours are read from the theme's dark mode each time
// a renderer is styled.
class TextLineRendererStyles {
public:
    // Without a theme, the kit's fallback theme: the last word of every lookup, so that an
    // installed product theme still wins with a line-renderer style of its own.
    static void initialize(std::shared_ptr<platform::ui::FallbackTheme> theme = nullptr);
};

}  // namespace editor::text::theme
