/*
 * Keeps a table of text lines, answers position queries from it and aligns the lines horizontally.
 * A derived layout fills `lines_` from top to bottom and then calls `finishLines` with the result
 * of `paragraphAligns`, which sets each line's `x` and the text's size. Lookup by character needs
 * the lines sorted by `begin`. `linesKeptByEllipsis` uses no table, only the bottoms and widths
 * its caller measured.
 */
#include "platform/text/LineTableLayout.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace platform::text {

namespace {
const char* const kOutOfBounds = "The supplied index is out of bounds.";
}

int LineTableLayout::lineOffset(int line) const {
    if (line < 0 || line >= numLines()) throw std::out_of_range(kOutOfBounds);
    return lines_[line].begin;
}

int LineTableLayout::lineLength(int line) const {
    if (line < 0 || line >= numLines()) throw std::out_of_range(kOutOfBounds);
    return lines_[line].end - lines_[line].begin;
}

TextLineMetrics LineTableLayout::lineMetrics(int line) const {
    if (line < 0 || line >= numLines()) throw std::out_of_range(kOutOfBounds);
    const Line& l = lines_[line];
    return {l.x, l.width, l.height, l.ascent, l.descent, l.leading};
}

double LineTableLayout::lineTop(int line) const {
    if (line < 0 || line >= numLines()) throw std::out_of_range(kOutOfBounds);
    return lines_[line].top;
}

int LineTableLayout::lineOfIndex(int index) const {
    auto it = std::upper_bound(lines_.begin(), lines_.end(), index, [](int i, const Line& l) { return i < l.begin; });
    return std::max(0, static_cast<int>(it - lines_.begin()) - 1);
}

int LineTableLayout::lineIndexOfChar(int index) const {
    if (index < 0 || index >= length_) return -1;
    return lineOfIndex(index);
}

int LineTableLayout::lineIndexAtY(double y) const {
    for (int i = 0; i < numLines(); ++i) {
        const Line& l = lines_[i];
        // The leading below a line belongs to that line, so a point in the gap hits the line above
        // it.
        if (y >= l.top && y < l.top + l.height + l.leading) return i;
    }
    return -1;
}

int LineTableLayout::clampLine(double y) const {
    if (lines_.empty()) return 0;
    if (y < lines_.front().top) return 0;
    const int i = lineIndexAtY(y);
    return i < 0 ? numLines() - 1 : i;
}

void LineTableLayout::finishLines(const TextLayoutInput& input, const std::vector<TextFormatAlign>& aligns) {
    const double leftMargin = input.defaultFormat.leftMargin.value_or(0);
    const double rightMargin = input.defaultFormat.rightMargin.value_or(0);
    double widest = 0;
    for (const Line& l : lines_) widest = std::max(widest, l.naturalX + l.width);
    // Without a set width the widest line is the box, so shorter lines are centred or
    // right-aligned against it.
    const double available = input.width ? std::max(0.0, *input.width - leftMargin - rightMargin) : widest;
    textWidth_ = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        Line& l = lines_[i];
        double factor = 0;
        if (aligns[i] == TextFormatAlign::Center) factor = 0.5;
        else if (aligns[i] == TextFormatAlign::Right) factor = 1;
        // A line wider than the box gets no slack, so it starts at the left margin and overflows
        // to the right.
        const double slack = std::max(0.0, available - (l.naturalX + l.width));
        // The floor keeps the shift whole: a slack of 15, centred, moves the line by 7.
        l.x = leftMargin + l.naturalX + std::floor(slack * factor);
        textWidth_ = std::max(textWidth_, l.naturalX + l.width);
    }
    textHeight_ = lines_.empty() ? 0 : lines_.back().top + lines_.back().height;
}

std::size_t linesKeptByEllipsis(const std::vector<LineBottomAndWidth>& lines, std::optional<double> available,
                                std::optional<double> maxHeight) {
    // Half a pixel of slack: measures come in Pango units and whole pixels.
    constexpr double kSlack = 0.5;
    std::size_t kept = lines.size();
    if (maxHeight) {
        // With bottoms 14, 28 and 42, a height of 30 keeps two lines, and a height of 5 still
        // keeps one.
        kept = 0;
        while (kept < lines.size() && lines[kept].bottom <= *maxHeight + kSlack) ++kept;
        kept = std::max<std::size_t>(kept, 1);
    }
    if (available)
        for (std::size_t i = 0; i < kept; ++i)
            if (lines[i].width > *available + kSlack) return i + 1;
    // An empty table with a height limit has `kept` raised to 1 above; this brings it back to 0.
    return std::min(kept, lines.size());
}

std::vector<TextFormatAlign> paragraphAligns(const TextLayoutInput& input, const std::vector<int>& lineBegins) {
    std::vector<TextFormatAlign> out;
    out.reserve(lineBegins.size());
    const TextFormatAlign fallback = input.defaultFormat.align.value_or(TextFormatAlign::Left);
    TextFormatAlign current = fallback;
    std::size_t run = 0;
    for (int begin : lineBegins) {
        const bool paragraphStart = begin == 0 || (begin <= static_cast<int>(input.text.size()) && input.text[begin - 1] == '\n');
        if (paragraphStart) {
            // `run` only moves forward, so both the line begins and the runs must be in ascending
            // order. Wrapped lines skip this block and keep their paragraph's alignment.
            current = fallback;
            while (run < input.runs.size() && input.runs[run].end <= begin) ++run;
            if (run < input.runs.size() && input.runs[run].begin <= begin)
                current = input.runs[run].format.align.value_or(fallback);
        }
        out.push_back(current);
    }
    return out;
}

}  // namespace platform::text
