#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform::text {

enum class TextFormatAlign { Left, Center, Right, Justify };

// "left", "center", "right", "justify"; an unknown name gives nothing.
std::optional<TextFormatAlign> textFormatAlignFromName(const std::string& name);
std::string textFormatAlignName(TextFormatAlign align);

// The character format of a text field. Every attribute may be unset: an unset attribute takes
// the value of the format underneath it (a range's format, then the field's default format, then
// the built-in defaults of `resolved`).
class TextFormat {
public:
    std::optional<std::string> font;
    std::optional<double> size;
    std::optional<std::uint32_t> color;  // 0xRRGGBB
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<TextFormatAlign> align;
    std::optional<double> leftMargin;
    std::optional<double> rightMargin;
    std::optional<double> indent;
    std::optional<double> leading;

    TextFormat() = default;
    TextFormat(std::optional<std::string> font, std::optional<double> size = {},
               std::optional<std::uint32_t> color = {}, std::optional<bool> bold = {},
               std::optional<bool> italic = {}, std::optional<bool> underline = {},
               std::optional<TextFormatAlign> align = {})
        : font(std::move(font)), size(size), color(color), bold(bold), italic(italic),
          underline(underline), align(align) {}

    // This format with every attribute that `over` sets replaced by `over`'s value.
    TextFormat mergedWith(const TextFormat& over) const;
    // Keeps only the attributes whose value equals `other`'s (both set and equal).
    TextFormat commonWith(const TextFormat& other) const;
    // Every attribute set: unset ones take the built-in defaults ("_sans", 12, black, plain,
    // left, no margins, indent or leading).
    TextFormat resolved() const;
    bool isEmpty() const;

    bool operator==(const TextFormat&) const = default;

    // The built-in defaults that `resolved` fills in.
    static const TextFormat& builtInDefaults();
    // The system font family for a format's font name: the device fonts "_sans", "_serif" and
    // "_typewriter" are the system's Sans, Serif and Monospace, "Arial" is Sans; any other name is
    // tried first and falls back to Sans where the system lacks it.
    static std::string systemFontFamily(const std::string& fontName);
};

}  // namespace platform::text
