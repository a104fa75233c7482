/*
 * Lays out formatted text with Pango and answers measuring, hit-testing and drawing queries from
 * the result. The engine builds a layout directly for wrapping or long text; for short unwrapped
 * text it first looks for a live layout made from equal input and hands out a forwarding wrapper
 * around it. A layout is built in a fixed order: text, attributes, width and ellipsis, then the
 * line table that the queries read. Character indices become UTF-8 byte offsets for Pango and are
 * turned back on return, and a shift per line leads from Pango's horizontal coordinates to the
 * field's.
 */
#include "platform/text/PangoTextLayoutEngine.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <unordered_map>

#include <pango/pangocairo.h>

#include "platform/runtime/Utf8.hpp"
#include "platform/text/LineTableLayout.hpp"

namespace platform::text {

namespace {

double fromPango(int v) { return static_cast<double>(v) / PANGO_SCALE; }
// Rounds to the nearest Pango unit; with 1024 units to a pixel, 1.5 becomes 1536.
int toPango(double v) { return static_cast<int>(std::lround(v * PANGO_SCALE)); }

// The caller owns the result and must free it. The defaults used here for missing attributes have
// to stay equal to those in `sameFace`, or a run could lose its own font.
PangoFontDescription* fontDescription(const TextFormat& f) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, TextFormat::systemFontFamily(f.font.value_or("_sans")).c_str());
    const double size = f.size.value_or(12);
    // An absolute size is in device units, not points, so no screen resolution enters into it. NaN
    // and infinity become 12 before the clamp, because a NaN compares false with both bounds and
    // would pass through.
    pango_font_description_set_absolute_size(d,
                                             (std::isfinite(size) ? std::clamp(size, 1.0, 512.0) : 12.0) * PANGO_SCALE);
    pango_font_description_set_weight(d, f.bold.value_or(false) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d, f.italic.value_or(false) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return d;
}

// Whether two formats give the same Pango font description (what `fontDescription` reads).
bool sameFace(const TextFormat& a, const TextFormat& b) {
    return a.font.value_or("_sans") == b.font.value_or("_sans") && a.size.value_or(12) == b.size.value_or(12) &&
           a.bold.value_or(false) == b.bold.value_or(false) && a.italic.value_or(false) == b.italic.value_or(false);
}

// Owns one PangoLayout and the data read from it. `pangoLines_`, `originX_`, `baseline_` and
// `shift_` run parallel to `lines_`, entry for entry. The PangoLayout must not be changed once the
// constructor has collected its lines, since that would discard the lines `pangoLines_` points to.
class PangoTextLayout : public LineTableLayout {
public:
    PangoTextLayout(PangoContext* context, const TextLayoutInput& input)
        : defaultColor_(input.defaultFormat.color.value_or(0)) {
        length_ = static_cast<int>(input.text.size());
        // Pango refuses NUL inside a text and would replace it, shifting every offset after it.
        std::u32string shown = input.text;
        std::replace(shown.begin(), shown.end(), U'\0', char32_t(0xFFFD));
        // Offsets are read up to index `length_`, so the table needs an entry for the end of the
        // text too: "aéb" gives 0, 1, 3, 4.
        const std::string utf8 = runtime::encodeUtf8WithOffsets(shown, byteOffsets_);

        layout_ = pango_layout_new(context);
        // With automatic direction off, paragraphs take the base direction of the context, which
        // the engine sets to left-to-right, instead of one guessed from their text.
        pango_layout_set_auto_dir(layout_, FALSE);
        // Pango keeps every line at the left; `finishLines` works out centre and right alignment,
        // which reaches the queries through `shift_`.
        pango_layout_set_alignment(layout_, PANGO_ALIGN_LEFT);
        PangoFontDescription* base = fontDescription(input.defaultFormat);
        pango_layout_set_font_description(layout_, base);
        pango_font_description_free(base);
        pango_layout_set_text(layout_, utf8.data(), static_cast<int>(utf8.size()));

        // A run in the layout's own face and colour (most texts are one such run) needs no
        // attribute: Pango then shapes with the layout's font and draws with the colour `draw`
        // sets, the same glyphs and pixels for less work.
        PangoAttrList* attrs = nullptr;
        for (const FormatRun& run : input.runs) {
            // Besides empty runs this skips a run that ends past the text, whose end would have no
            // entry in `byteOffsets_`.
            if (run.begin >= run.end || run.end > length_) continue;
            const auto add = [&](PangoAttribute* a) {
                a->start_index = static_cast<guint>(byteOffsets_[run.begin]);
                a->end_index = static_cast<guint>(byteOffsets_[run.end]);
                // The list is made with the first attribute, so a text of plain runs gets none.
                // Inserting passes ownership of the attribute to the list.
                if (!attrs) attrs = pango_attr_list_new();
                pango_attr_list_insert(attrs, a);
            };
            if (!sameFace(run.format, input.defaultFormat)) {
                PangoFontDescription* d = fontDescription(run.format);
                // The attribute copies the description, so the local one is freed right after.
                add(pango_attr_font_desc_new(d));
                pango_font_description_free(d);
            }
            const std::uint32_t c = run.format.color.value_or(0);
            // Pango wants 16 bits per channel. Multiplying by 257 repeats the byte, so 0xFF
            // becomes 0xFFFF and 0x80 becomes 0x8080.
            if (c != defaultColor_)
                add(pango_attr_foreground_new(static_cast<guint16>(((c >> 16) & 0xFF) * 257),
                                              static_cast<guint16>(((c >> 8) & 0xFF) * 257),
                                              static_cast<guint16>((c & 0xFF) * 257)));
            if (run.format.underline.value_or(false)) add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        }
        if (attrs) {
            pango_layout_set_attributes(layout_, attrs);
            // The layout holds its own reference to the list, so ours is given up.
            pango_attr_list_unref(attrs);
        }

        const TextFormat& d = input.defaultFormat;
        const double leading = d.leading.value_or(0);
        pango_layout_set_spacing(layout_, toPango(leading));
        pango_layout_set_indent(layout_, toPango(d.indent.value_or(0)));
        // An ellipsis needs a width; a maximum height alone cuts nothing.
        const bool cut = input.ellipsize && input.width;
        // Margins wider than the field would make this negative, which Pango reads as no width at
        // all, so at least one pixel is kept.
        const double lineWidth =
            input.width ? std::max(1.0, *input.width - d.leftMargin.value_or(0) - d.rightMargin.value_or(0)) : 0;
        if (input.wordWrap && input.width) {
            pango_layout_set_width(layout_, toPango(lineWidth));
            // A text that may end in an ellipsis breaks between words only: a word cut in two
            // (with a hyphen Pango adds) reads as two words.
            pango_layout_set_wrap(layout_, cut ? PANGO_WRAP_WORD : PANGO_WRAP_WORD_CHAR);
        } else if (cut) {
            // Each paragraph on one line, cut at the width.
            pango_layout_set_width(layout_, toPango(lineWidth));
            pango_layout_set_ellipsize(layout_, PANGO_ELLIPSIZE_END);
        } else {
            pango_layout_set_width(layout_, -1);
        }
        // Has to come after the width and wrap mode, because it measures the lines they produce,
        // and before the loop below, because it may change the layout and so replace its lines.
        if (cut) limitToFit(input, lineWidth);

        PangoLayoutIter* it = pango_layout_get_iter(layout_);
        do {
            // The line is borrowed from the layout without a reference of its own.
            PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(it, nullptr, &logical);
            PangoRectangle own;
            // The iterator gives extents in layout coordinates, while these are relative to the
            // line's own origin. The difference of the two x values is where that origin lies,
            // kept in `originX_`.
            pango_layout_line_get_extents(line, nullptr, &own);
            const int baseline = pango_layout_iter_get_baseline(it);
            Line l;
            l.begin = codePointOfByte(line->start_index);
            l.visibleEnd = codePointOfByte(line->start_index + line->length);
            l.top = fromPango(logical.y);
            l.height = fromPango(logical.height);
            // Measured from the line's top down to its baseline: a top of 20, a baseline of 31 and
            // a height of 15 give an ascent of 11 and a descent of 4.
            l.ascent = fromPango(baseline - logical.y);
            l.descent = l.height - l.ascent;
            l.leading = leading;
            l.naturalX = fromPango(logical.x);
            l.width = fromPango(logical.width);
            lines_.push_back(l);
            pangoLines_.push_back(line);
            originX_.push_back(fromPango(logical.x - own.x));
            baseline_.push_back(fromPango(baseline));
        } while (pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
        ellipsized_ = pango_layout_is_ellipsized(layout_);
        // Each line ends where the next begins, so a line break belongs to the line it closes. The
        // last line runs to the end of the text, including whatever an ellipsis hides.
        for (std::size_t i = 0; i < lines_.size(); ++i)
            lines_[i].end = i + 1 < lines_.size() ? lines_[i + 1].begin : length_;
        // Pango leaves no spacing below the last line.
        if (!lines_.empty()) lines_.back().leading = 0;

        std::vector<int> begins;
        for (const Line& l : lines_) begins.push_back(l.begin);
        finishLines(input, paragraphAligns(input, begins));
        // Needs the `x` that `finishLines` has just set. A left margin of 2 and a centred slack of
        // 9 give a shift of 2 + 4 = 6.
        for (const Line& l : lines_) shift_.push_back(l.x - l.naturalX);
    }

    ~PangoTextLayout() override { g_object_unref(layout_); }

    // Ends the text with an ellipsis on the last line that fits the height, or on a line whose
    // word is wider than the line, whichever comes first.
    void limitToFit(const TextLayoutInput& input, double lineWidth) {
        std::vector<LineBottomAndWidth> lines;
        const char* text = pango_layout_get_text(layout_);
        PangoLayoutIter* it = pango_layout_get_iter(layout_);
        do {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(it, nullptr, &logical);
            // The width without the blanks the line ends in: a blank at a break never overflows.
            PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
            // Line positions are byte offsets here. Space and newline are single bytes that never
            // occur inside a longer UTF-8 character, so stepping back byte by byte cannot split
            // one.
            int end = line->start_index + line->length;
            while (end > line->start_index && (text[end - 1] == ' ' || text[end - 1] == '\n')) --end;
            double width = 0;
            if (end > line->start_index) {
                int* ranges = nullptr;
                int n = 0;
                pango_layout_line_get_x_ranges(line, line->start_index, end, &ranges, &n);
                // Text of mixed direction can come back as several ranges, so the rightmost edge
                // counts, measured from the line's left edge.
                for (int k = 0; k < n; ++k) width = std::max(width, fromPango(ranges[2 * k + 1] - logical.x));
                g_free(ranges);
            }
            lines.push_back({fromPango(logical.y + logical.height), width});
        } while (pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
        if (lines.empty()) return;
        // Without wrapping no width is passed, because Pango already cuts each paragraph at the
        // width by itself.
        const std::size_t kept = linesKeptByEllipsis(
            lines, input.wordWrap ? std::optional<double>(lineWidth) : std::nullopt, input.maxHeight);
        // `kept` is at least 1 here, as `lines` is not empty. The 0.5 has to match the slack in
        // `linesKeptByEllipsis`. This test catches a last line that is itself too wide, where no
        // line is dropped but an ellipsis is still needed.
        const bool overlong = input.wordWrap && lines[kept - 1].width > lineWidth + 0.5;
        if (kept == lines.size() && !overlong) return;
        pango_layout_set_ellipsize(layout_, PANGO_ELLIPSIZE_END);
        // A positive height keeps the lines that fit in it and ends the last with the ellipsis.
        pango_layout_set_height(layout_, std::max(1, toPango(lines[kept - 1].bottom)));
    }

    std::optional<TextRect> charBoundaries(int index) const override {
        if (index < 0 || index >= length_) return std::nullopt;
        PangoRectangle pos;
        pango_layout_index_to_pos(layout_, byteOffsets_[index], &pos);
        // Pango reports a right-to-left character from its right edge with a negative width. An x
        // of 30 and a width of -8 become 22 and 8.
        if (pos.width < 0) {
            pos.x += pos.width;
            pos.width = -pos.width;
        }
        const int li = lineOfIndex(index);
        // Only x needs the shift, since alignment and margins move lines sideways and never down.
        return TextRect{fromPango(pos.x) + shift_[li], fromPango(pos.y), fromPango(pos.width), fromPango(pos.height)};
    }

    int charIndexAtPoint(double x, double y) const override {
        const int li = lineIndexAtY(y);
        if (li < 0) return -1;
        const Line& l = lines_[li];
        const double lx = x - shift_[li];
        // A point beside the line's text hits no character, whereas `insertionIndexAtPoint` picks
        // the nearest position.
        if (lx < l.naturalX || lx >= l.naturalX + l.width) return -1;
        int index = 0;
        int trailing = 0;
        pango_layout_line_x_to_index(pangoLines_[li], toPango(lx - originX_[li]), &index, &trailing);
        const int cp = codePointOfByte(index);
        // `trailing` is ignored because the character under the point is wanted, not its nearer
        // edge. The range check rejects a line break.
        return cp >= l.begin && cp < l.visibleEnd ? cp : -1;
    }

    int insertionIndexAtPoint(double x, double y) const override {
        // A point above or below the text uses the first or last line. Pango gives even an empty
        // text one line, so the index is valid.
        const int li = clampLine(y);
        const Line& l = lines_[li];
        int index = 0;
        int trailing = 0;
        pango_layout_line_x_to_index(pangoLines_[li], toPango(x - shift_[li] - originX_[li]), &index, &trailing);
        // `trailing` is 0 in the leading half of a cluster and its character count in the trailing
        // half, so a click on the far half of character 4 gives 5. The clamp stops the caret
        // before the line break instead of on the next line.
        return std::clamp(codePointOfByte(index) + trailing, l.begin, l.visibleEnd);
    }

    TextRect caretRect(int index) const override {
        index = std::clamp(index, 0, length_);
        PangoRectangle strong;
        // The strong cursor is where text of the base direction would be inserted. An index equal
        // to the length is valid and gives the caret after the last character.
        pango_layout_get_cursor_pos(layout_, byteOffsets_[index], &strong, nullptr);
        const int li = lineOfIndex(index);
        return {fromPango(strong.x) + shift_[li], fromPango(strong.y), 0, fromPango(strong.height)};
    }

    std::vector<TextRect> rangeRects(int begin, int end) const override {
        std::vector<TextRect> out;
        for (std::size_t li = 0; li < lines_.size(); ++li) {
            const Line& l = lines_[li];
            const int b = std::max(begin, l.begin);
            // Stopping at `visibleEnd` leaves line breaks out, so an empty line inside the range
            // gets no rectangle.
            const int e = std::min(end, l.visibleEnd);
            if (b >= e) continue;
            int* ranges = nullptr;
            int n = 0;
            // One stretch of characters can cover several separate x ranges when directions mix,
            // and each becomes a rectangle of the full line height. The array belongs to us and is
            // freed below.
            pango_layout_line_get_x_ranges(pangoLines_[li], byteOffsets_[b], byteOffsets_[e], &ranges, &n);
            for (int k = 0; k < n; ++k) {
                const double x0 = fromPango(ranges[2 * k]) + shift_[li];
                const double x1 = fromPango(ranges[2 * k + 1]) + shift_[li];
                out.push_back({x0, l.top, x1 - x0, l.height});
            }
            g_free(ranges);
        }
        return out;
    }

    void draw(cairo_t* cr, double ox, double oy) const override {
        cairo_save(cr);
        // This colours the runs that carry no foreground attribute, which the constructor leaves
        // out when a run's colour equals the default.
        cairo_set_source_rgb(cr, ((defaultColor_ >> 16) & 0xFF) / 255.0, ((defaultColor_ >> 8) & 0xFF) / 255.0,
                             (defaultColor_ & 0xFF) / 255.0);
        for (std::size_t li = 0; li < lines_.size(); ++li) {
            // Pango draws a line from its origin on the baseline, not from its top left corner.
            cairo_move_to(cr, ox + shift_[li] + originX_[li], oy + baseline_[li]);
            pango_cairo_show_layout_line(cr, pangoLines_[li]);
        }
        cairo_restore(cr);
    }

private:
    int codePointOfByte(int byte) const {
        // Takes the last offset not above `byte`, so a byte inside a character gives that
        // character: with offsets 0, 1, 3, byte 2 gives index 1 and byte 3 gives index 2.
        auto it = std::upper_bound(byteOffsets_.begin(), byteOffsets_.end(), byte);
        return std::max(0, static_cast<int>(it - byteOffsets_.begin()) - 1);
    }

    PangoLayout* layout_ = nullptr;
    std::uint32_t defaultColor_;
    // First byte of each character, in ascending order as the binary search in `codePointOfByte`
    // requires.
    std::vector<int> byteOffsets_;
    std::vector<PangoLayoutLine*> pangoLines_;  // owned by layout_
    std::vector<double> originX_;               // line origin in Pango's layout coordinates
    std::vector<double> baseline_;
    std::vector<double> shift_;  // from Pango's layout coordinates to ours (margin and alignment)
};

// A layout handed to one field while others may show the same one.
class SharedPangoTextLayout final : public TextLayout {
public:
    explicit SharedPangoTextLayout(std::shared_ptr<const PangoTextLayout> layout) : l_(std::move(layout)) {}

    int length() const override { return l_->length(); }
    int numLines() const override { return l_->numLines(); }
    double textWidth() const override { return l_->textWidth(); }
    double textHeight() const override { return l_->textHeight(); }
    bool ellipsized() const override { return l_->ellipsized(); }
    int lineOffset(int line) const override { return l_->lineOffset(line); }
    int lineLength(int line) const override { return l_->lineLength(line); }
    TextLineMetrics lineMetrics(int line) const override { return l_->lineMetrics(line); }
    double lineTop(int line) const override { return l_->lineTop(line); }
    int lineIndexOfChar(int index) const override { return l_->lineIndexOfChar(index); }
    std::optional<TextRect> charBoundaries(int index) const override { return l_->charBoundaries(index); }
    int charIndexAtPoint(double x, double y) const override { return l_->charIndexAtPoint(x, y); }
    int lineIndexAtY(double y) const override { return l_->lineIndexAtY(y); }
    int insertionIndexAtPoint(double x, double y) const override { return l_->insertionIndexAtPoint(x, y); }
    TextRect caretRect(int index) const override { return l_->caretRect(index); }
    std::vector<TextRect> rangeRects(int begin, int end) const override { return l_->rangeRects(begin, end); }
    void draw(cairo_t* cr, double x, double y) const override { l_->draw(cr, x, y); }

private:
    // Keeps the layout alive as long as any wrapper exists, and is const because the wrappers
    // share one object.
    std::shared_ptr<const PangoTextLayout> l_;
};

// Long or wrapping texts (an editor's lines, a paragraph) are rarely shown twice; keeping their
// keys would cost more than it saves.
constexpr std::size_t kLongestSharedText = 256;

bool shareable(const TextLayoutInput& input) { return !input.wordWrap && input.text.size() <= kLongestSharedText; }

template <class T>
void mix(std::size_t& seed, const T& v) {
    // Shifting the seed makes the result depend on order, so swapping two values gives another
    // hash.
    seed ^= std::hash<T>{}(v) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// Covers only part of the input. Inputs that differ elsewhere, such as in the contents of their
// runs, may collide and are told apart by the map's equality test.
struct InputHash {
    std::size_t operator()(const TextLayoutInput& in) const {
        std::size_t h = std::hash<std::u32string_view>{}(in.text);
        mix(h, in.width.value_or(-1));
        mix(h, in.maxHeight.value_or(-1));
        // Separates a missing width from a real one and cut text from uncut: an ellipsis with a
        // width gives 3, a width alone 2.
        mix(h, (in.ellipsize ? 1 : 0) + (in.width ? 2 : 0));
        mix(h, in.runs.size());
        mix(h, in.defaultFormat.size.value_or(0));
        mix(h, in.defaultFormat.color.value_or(0));
        return h;
    }
};

}  // namespace

// Every field of the input is part of the key, so a layout is shared only where a fresh one
// would be the same.
struct PangoTextLayoutEngine::SharedLayouts {
    // The weak references never keep a layout alive. The key is a copy of the input and stays
    // until a sweep removes it.
    std::unordered_map<TextLayoutInput, std::weak_ptr<const PangoTextLayout>, InputHash> byInput;
    // Layouts no field holds any more are dropped from the table when it has doubled.
    std::size_t sweepAt = 64;

    void sweep() {
        std::erase_if(byInput, [](const auto& entry) { return entry.second.expired(); });
        // Setting the limit from what is left keeps sweeps rare: 100 live entries put the next one
        // at 200, and 10 put it at 64.
        sweepAt = std::max<std::size_t>(64, 2 * byInput.size());
    }
};

PangoTextLayoutEngine::PangoTextLayoutEngine() : shared_(std::make_unique<SharedLayouts>()) {
    // The context is ours and is released in the destructor; the default font map belongs to
    // Pango.
    context_ = pango_font_map_create_context(pango_cairo_font_map_get_default());
    // Fixed font options, so that what is measured does not depend on the surface drawn to later.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    pango_context_set_base_dir(context_, PANGO_DIRECTION_LTR);
}

PangoTextLayoutEngine::~PangoTextLayoutEngine() { g_object_unref(context_); }

std::shared_ptr<PangoTextLayoutEngine> PangoTextLayoutEngine::shared() {
    // Made on the first call and held by this static until the program ends.
    static std::shared_ptr<PangoTextLayoutEngine> engine = std::make_shared<PangoTextLayoutEngine>();
    return engine;
}

std::unique_ptr<TextLayout> PangoTextLayoutEngine::layout(const TextLayoutInput& input) const {
    if (!shareable(input)) return std::make_unique<PangoTextLayout>(context_, input);
    // A new input gets an empty entry here. Its lock fails just as that of an expired layout does,
    // so both cases go on to build one.
    auto& slot = shared_->byInput[input];
    if (auto held = slot.lock()) return std::make_unique<SharedPangoTextLayout>(std::move(held));
    // Made apart from its count, so that a table entry outliving it keeps only the count.
    std::shared_ptr<const PangoTextLayout> made(new PangoTextLayout(context_, input));
    slot = made;
    // Runs after the slot is filled and while `made` still holds the layout, so the new entry
    // survives the sweep. `slot` must not be used after this, as a sweep may erase entries.
    if (shared_->byInput.size() >= shared_->sweepAt) shared_->sweep();
    return std::make_unique<SharedPangoTextLayout>(std::move(made));
}

std::size_t PangoTextLayoutEngine::sharedLayoutCountForTests() const {
    // Sweeping first leaves only layouts that are still held, so expired entries do not count.
    shared_->sweep();
    return shared_->byInput.size();
}

}  // namespace platform::text
