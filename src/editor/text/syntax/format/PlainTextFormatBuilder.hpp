#pragma once

#include <cstdint>
#include <memory>

#include "editor/text/syntax/format/SyntaxColorSettings.hpp"
#include "editor/text/syntax/format/SyntaxFontSettings.hpp"
#include "editor/text/syntax/format/TextStyles.hpp"

namespace editor::text::syntax::format {

// Builds the text styles of the plain line parser: one format, for its one context, in the font
// settings and the foreground colour. Keeps the settings objects it is given (or makes the
// defaults the first time it builds) and copies nothing.
class PlainTextFormatBuilder {
public:
    // The plain parser's one context.
    static constexpr int TEXT_CONTEXT = 0;

    // Absent settings are made afresh with their defaults at the next build.
    PlainTextFormatBuilder& setColorSettings(std::shared_ptr<SyntaxColorSettings> settings);
    PlainTextFormatBuilder& setFontSettings(std::shared_ptr<SyntaxFontSettings> settings);
    const std::shared_ptr<SyntaxColorSettings>& colorSettings() const { return colorSettings_; }
    const std::shared_ptr<SyntaxFontSettings>& fontSettings() const { return fontSettings_; }

    // A new map holding the format of the plain parser's context.
    std::shared_ptr<TextStyles> build();
    // A new format in the font settings with the given colour (0xRRGGBB); the font settings must
    // be present, which build() sees to.
    platform::text::TextFormat getTextFormat(std::uint32_t color) const;

private:
    std::shared_ptr<SyntaxColorSettings> colorSettings_;
    std::shared_ptr<SyntaxFontSettings> fontSettings_;
};

}  // namespace editor::text::syntax::format
