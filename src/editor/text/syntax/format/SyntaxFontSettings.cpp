/*
 * Fills in an omitted font family or size and builds the tab stops.
 */
#include "editor/text/syntax/format/SyntaxFontSettings.hpp"

namespace editor::text::syntax::format {

SyntaxFontSettings::SyntaxFontSettings(std::optional<std::string> family, std::optional<int> size)
    : fontFamily(family.value_or(DEFAULT_FONT_FAMILY)), fontSize(size.value_or(DEFAULT_FONT_SIZE)) {
    // 3200 / 32 = 100 stops, so the loop never reallocates.
    tabStops.reserve(100);
    for (int stop = 32; stop <= 3200; stop += 32) tabStops.push_back(stop);
}

}  // namespace editor::text::syntax::format
