/*
 * Lays text out on a fixed grid: the constructor splits the input into paragraphs, wraps them into
 * a table of lines, cuts that table where an ellipsis is wanted and only then has the base class
 * finish the lines. The queries and the drawing read the finished table and turn a column into a
 * position by multiplying it by the advance. A line's begin and end span all the text it owns,
 * while visibleEnd stops before a line break or cut-off text.
 */
#include "platform/text/FixedAdvanceTextLayoutEngine.hpp"

#include <algorithm>
#include <cmath>

#include "platform/text/LineTableLayout.hpp"

namespace platform::text {

namespace {

class FixedAdvanceTextLayout : public LineTableLayout {
public:
    FixedAdvanceTextLayout(const TextLayoutInput& input, double advance, double ascent, double descent)
        : input_(input), advance_(advance) {
        length_ = static_cast<int>(input.text.size());
        const std::u32string& s = input.text;
        const double leading = input.defaultFormat.leading.value_or(0);
        const double indent = input.defaultFormat.indent.value_or(0);
        const bool wrap = input.wordWrap && input.width;
        const bool cut = input.ellipsize && input.width.has_value();
        const double available = wrap ? *input.width - input.defaultFormat.leftMargin.value_or(0) -
                                            input.defaultFormat.rightMargin.value_or(0)
                                      : 0;
        // Each new line is stacked on the previous one, so lines must be added from top to bottom.
        // Its width counts the blanks before visibleEnd.
        auto addLine = [&](int begin, int visibleEnd, int end, bool firstOfParagraph) {
            Line l;
            l.begin = begin;
            l.visibleEnd = visibleEnd;
            l.end = end;
            l.ascent = ascent;
            l.descent = descent;
            l.height = ascent + descent;
            l.leading = leading;
            l.top = lines_.empty() ? 0 : lines_.back().top + lines_.back().height + lines_.back().leading;
            l.naturalX = firstOfParagraph ? indent : 0;
            l.width = (visibleEnd - begin) * advance_;
            lines_.push_back(l);
        };
        int p = 0;
        for (;;) {
            int q = p;
            while (q < length_ && s[q] != '\n') ++q;
            // Paragraph [p, q); q is its line break or the end of the text.
            int lineStart = p;
            bool first = true;
            if (wrap) {
                double x = indent;
                for (int k = p; k < q; ++k) {
                    // Only a non-blank can overflow, so blanks hang past the edge. The k >
                    // lineStart test keeps at least one character on every line, even when the
                    // width is below one advance.
                    if (s[k] != ' ' && k > lineStart && x + advance_ > available) {
                        int breakAt = k;
                        bool atSpace = false;
                        // Looks back for the last blank and breaks after it, leaving the blank on
                        // the upper line. With an advance of 10 and 50 available, "abc defg"
                        // overflows at 'e' (50 + 10 > 50) and breaks at index 4; without a blank
                        // the word is cut at k.
                        for (int b = k - 1; b > lineStart; --b)
                            if (s[b] == ' ') {
                                breakAt = b + 1;
                                atSpace = true;
                                break;
                            }
                        // A text that may end in an ellipsis keeps a word too long for its line
                        // whole, to be cut at its end below.
                        if (!atSpace && cut) {
                            x += advance_;
                            continue;
                        }
                        addLine(lineStart, breakAt, breakAt, first);
                        first = false;
                        lineStart = breakAt;
                        // The characters from the break up to k have moved down to the new line,
                        // so their width is already used there: one advance for the 'd' of "abc
                        // defg".
                        x = (k - breakAt) * advance_;
                    }
                    x += advance_;
                }
            }
            // The line owns its line break but does not show it. An empty text, or one that ends
            // in a line break, still gets an empty last line, so the table holds at least one
            // line.
            addLine(lineStart, q, q < length_ ? q + 1 : q, first);
            if (q >= length_) break;
            p = q + 1;
        }
        // Has to come before finishLines, which needs the final set of lines and their final
        // widths.
        if (cut) limitToFit(input);
        std::vector<int> begins;
        for (const Line& l : lines_) begins.push_back(l.begin);
        finishLines(input, paragraphAligns(input, begins));
    }

