#include "platform/text/TextFormat.hpp"

namespace platform::text {

std::optional<TextFormatAlign> textFormatAlignFromName(const std::string& name) {
    std::string lower;
    for (char c : name) lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    if (lower == "left") return TextFormatAlign::Left;
    if (lower == "center") return TextFormatAlign::Center;
    if (lower == "right") return TextFormatAlign::Right;
    if (lower == "justify") return TextFormatAlign::Justify;
    return std::nullopt;
}

std::string textFormatAlignName(TextFormatAlign align) {
    switch (align) {
        case TextFormatAlign::Center: return "center";
        case TextFormatAlign::Right: return "right";
        case TextFormatAlign::Justify: return "justify";
        case TextFormatAlign::Left: break;
    }
    return "left";
}

namespace {
template <class T>
void over(std::optional<T>& base, const std::optional<T>& top) {
    if (top) base = top;
}
template <class T>
void common(std::optional<T>& mine, const std::optional<T>& theirs) {
    if (mine != theirs) mine.reset();
}
}  // namespace

TextFormat TextFormat::mergedWith(const TextFormat& o) const {
    TextFormat r = *this;
    over(r.font, o.font);
    over(r.size, o.size);
    over(r.color, o.color);
    over(r.bold, o.bold);
    over(r.italic, o.italic);
    over(r.underline, o.underline);
    over(r.align, o.align);
    over(r.leftMargin, o.leftMargin);
    over(r.rightMargin, o.rightMargin);
    over(r.indent, o.indent);
    over(r.leading, o.leading);
    return r;
}

TextFormat TextFormat::commonWith(const TextFormat& o) const {
    TextFormat r = *this;
    common(r.font, o.font);
    common(r.size, o.size);
    common(r.color, o.color);
    common(r.bold, o.bold);
    common(r.italic, o.italic);
    common(r.underline, o.underline);
    common(r.align, o.align);
    common(r.leftMargin, o.leftMargin);
    common(r.rightMargin, o.rightMargin);
    common(r.indent, o.indent);
    common(r.leading, o.leading);
    return r;
}

const TextFormat& TextFormat::builtInDefaults() {
    static const TextFormat defaults = [] {
        TextFormat f("_sans", 12.0, 0x000000u, false, false, false, TextFormatAlign::Left);
        f.leftMargin = 0.0;
        f.rightMargin = 0.0;
        f.indent = 0.0;
        f.leading = 0.0;
        return f;
    }();
    return defaults;
}

TextFormat TextFormat::resolved() const { return builtInDefaults().mergedWith(*this); }

bool TextFormat::isEmpty() const { return *this == TextFormat(); }

std::string TextFormat::systemFontFamily(const std::string& name) {
    if (name.empty() || name == "_sans") return "Sans";
    if (name == "_serif") return "Serif";
    if (name == "_typewriter") return "Monospace";
    // The screens' Arial is their sans-serif face; the system's own Sans keeps one look across
    // machines instead of whichever metric clone fontconfig happens to find.
    if (name == "Arial") return "Sans";
    // A family list: Pango takes the first family the system has. The name is passed as data
    // (never parsed as markup), but a comma would split it into two families, so it is cut there.
    const auto comma = name.find(',');
    return (comma == std::string::npos ? name : name.substr(0, comma)) + ",Sans";
}

}  // namespace platform::text
