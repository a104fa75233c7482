#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <cairo.h>

#include "platform/text/FormattedText.hpp"
#include "platform/text/TextFormat.hpp"

namespace platform::text {

struct TextRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const TextRect&) const = default;
};

// One line's measures: x of its left edge, width of its text, height = ascent + descent (the
// leading below it is counted apart).
struct TextLineMetrics {
    double x = 0;
    double width = 0;
    double height = 0;
    double ascent = 0;
    double descent = 0;
    double leading = 0;
};

// What to lay out. Every index counts code points.
struct TextLayoutInput {
    // The characters shown (a password field passes its mask characters).
    std::u32string text;
    // Resolved formats covering `text`; ignored for an empty text.
    std::vector<FormatRun> runs;
    // Resolved format of an empty text and of the paragraph settings (margins, indent, leading).
    TextFormat defaultFormat;
    // Width of the text area; lines are aligned in it and, with `wordWrap`, wrapped to it less
    // the margins. Absent: as wide as the longest line (an auto-sized field without wrapping).
    std::optional<double> width;
    bool wordWrap = false;
    // With a width: a text that does not fit ends with an ellipsis ("…") where it is cut,
    // instead of running past the width or, with `maxHeight`, below it. Words are then never
    // broken across lines: a word wider than its line is the last thing shown, cut. Without word
    // wrap each paragraph is cut on its own line.
    bool ellipsize = false;
    std::optional<double> maxHeight;

    bool operator==(const TextLayoutInput&) const = default;
};

// A laid-out text. Coordinates are relative to the top-left of the text area. Every text has at
// least one line (an empty text has one empty line in its default format).
class TextLayout {
public:
    virtual ~TextLayout() = default;

    virtual int length() const = 0;
    virtual int numLines() const = 0;
    // Width of the longest line and height of all lines (with the leading between them).
    virtual double textWidth() const = 0;
    virtual double textHeight() const = 0;
    // Whether part of the text is left out behind an ellipsis.
    virtual bool ellipsized() const = 0;

    // The first character of each line, and its length including its line break.
    virtual int lineOffset(int line) const = 0;
    virtual int lineLength(int line) const = 0;
    virtual TextLineMetrics lineMetrics(int line) const = 0;
    // Top of the line (its leading lies below its height).
    virtual double lineTop(int line) const = 0;

    // -1 / nothing outside the text.
    virtual int lineIndexOfChar(int index) const = 0;
    virtual std::optional<TextRect> charBoundaries(int index) const = 0;
    virtual int charIndexAtPoint(double x, double y) const = 0;
    // The line at a height; -1 above the first or below the last line.
    virtual int lineIndexAtY(double y) const = 0;
    // The caret position (0 … length) nearest to a point; points above, below or beside the
    // text map to the nearest line and its ends.
    virtual int insertionIndexAtPoint(double x, double y) const = 0;
    // The caret before character `index` (0 … length): x, the line's top and height, width 0.
    virtual TextRect caretRect(int index) const = 0;
    // Rectangles covering [begin, end), one per line it touches.
    virtual std::vector<TextRect> rangeRects(int begin, int end) const = 0;

    // Draws the text with its top-left at (x, y) of `cr`.
    virtual void draw(cairo_t* cr, double x, double y) const = 0;
};

class TextLayoutEngine {
public:
    virtual ~TextLayoutEngine() = default;
    virtual std::unique_ptr<TextLayout> layout(const TextLayoutInput& input) const = 0;
};

}  // namespace platform::text
