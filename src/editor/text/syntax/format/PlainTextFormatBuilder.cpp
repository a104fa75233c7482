/*
 * Turns colour and font settings into a style map with a single entry. The setters return the
 * builder so calls can be chained, and build() fills in missing settings before getTextFormat
 * reads them.
 */
#include "editor/text/syntax/format/PlainTextFormatBuilder.hpp"

#include <stdexcept>

namespace editor::text::syntax::format {

PlainTextFormatBuilder& PlainTextFormatBuilder::setColorSettings(std::shared_ptr<SyntaxColorSettings> settings) {
    colorSettings_ = std::move(settings);
    return *this;
}

PlainTextFormatBuilder& PlainTextFormatBuilder::setFontSettings(std::shared_ptr<SyntaxFontSettings> settings) {
    fontSettings_ = std::move(settings);
    return *this;
}

std::shared_ptr<TextStyles> PlainTextFormatBuilder::build() {
    // The defaults are stored in the builder, so later builds and the getters share the same
    // objects.
    if (!colorSettings_) colorSettings_ = std::make_shared<SyntaxColorSettings>();
    if (!fontSettings_) fontSettings_ = std::make_shared<SyntaxFontSettings>();
    auto styles = std::make_shared<TextStyles>();
    (*styles)[TEXT_CONTEXT] = getTextFormat(colorSettings_->foregroundColor);
    return styles;
}

platform::text::TextFormat PlainTextFormatBuilder::getTextFormat(std::uint32_t color) const {
    // Reached when this is called directly before any font settings were given or built.
    if (!fontSettings_) throw std::logic_error("A text format needs font settings; build() makes the default ones");
    return platform::text::TextFormat(fontSettings_->fontFamily, static_cast<double>(fontSettings_->fontSize), color);
}

}  // namespace editor::text::syntax::format
