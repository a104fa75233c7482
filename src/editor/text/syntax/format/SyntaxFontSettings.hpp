#pragma once

#include <optional>
#include <string>
#include <vector>

namespace editor::text::syntax::format {

// The font an owner builds an editor's text styles in.
class SyntaxFontSettings {
public:
    static constexpr const char* DEFAULT_FONT_FAMILY = "_typewriter";
    static constexpr int DEFAULT_FONT_SIZE = 14;

    // An absent family is the monospace device font, an absent size 14.
    explicit SyntaxFontSettings(std::optional<std::string> fontFamily = std::nullopt,
                                std::optional<int> fontSize = std::nullopt);

    std::string fontFamily;
    int fontSize;
    // Every multiple of 32 from 32 to 3200. The line renderer expands tabs into spaces itself, so
    // no tab ever reaches a text field and these stops are kept for owners that lay text out
    // elsewhere; the platform's text formats carry no tab stops.
    std::vector<int> tabStops;
};

}  // namespace editor::text::syntax::format