    // As the real engine does: each line is cut at the width (without wrap), the lines below
    // the height or after a word too long for its line are left out, and a cut line ends with
    // the ellipsis, which takes one advance.
    void limitToFit(const TextLayoutInput& input) {
        if (lines_.empty()) return;
        const double available = std::max(0.0, *input.width - input.defaultFormat.leftMargin.value_or(0) -
                                                   input.defaultFormat.rightMargin.value_or(0));
        // A line's width without the blanks it ends in: a blank at a break never overflows.
        std::vector<LineBottomAndWidth> sizes;
        for (const Line& l : lines_) {
            int end = l.visibleEnd;
            while (end > l.begin && input_.text[end - 1] == ' ') --end;
            sizes.push_back({l.top + l.height, l.naturalX + (end - l.begin) * advance_});
        }
        // At least one line must be kept, because sizes[kept - 1] is read below.
        const std::size_t kept = linesKeptByEllipsis(
            sizes, input.wordWrap ? std::optional<double>(available) : std::nullopt, input.maxHeight);
        auto endWithEllipsis = [&](Line& l, int paragraphEnd) {
            // One advance is set aside for the ellipsis: with 55 available, no indent and an
            // advance of 10, five columns fit, so four characters stay. Blanks before the ellipsis
            // are then dropped.
            const int room = std::max(0, static_cast<int>(std::floor((available - l.naturalX) / advance_)) - 1);
            int visible = std::min(paragraphEnd - l.begin, room);
            while (visible > 0 && input_.text[l.begin + visible - 1] == ' ') --visible;
            l.visibleEnd = l.begin + visible;
            l.width = (visible + 1) * advance_;
            ellipsisAfter_.push_back(l.visibleEnd);
            ellipsized_ = true;
        };
        auto paragraphEndFrom = [&](int i) {
            while (i < length_ && input_.text[i] != '\n') ++i;
            return i;
        };
        if (!input.wordWrap)
            for (std::size_t i = 0; i < kept; ++i)
                if (sizes[i].width > available + 0.5) endWithEllipsis(lines_[i], lines_[i].visibleEnd);
        const bool overlong = input.wordWrap && sizes[kept - 1].width > available + 0.5;
        if (kept == lines_.size() && !overlong) return;
        lines_.resize(kept);
        Line& last = lines_.back();
        // The last kept line takes over the indices of all dropped text, so each index still
        // belongs to a line.
        last.end = length_;
        // The cut starts from the paragraph's end, not the line's, so text that had wrapped down
        // can fill the space left. With 60 available, "abc defg" wraps after "abc " but ends as
        // "abc d" plus the ellipsis. A line already cut above is not cut twice.
        if (std::find(ellipsisAfter_.begin(), ellipsisAfter_.end(), last.visibleEnd) == ellipsisAfter_.end())
            endWithEllipsis(last, paragraphEndFrom(last.begin));
    }

    std::optional<TextRect> charBoundaries(int index) const override {
        if (index < 0 || index >= length_) return std::nullopt;
        const Line& l = lines_[lineOfIndex(index)];
        // Line breaks and text hidden behind an ellipsis belong to the line but have no width.
        const double w = index < l.visibleEnd ? advance_ : 0;
        return TextRect{l.x + (index - l.begin) * advance_, l.top, w, l.height};
    }

    int charIndexAtPoint(double x, double y) const override {
        const int li = lineIndexAtY(y);
        if (li < 0) return -1;
        const Line& l = lines_[li];
        if (x < l.x) return -1;
        const int col = static_cast<int>(std::floor((x - l.x) / advance_));
        // The ellipsis and the space right of the text hit no character.
        return col < l.visibleEnd - l.begin ? l.begin + col : -1;
    }

    int insertionIndexAtPoint(double x, double y) const override {
        const Line& l = lines_[clampLine(y)];
        // Rounds to the nearest gap, where charIndexAtPoint rounds down to a cell: with an advance
        // of 10, x = 16 lies in character 1 but gives insertion index 2.
        const int col = static_cast<int>(std::lround((x - l.x) / advance_));
        return l.begin + std::clamp(col, 0, l.visibleEnd - l.begin);
    }

    TextRect caretRect(int index) const override {
        index = std::clamp(index, 0, length_);
        const Line& l = lines_[lineOfIndex(index)];
        // A caret inside hidden text stands at the line's visible end.
        return {l.x + (std::min(index, l.visibleEnd) - l.begin) * advance_, l.top, 0, l.height};
    }

    std::vector<TextRect> rangeRects(int begin, int end) const override {
        std::vector<TextRect> out;
        for (const Line& l : lines_) {
            const int b = std::max(begin, l.begin);
            const int e = std::min(end, l.visibleEnd);
            // Gives at most one rectangle per line; a range of only line breaks or hidden text
            // gives none.
            if (b < e) out.push_back({l.x + (b - l.begin) * advance_, l.top, (e - b) * advance_, l.height});
        }
        return out;
    }

    void draw(cairo_t* cr, double ox, double oy) const override {
        std::size_t run = 0;
        for (const Line& l : lines_) {
            for (int i = l.begin; i < l.visibleEnd; ++i) {
                while (run < input_.runs.size() && input_.runs[run].end <= i) ++run;
                const TextFormat& f = run < input_.runs.size() ? input_.runs[run].format : input_.defaultFormat;
                const std::uint32_t c = f.color.value_or(0);
                cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
                const double x = ox + l.x + (i - l.begin) * advance_;
                if (input_.text[i] != ' ') {
                    cairo_rectangle(cr, x + 1, oy + l.top + 2, advance_ - 2, l.ascent - 2);
                    cairo_fill(cr);
                }
                if (f.underline.value_or(false)) {
                    cairo_rectangle(cr, x, oy + l.top + l.ascent + 1, advance_, 1);
                    cairo_fill(cr);
                }
            }
            // The ellipsis: three dots on the baseline.
            if (std::find(ellipsisAfter_.begin(), ellipsisAfter_.end(), l.visibleEnd) != ellipsisAfter_.end() &&
                l.width > (l.visibleEnd - l.begin) * advance_) {
                const double x = ox + l.x + (l.visibleEnd - l.begin) * advance_;
                for (int dot = 0; dot < 3; ++dot) cairo_rectangle(cr, x + 1 + dot * 3, oy + l.top + l.ascent - 2, 2, 2);
                cairo_fill(cr);
            }
        }
    }

private:
    TextLayoutInput input_;
    double advance_;
    // The visible ends of the lines cut short.
    std::vector<int> ellipsisAfter_;
};

}  // namespace

std::unique_ptr<TextLayout> FixedAdvanceTextLayoutEngine::layout(const TextLayoutInput& input) const {
    return std::make_unique<FixedAdvanceTextLayout>(input, advance_, ascent_, descent_);
}

}  // namespace platform::text
