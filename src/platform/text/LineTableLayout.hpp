#pragma once

#include <vector>

#include "platform/text/TextLayout.hpp"

namespace platform::text {

// The part of a layout that both engines share: a table of lines with their character ranges and
// measures, the queries that need only that table, and paragraph alignment.
class LineTableLayout : public TextLayout {
public:
    int length() const override { return length_; }
    int numLines() const override { return static_cast<int>(lines_.size()); }
    double textWidth() const override { return textWidth_; }
    double textHeight() const override { return textHeight_; }
    bool ellipsized() const override { return ellipsized_; }
    int lineOffset(int line) const override;
    int lineLength(int line) const override;
    TextLineMetrics lineMetrics(int line) const override;
    double lineTop(int line) const override;
    int lineIndexOfChar(int index) const override;
    int lineIndexAtY(double y) const override;

protected:
    struct Line {
        int begin = 0;  // first character
        int end = 0;    // after the last character, its line break included
        int visibleEnd = 0;  // `end` without the line break
        double top = 0;
        double height = 0;  // ascent + descent
        double ascent = 0;
        double descent = 0;
        double leading = 0;
        double naturalX = 0;  // left edge before alignment, relative to the left margin
        double width = 0;
        double x = 0;  // left edge after margins and alignment
    };

    // Fills `x` of every line and the text's width and height. `lineAligns` gives each line's
    // paragraph alignment.
    void finishLines(const TextLayoutInput& input, const std::vector<TextFormatAlign>& lineAligns);
    // The line that holds index (the last line for the end of the text).
    int lineOfIndex(int index) const;
    int clampLine(double y) const;

    int length_ = 0;
    std::vector<Line> lines_;
    double textWidth_ = 0;
    double textHeight_ = 0;
    bool ellipsized_ = false;
};

// The ellipsis that ends a text cut short.
inline constexpr char32_t ELLIPSIS = 0x2026;

// How many lines of a layout an ellipsis leaves (all of them when nothing needs cutting): the
// lines that fit `maxHeight` (at least one), and no line after the first that is wider than
// `available` (a word too long for its line, which is then cut at its end).
struct LineBottomAndWidth {
    double bottom;
    double width;
};
std::size_t linesKeptByEllipsis(const std::vector<LineBottomAndWidth>& lines, std::optional<double> available,
                                std::optional<double> maxHeight);

// The alignment of the paragraph that each line belongs to, taken from the paragraph's first
// character.
std::vector<TextFormatAlign> paragraphAligns(const TextLayoutInput& input, const std::vector<int>& lineBegins);

}  // namespace platform::text
