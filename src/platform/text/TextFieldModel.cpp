/*
 * Keeps the content, selection, scroll position and unfinished composition of a text field,
 * changes them on calls from code and on key, pointer and text input, and draws the result with
 * Cairo. Changes of the characters end in contentChanged(), which drops the composition, clamps
 * the caret and discards the layouts. The next measure, hit test or draw has the engine build a
 * layout again. Building it also writes the size of an auto-sized field, so code that needs the
 * size must call layout() first. Strings are UTF-8 at the interface, while indices count code
 * points.
 */
#include "platform/text/TextFieldModel.hpp"

#include <cmath>

#include "platform/runtime/Utf8.hpp"
#include "platform/text/HtmlText.hpp"
#include "platform/text/PangoTextLayoutEngine.hpp"

namespace platform::text {

namespace {

constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_ENTER = 13;
constexpr int KEY_END = 35;
constexpr int KEY_HOME = 36;
constexpr int KEY_LEFT = 37;
constexpr int KEY_UP = 38;
constexpr int KEY_RIGHT = 39;
constexpr int KEY_DOWN = 40;
constexpr int KEY_DELETE = 46;
constexpr int KEY_A = 65;

// A CR LF pair and a lone CR both become one LF, so a break is one index wide: "a\r\nb\rc" has six
// characters and comes out as the five of "a\nb\nc".
std::u32string normaliseBreaks(std::u32string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out.push_back('\n');
            // Skips the LF of a pair; without this the pair would give two breaks.
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// Beyond ASCII a character counts as part of a word unless it is the no-break space, lies in
// U+2000 to U+206F, or is the ideographic space. Accented letters and CJK characters therefore
// join words.
bool isWordChar(char32_t c) {
    if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    return c != 0xA0 && !(c >= 0x2000 && c <= 0x206F) && c != 0x3000;
}

// The colour is 0xRRGGBB: 0xFF8000 gives 1.0, about 0.5 and 0. Bits above the lowest 24 are
// ignored, so opacity comes from alpha alone.
void setSource(cairo_t* cr, std::uint32_t c, double alpha = 1) {
    cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0, alpha);
}

}  // namespace

TextFieldModel::TextFieldModel(std::shared_ptr<const TextLayoutEngine> engine)
    : engine_(engine ? std::move(engine) : PangoTextLayoutEngine::shared()) {}

// --- Content -------------------------------------------------------------------------------

TextFormat TextFieldModel::resolvedDefault() const { return defaultTextFormat_.resolved(); }

std::string TextFieldModel::text() const { return runtime::encodeUtf8(content_.text()); }

void TextFieldModel::setText(const std::string& text) {
    std::u32string t = normaliseBreaks(runtime::decodeUtf8(text));
    // Equal characters are not enough to return early: text in mixed formats, or in one that is
    // not the default, is assigned again to bring it back to the default format. An early return
    // leaves the caret and the composition alone.
    if (t == content_.text() && content_.runs().size() <= 1 &&
        (content_.runs().empty() || content_.runs()[0].format == resolvedDefault()))
        return;
    // The caret is not reset, just clamped by contentChanged(): a caret at 8 lands at 5 when the
    // new text has five characters.
    content_.assign(std::move(t), resolvedDefault());
    contentChanged();
}

std::string TextFieldModel::htmlText() const { return HtmlText::serialize(content_, resolvedDefault()); }

void TextFieldModel::setHtmlText(const std::string& html) {
    FormattedText parsed = HtmlText::parse(html, resolvedDefault());
    if (parsed == content_) return;
    content_ = std::move(parsed);
    contentChanged();
}

// The added text takes the format of the last character present, or the default in an empty field.
// The selection stays where it was, unlike after replaceText().
void TextFieldModel::appendText(const std::string& text) {
    const std::u32string t = normaliseBreaks(runtime::decodeUtf8(text));
    if (t.empty()) return;
    content_.append(t, formatForInsertion(length(), length()));
    contentChanged();
}

void TextFieldModel::replaceText(int beginIndex, int endIndex, const std::string& text) {
    replace(beginIndex, endIndex, normaliseBreaks(runtime::decodeUtf8(text)));
}

void TextFieldModel::replaceSelectedText(const std::string& text) {
    replace(selectionBeginIndex(), selectionEndIndex(), normaliseBreaks(runtime::decodeUtf8(text)));
}

// Relies on formatOf() giving no value for an index outside the text, such as -1 when begin is 0.
// If the first of two characters is bold, text inserted between them is bold as well.
TextFormat TextFieldModel::formatForInsertion(int begin, int end) const {
    // New text continues the format it joins: that of the first character it replaces, else of
    // the character before it, else of the one after it.
    if (begin < end) {
        if (auto f = content_.formatOf(begin)) return *f;
    }
    if (auto f = content_.formatOf(begin - 1)) return *f;
    if (auto f = content_.formatOf(begin)) return *f;
    return resolvedDefault();
}

// The begin is clamped first and then bounds the end, so a reversed range turns into an insertion:
// in a text of five, 4 to 2 inserts at 4, and 3 to 99 replaces 3 to 5.
void TextFieldModel::replace(int begin, int end, std::u32string_view text) {
    begin = std::clamp(begin, 0, length());
    end = std::clamp(end, begin, length());
    if (begin == end && text.empty()) return;
    // The format is looked up before content_ changes, while the characters being replaced can
    // still be asked for theirs.
    content_.replace(begin, end, text, formatForInsertion(begin, end));
    // Both ends of the selection go behind the new text: three characters put over 2 to 4 leave
    // the caret at 5. This comes before contentChanged(), which checks it against the new length.
    caret_ = anchor_ = begin + static_cast<int>(text.size());
    contentChanged();
}

// Text already present keeps its own format; the new default shows in what is set afterwards.
void TextFieldModel::setDefaultTextFormat(const TextFormat& format) {
    if (format == defaultTextFormat_) return;
    defaultTextFormat_ = format;
    // An empty field's line takes its height from the default format.
    if (length() == 0) invalidateLayout();
}

// A negative begin means the whole text, and a negative end means the one character at begin: 3
// and -1 cover 3 to 4. getTextFormat() reads its range in the same way.
void TextFieldModel::setTextFormat(const TextFormat& format, int beginIndex, int endIndex) {
    int begin = beginIndex;
    int end = endIndex;
    if (beginIndex < 0) {
        begin = 0;
        end = length();
    } else if (endIndex < 0) {
        end = beginIndex + 1;
    }
    if (content_.applyFormat(format, begin, end)) invalidateLayout();
}

TextFormat TextFieldModel::getTextFormat(int beginIndex, int endIndex) const {
    // An empty field has no characters to take a common format from, so it answers with the
    // default.
    if (length() == 0) return resolvedDefault();
    int begin = beginIndex;
    int end = endIndex;
    if (beginIndex < 0) {
        begin = 0;
        end = length();
    } else if (endIndex < 0) {
        end = beginIndex + 1;
    }
    return content_.commonFormat(begin, end);
}

// Call this after content_ has changed, since the clamps read the new length. Scroll positions
// need no care here, as scrollV() and scrollH() clamp them when read.
void TextFieldModel::contentChanged() {
    // A composition belongs to the text it was begun in.
    composition_.clear();
    compositionCursor_ = 0;
    caret_ = std::clamp(caret_, 0, length());
    anchor_ = std::clamp(anchor_, 0, length());
    invalidateLayout();
}

// The highest scroll line is worked out from the layout and the view height, so it has to go
// together with the layouts.
void TextFieldModel::invalidateLayout() {
    layout_.reset();
    compositionLayout_.reset();
    maxScrollV_.reset();
    touch();
}

// --- Properties ----------------------------------------------------------------------------

#define KORVEL_TEXT_SETTER(name, member, relayout) \
    void TextFieldModel::name(decltype(member) v) { \
        if (member == v) return;                   \
        member = v;                                \
        if (relayout) invalidateLayout();          \
        else touch();                              \
    }

// The last argument says whether layoutInput() reads the property. A property that starts to
// affect the layout must be passed true here, or the field goes on showing the old layout. Turning
// multiline off keeps the breaks already in the text.
KORVEL_TEXT_SETTER(setAutoSize, autoSize_, true)
KORVEL_TEXT_SETTER(setWordWrap, wordWrap_, true)
KORVEL_TEXT_SETTER(setMultiline, multiline_, false)
KORVEL_TEXT_SETTER(setType, type_, false)
KORVEL_TEXT_SETTER(setDisplayAsPassword, displayAsPassword_, true)
KORVEL_TEXT_SETTER(setEmbedFonts, embedFonts_, false)
KORVEL_TEXT_SETTER(setEllipsize, ellipsize_, true)
#undef KORVEL_TEXT_SETTER

void TextFieldModel::setSelectable(bool v) {
    if (selectable_ == v) return;
    selectable_ = v;
    // pointerMove() checks just this flag, so a drag under way would otherwise go on changing the
    // selection.
    if (!v) dragging_ = false;
    touch();
}

std::optional<std::string> TextFieldModel::restrict() const {
    return restrict_ ? std::optional<std::string>(restrict_->pattern()) : std::nullopt;
}

// The pattern filters what insertUserText() takes in from now on; text already in the field is not
// checked against it.
void TextFieldModel::setRestrict(std::optional<std::string> pattern) {
    if (pattern == restrict()) return;
    if (pattern) restrict_.emplace(*pattern);
    else restrict_.reset();
}

// Zero means no limit, and negative values become zero. Text already longer than the limit is not
// cut.
void TextFieldModel::setMaxChars(int v) { maxChars_ = std::max(0, v); }

// Laying out may write width_, so it has to happen before the member is read.
double TextFieldModel::width() const {
    layout();
    return width_;
}

void TextFieldModel::setWidth(double v) {
    // NaN, infinities and negative values all become 0.
    v = std::max(0.0, std::isfinite(v) ? v : 0.0);
    if (v == width_) return;
    width_ = v;
    invalidateLayout();
}

double TextFieldModel::height() const {
    layout();
    return height_;
}

void TextFieldModel::setHeight(double v) {
    v = std::max(0.0, std::isfinite(v) ? v : 0.0);
    if (v == height_) return;
    height_ = v;
    // Height matters to more than drawing: the highest scroll line depends on it, and so does the
    // place where a wrapping field with an ellipsis is cut.
    invalidateLayout();
}

// Hands over how far the field's left edge should move since the last call, then starts again from
// 0. The layout comes first so that a pending change of width is counted.
double TextFieldModel::consumeAutoSizeShiftX() {
    layout();
    const double shift = autoSizeShiftX_;
    autoSizeShiftX_ = 0;
    return shift;
}

// --- Layout and measures -------------------------------------------------------------------

TextLayoutInput TextFieldModel::layoutInput() const {
    TextLayoutInput input;
    // One mask stands for each code point, so the runs, the caret and the indices fit the masked
    // text as they fit the real one.
    input.text = displayAsPassword_ ? std::u32string(content_.text().size(), PASSWORD_CHARACTER) : content_.text();
    input.runs = content_.runs();
    // Margins, indent and leading are the first paragraph's; an empty field lays out its one
    // line in the default format.
    input.defaultFormat = content_.formatOf(0).value_or(resolvedDefault());
    // Values set by code reach the engines only when they make sense.
    auto finite = [](std::optional<double>& v, double low) {
        // An unset value stays unset, a finite one below the floor is raised to it, and NaN or an
        // infinity becomes 0. A left margin of -5 thus becomes 0.
        if (v && !(std::isfinite(*v) && *v >= low)) v = std::isfinite(*v) ? low : 0.0;
    };
    finite(input.defaultFormat.leftMargin, 0);
    finite(input.defaultFormat.rightMargin, 0);
    finite(input.defaultFormat.indent, -1e6);
    finite(input.defaultFormat.leading, -1e6);
    input.wordWrap = wordWrap_;
    const bool autoWidth = autoSize_ != TextFieldAutoSize::None && !wordWrap_;
    // The gutter comes off on both sides, and a box narrower than that leaves 0. When the width
    // follows the text, no width is given here, because width_ is then a result of the layout.
    if (!autoWidth) input.width = std::max(0.0, width_ - 2 * GUTTER);
    // Only a field of a given width can be too narrow, and only a wrapping one of a given height
    // too low (one that does not wrap shows each paragraph on its line, cut at the width).
    input.ellipsize = ellipsize_ && !autoWidth;
    if (input.ellipsize && wordWrap_ && autoSize_ == TextFieldAutoSize::None)
        input.maxHeight = std::max(0.0, height_ - 2 * GUTTER);
    return input;
}

// Const, yet it fills the cache and updates the size and the pending shift. The reference it
// returns is good until the next invalidateLayout(), so do not hold it across an edit.
const TextLayout& TextFieldModel::layout() const {
    if (layout_) return *layout_;
    const TextLayoutInput input = layoutInput();
    const bool autoWidth = autoSize_ != TextFieldAutoSize::None && !wordWrap_;
    layout_ = engine_->layout(input);

    if (autoSize_ != TextFieldAutoSize::None) {
        if (autoWidth) {
            const double margins = input.defaultFormat.leftMargin.value_or(0) + input.defaultFormat.rightMargin.value_or(0);
            const double newWidth = std::ceil(layout_->textWidth() + margins + 2 * GUTTER);
            // A width going from 100 to 80 moves a right-aligned field by 20 and a centred one by
            // 10. The shifts add up because several layouts may pass before the owner consumes
            // them.
            if (autoSize_ == TextFieldAutoSize::Right) autoSizeShiftX_ += width_ - newWidth;
            else if (autoSize_ == TextFieldAutoSize::Center) autoSizeShiftX_ += (width_ - newWidth) / 2;
            // Written straight to the member: setWidth() would throw away the layout just made.
            // That layout stays valid, since layoutInput() does not read width_ in this mode.
            width_ = newWidth;
        }
        height_ = std::ceil(layout_->textHeight() + 2 * GUTTER);
    }
    return *layout_;
}

// Lays out the content as it would look with the composition in the selection's place. This works
// on a copy, so content_, and with it text(), knows nothing of the composition until it is
// committed.
const TextLayout& TextFieldModel::compositionLayout() const {
    const int begin = selectionBeginIndex(), end = selectionEndIndex();
    // The composition stands where the selection is: a moved selection moves it.
    if (compositionLayout_ && compositionPlace_ == std::pair(begin, end)) return *compositionLayout_;
    compositionPlace_ = {begin, end};
    layout();  // the field's size first, as an auto-sized field has it
    TextLayoutInput input = layoutInput();
    const std::u32string shown =
        displayAsPassword_ ? std::u32string(composition_.size(), PASSWORD_CHARACTER) : composition_;
    // The characters as the field shows them (a password field's masks), in their formats.
    FormattedText text(input.text, resolvedDefault());
    // The constructor gave the whole text one format; the runs put the real ones back before the
    // composition is inserted.
    for (const auto& run : content_.runs()) text.applyFormat(run.format, run.begin, run.end);
    TextFormat format = formatForInsertion(begin, end);
    format.underline = true;
    text.replace(begin, end, shown, format);
    input.text = text.text();
    input.runs = text.runs();
    // Equal sizes mean that the composition is all there is, the field being empty or wholly
    // selected. Its format then also governs the first paragraph.
    if (input.text.size() == shown.size()) input.defaultFormat = format.resolved();
    compositionLayout_ = engine_->layout(input);
    return *compositionLayout_;
}

void TextFieldModel::setComposition(const std::string& text, int cursor) {
    std::u32string next = runtime::decodeUtf8(text);
    // Line breaks and control characters never show: the commit will drop them too.
    std::erase_if(next, [](char32_t c) { return c < 0x20 || c == 0x7F; });
    // Clamped after the filtering, so the cursor cannot stand beyond the characters that are left.
    const int clamped = std::clamp(cursor, 0, static_cast<int>(next.size()));
    if (next == composition_ && clamped == compositionCursor_) return;
    composition_ = std::move(next);
    compositionCursor_ = clamped;
    // The main layout stays, as it is made from content_ alone.
    compositionLayout_.reset();
    touch();
}

std::string TextFieldModel::composition() const { return runtime::encodeUtf8(composition_); }

double TextFieldModel::textWidth() const { return layout().textWidth(); }
double TextFieldModel::textHeight() const { return layout().textHeight(); }
int TextFieldModel::numLines() const { return layout().numLines(); }

// Scroll positions count lines from 1 and the layout counts from 0: a scrollV of 3 puts the top of
// line index 2 at the top of the view.
double TextFieldModel::scrollTop() const { return layout().lineTop(scrollV() - 1); }
double TextFieldModel::viewWidth() const { return std::max(0.0, width() - 2 * GUTTER); }
double TextFieldModel::viewHeight() const { return std::max(0.0, height() - 2 * GUTTER); }

// Turns layout coordinates into the field's own by adding the gutter and taking off the scroll.
// With scrollH at 20, a character at 50 in the layout is at 30 plus the gutter. The hit tests
// below do the reverse, so the two must change together.
std::optional<TextRect> TextFieldModel::getCharBoundaries(int charIndex) const {
    auto r = layout().charBoundaries(charIndex);
    if (!r) return std::nullopt;
    r->x += GUTTER - scrollH();
    r->y += GUTTER - scrollTop();
    return r;
}

int TextFieldModel::getCharIndexAtPoint(double x, double y) const {
    return layout().charIndexAtPoint(x - GUTTER + scrollH(), y - GUTTER + scrollTop());
}

int TextFieldModel::getLineIndexAtPoint(double, double y) const {
    return layout().lineIndexAtY(y - GUTTER + scrollTop());
}

int TextFieldModel::getInsertionIndexAtPoint(double x, double y) const {
    return layout().insertionIndexAtPoint(x - GUTTER + scrollH(), y - GUTTER + scrollTop());
}

int TextFieldModel::getLineIndexOfChar(int charIndex) const { return layout().lineIndexOfChar(charIndex); }
int TextFieldModel::getLineOffset(int lineIndex) const { return layout().lineOffset(lineIndex); }
int TextFieldModel::getLineLength(int lineIndex) const { return layout().lineLength(lineIndex); }
TextLineMetrics TextFieldModel::getLineMetrics(int lineIndex) const { return layout().lineMetrics(lineIndex); }

std::string TextFieldModel::getLineText(int lineIndex) const {
    const int offset = getLineOffset(lineIndex);
    // Offset and length count code points, so the line is cut out first and encoded as UTF-8
    // afterwards.
    return runtime::encodeUtf8(std::u32string_view(content_.text()).substr(offset, getLineLength(lineIndex)));
}

// --- Scrolling -----------------------------------------------------------------------------

int TextFieldModel::maxScrollV() const {
    const TextLayout& l = layout();
    if (maxScrollV_) return *maxScrollV_;
    const double total = l.textHeight();
    const double view = viewHeight();
    // The last line is the answer when even that line is higher than the view. Otherwise it is the
    // first line from which the rest fits: ten lines of 20 in a view of 100 give 6, since 200 - 5
    // * 20 is 100. The extra half pixel allows for rounding.
    maxScrollV_ = l.numLines();
    for (int i = 0; i < l.numLines(); ++i)
        if (total - l.lineTop(i) <= view + 0.5) {
            maxScrollV_ = i + 1;
            break;
        }
    return *maxScrollV_;
}

// The stored value may exceed the maximum once the text gets shorter, hence the clamp on reading.
// std::clamp needs a maximum of at least 1, so a layout must have a line even for an empty text.
int TextFieldModel::scrollV() const { return std::clamp(scrollV_, 1, maxScrollV()); }

void TextFieldModel::setScrollV(int v) {
    v = std::clamp(v, 1, maxScrollV());
    if (v == scrollV()) return;
    scrollV_ = v;
    touch();
}

// Gives the last line that is wholly in view, counted from 1. With lines of 20, a view of 100 and
// scrollV at 3, the limit is 140.5 and the answer 7. A first line higher than the view still
// counts as shown.
int TextFieldModel::bottomScrollV() const {
    const TextLayout& l = layout();
    const int first = scrollV() - 1;
    const double limit = l.lineTop(first) + viewHeight() + 0.5;
    int last = first;
    for (int i = first; i < l.numLines(); ++i) {
        if (l.lineTop(i) + l.lineMetrics(i).height > limit) break;
        last = i;
    }
    return last + 1;
}

// Measured to the furthest right edge, including a line's own offset: an edge at 130.2 in a view
// of 100 gives 31.
double TextFieldModel::maxScrollH() const {
    double right = 0;
    const TextLayout& l = layout();
    for (int i = 0; i < l.numLines(); ++i) {
        const TextLineMetrics m = l.lineMetrics(i);
        right = std::max(right, m.x + m.width);
    }
    return std::max(0.0, std::ceil(right - viewWidth()));
}

double TextFieldModel::scrollH() const { return std::clamp(scrollH_, 0.0, maxScrollH()); }

void TextFieldModel::setScrollH(double v) {
    v = std::clamp(std::isfinite(v) ? v : 0.0, 0.0, maxScrollH());
    if (v == scrollH()) return;
    scrollH_ = v;
    touch();
}

void TextFieldModel::scrollCaretIntoView() {
    const TextLayout& l = layout();
    const TextRect caret = l.caretRect(caret_);
    const double view = viewWidth();
    double h = scrollH();
    if (caret.x - h < 0) h = caret.x;
    else if (caret.x - h > view - 1) h = caret.x - view + 1;
    setScrollH(h);
    const int line = caretLine() + 1;
    if (line < scrollV()) {
        setScrollV(line);
    } else if (line > bottomScrollV()) {
        // The first line that shows the caret's line as the last one in view.
        const double bottom = l.lineTop(line - 1) + l.lineMetrics(line - 1).height;
        int v = scrollV();
        const int last = maxScrollV();
        while (v < last && bottom - l.lineTop(v - 1) > viewHeight() + 0.5) ++v;
        setScrollV(v);
    }
}

// --- Caret and selection -------------------------------------------------------------------

void TextFieldModel::setSelection(int beginIndex, int endIndex) {
    // The begin becomes the anchor and the end the caret, even if the begin is the larger one, so
    // a selection made backwards goes on growing from the right side.
    const int a = std::clamp(beginIndex, 0, length());
    const int c = std::clamp(endIndex, 0, length());
    if (a == anchor_ && c == caret_) return;
    anchor_ = a;
    caret_ = c;
    touch();
}

void TextFieldModel::selectAll() { setSelection(0, length()); }

std::string TextFieldModel::selectedText() const {
    const int b = selectionBeginIndex();
    return runtime::encodeUtf8(std::u32string_view(content_.text()).substr(b, selectionEndIndex() - b));
}

// Takes an index outside the text, which lets the arrow keys pass caret_ - 1 or caret_ + 1 without
// checking the ends.
void TextFieldModel::moveCaret(int index, bool extend) {
    index = std::clamp(index, 0, length());
    if (extend) setSelection(anchor_, index);
    else setSelection(index, index);
    scrollCaretIntoView();
}

int TextFieldModel::caretLine() const {
    const TextLayout& l = layout();
    // Behind the last character there is none to look up, so the caret belongs to the last line.
    return caret_ >= length() ? l.numLines() - 1 : std::max(0, l.lineIndexOfChar(caret_));
}

// Goes back over separators and then over the word: in "one two" followed by two spaces, 9 leads
// to 4. A password field counts as one word, so that a jump does not show where its hidden words
// begin.
int TextFieldModel::wordStartBefore(int index) const {
    if (displayAsPassword_) return 0;
    const std::u32string& s = content_.text();
    while (index > 0 && !isWordChar(s[index - 1])) --index;
    while (index > 0 && isWordChar(s[index - 1])) --index;
    return index;
}

// The mirror of wordStartBefore(): from 3 in "one two" it passes the space and stops at 7.
int TextFieldModel::wordEndAfter(int index) const {
    if (displayAsPassword_) return length();
    const std::u32string& s = content_.text();
    const int n = length();
    while (index < n && !isWordChar(s[index])) ++index;
    while (index < n && isWordChar(s[index])) ++index;
    return index;
}

// --- User input ----------------------------------------------------------------------------

bool TextFieldModel::insertUserText(std::u32string t, bool applyRestriction) {
    if (type_ != TextFieldType::Input) return false;
    std::u32string clean;
    clean.reserve(t.size());
    for (char32_t c : normaliseBreaks(t)) {
        if (c == '\n') {
            // A single-line field drops breaks without putting a space in their place, so "a\nb"
            // goes in as "ab".
            if (multiline_) clean.push_back(c);
        } else if (c == '\t' || (c >= 0x20 && c != 0x7F)) {
            clean.push_back(c);
        }
    }
    // Comes before the length limit, so characters that the pattern refuses use up no room.
    if (applyRestriction && restrict_) clean = restrict_->filter(clean);
    if (maxChars_ > 0) {
        // The selection is about to be replaced, so its characters count as free: a limit of 10
        // with nine characters, three of them selected, leaves room for 4. Text over the limit
        // gives a negative room, taken as 0.
        const int room = maxChars_ - (length() - (selectionEndIndex() - selectionBeginIndex()));
        clean.resize(static_cast<std::size_t>(std::clamp(room, 0, static_cast<int>(clean.size()))));
    }
    // When nothing is left to insert, the selected text stays as it is instead of being deleted.
    if (clean.empty()) return false;
    replace(selectionBeginIndex(), selectionEndIndex(), clean);
    scrollCaretIntoView();
    return true;
}

// Clearing the composition here matters when insertUserText() refuses everything, because then no
// replace() runs to drop it.
bool TextFieldModel::inputText(const std::string& text) {
    // The committed text takes the composition's place.
    setComposition({}, 0);
    return insertUserText(runtime::decodeUtf8(text), true);
}

std::optional<std::string> TextFieldModel::cutSelection() {
    if (!canCopy() || selectionBeginIndex() == selectionEndIndex()) return std::nullopt;
    // Has to be read before replace(), which removes the characters and collapses the selection.
    // In a field that is not for input the text is returned and nothing is removed.
    std::string cut = selectedText();
    if (type_ == TextFieldType::Input) {
        replace(selectionBeginIndex(), selectionEndIndex(), U"");
        scrollCaretIntoView();
    }
    return cut;
}

// The first value of a result tells that the key was used, the second that the text changed. A
// field that is selectable but not for input takes the moving keys and none of the editing ones.
EditResult TextFieldModel::keyDown(int keyCode, KeyModifiers m) {
    if (!selectable_ && type_ != TextFieldType::Input) return {};
    const bool editable = type_ == TextFieldType::Input;
    const bool hasSelection = selectionBeginIndex() != selectionEndIndex();
    auto removeRange = [&](int b, int e) -> EditResult {
        // Backspace at the start or Delete at the end is still used up, but reports no change.
        if (b == e) return {true, false};
        replace(b, e, U"");
        scrollCaretIntoView();
        return {true, true};
    };
    switch (keyCode) {
        case KEY_BACKSPACE:
            if (!editable) return {};
            if (hasSelection) return removeRange(selectionBeginIndex(), selectionEndIndex());
            return removeRange(m.ctrl ? wordStartBefore(caret_) : std::max(0, caret_ - 1), caret_);
        case KEY_DELETE:
            if (!editable) return {};
            if (hasSelection) return removeRange(selectionBeginIndex(), selectionEndIndex());
            return removeRange(caret_, m.ctrl ? wordEndAfter(caret_) : std::min(length(), caret_ + 1));
        case KEY_ENTER:
            if (!editable || !multiline_) return {};
            // The break skips the restrict pattern, which might not list it, but the length limit
            // still holds.
            return {true, insertUserText(U"\n", false)};
        case KEY_LEFT:
            // A plain arrow key on a selection goes to the selection's edge instead of one step on
            // from the caret. With Shift or Ctrl the move starts at the caret.
            if (hasSelection && !m.shift && !m.ctrl) moveCaret(selectionBeginIndex(), false);
            else moveCaret(m.ctrl ? wordStartBefore(caret_) : caret_ - 1, m.shift);
            return {true, false};
        case KEY_RIGHT:
            if (hasSelection && !m.shift && !m.ctrl) moveCaret(selectionEndIndex(), false);
            else moveCaret(m.ctrl ? wordEndAfter(caret_) : caret_ + 1, m.shift);
            return {true, false};
        case KEY_HOME:
            if (multiline_ && !m.ctrl) moveCaret(getLineOffset(caretLine()), m.shift);
            else moveCaret(0, m.shift);
            return {true, false};
        case KEY_END:
            if (multiline_ && !m.ctrl) {
                const int line = caretLine();
                int end = getLineOffset(line) + getLineLength(line);
                // A line's length can include its break, and a caret behind that would stand on
                // the next line. In "ab\ncd" the end of the first line goes from 3 back to 2.
                if (end > 0 && end <= length() && content_.text()[end - 1] == '\n') --end;
                moveCaret(end, m.shift);
            } else {
                moveCaret(length(), m.shift);
            }
            return {true, false};
        case KEY_UP:
        case KEY_DOWN: {
            if (!multiline_) return {};
            const TextLayout& l = layout();
            // Beyond the first or last line the caret goes to the start or end of the text.
            // Otherwise it keeps its present x, aimed one pixel below the target line's top so
            // that the point falls inside that line.
            const int target = caretLine() + (keyCode == KEY_UP ? -1 : 1);
            if (target < 0) moveCaret(0, m.shift);
            else if (target >= l.numLines()) moveCaret(length(), m.shift);
            else moveCaret(l.insertionIndexAtPoint(l.caretRect(caret_).x, l.lineTop(target) + 1), m.shift);
            return {true, false};
        }
        case KEY_A:
            if (!m.ctrl || m.alt || !selectable_) return {};
            selectAll();
            return {true, false};
        default:
            return {};
    }
}

void TextFieldModel::pointerDown(double x, double y, bool shift) {
    if (!selectable_) return;
    const int index = getInsertionIndexAtPoint(x, y);
    if (shift) setSelection(anchor_, index);
    else setSelection(index, index);
    dragging_ = true;
}

void TextFieldModel::pointerMove(double x, double y) {
    if (!dragging_) return;
    // The anchor stays where pointerDown() left it, and the scrolling that follows lets a drag
    // reach text outside the view.
    setSelection(anchor_, getInsertionIndexAtPoint(x, y));
    scrollCaretIntoView();
}

void TextFieldModel::pointerUp() { dragging_ = false; }

void TextFieldModel::pointerDoubleClick(double x, double y) {
    if (!selectable_) return;
    // Ends the drag that the press began, so that a small movement afterwards does not reshape the
    // selected word.
    dragging_ = false;
    if (displayAsPassword_) {
        selectAll();
        return;
    }
    const std::u32string& s = content_.text();
    int index = getInsertionIndexAtPoint(x, y);
    const int hit = getCharIndexAtPoint(x, y);
    // The insertion index names a gap, which may be the one behind the character under the point,
    // so the character that was hit takes precedence.
    if (hit >= 0) index = hit;
    else if (index >= length() && index > 0) index = length() - 1;
    // On a break or in an empty field there is no run to select, so just the caret is placed.
    if (index < 0 || index >= length() || s[index] == '\n') {
        setSelection(std::clamp(index, 0, length()), std::clamp(index, 0, length()));
        return;
    }
    // The run of word characters, or of other characters, that the point is in.
    const bool word = isWordChar(s[index]);
    int begin = index;
    int end = index + 1;
    while (begin > 0 && s[begin - 1] != '\n' && isWordChar(s[begin - 1]) == word) --begin;
    while (end < length() && s[end] != '\n' && isWordChar(s[end]) == word) ++end;
    setSelection(begin, end);
}

// --- Drawing -------------------------------------------------------------------------------

void TextFieldModel::draw(cairo_t* cr, double x, double y, const TextDrawOptions& options) const {
    // Comes first because the clip rectangle below reads width_ and height_ directly.
    const TextLayout& l = layout();
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rectangle(cr, 0, 0, width_, height_);
    cairo_clip(cr);
    // Fields scrolled out of view or outside the region being redrawn cost nothing.
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    if (x2 <= x1 || y2 <= y1) {
        cairo_restore(cr);
        return;
    }
    const double ox = GUTTER - scrollH();
    const double oy = GUTTER - scrollTop();
    if (composing() && type_ == TextFieldType::Input) {
        // The composition stands in the selection's place, so no selection shows.
        const TextLayout& shown = compositionLayout();
        shown.draw(cr, ox, oy);
        if (options.focused && options.caretVisible) {
            // The composition begins at the start of the selection, so its cursor counts from
            // there in the combined layout.
            const TextRect r = shown.caretRect(selectionBeginIndex() + compositionCursor_);
            setSource(cr, formatForInsertion(selectionBeginIndex(), selectionEndIndex()).resolved().color.value_or(0));
            cairo_rectangle(cr, std::floor(ox + r.x), oy + r.y, 1, r.height);
            cairo_fill(cr);
        }
        cairo_restore(cr);
        return;
    }
    const bool hasSelection = selectionBeginIndex() != selectionEndIndex();
    if (options.focused && hasSelection && selectable_) {
        setSource(cr, options.selectionColor, options.selectionAlpha);
        for (const TextRect& r : l.rangeRects(selectionBeginIndex(), selectionEndIndex()))
            cairo_rectangle(cr, ox + r.x, oy + r.y, r.width, r.height);
        // The selection is painted before the text so that the letters stand on top of it. Filling
        // all rectangles at once keeps a translucent colour even where they overlap.
        cairo_fill(cr);
    }
    l.draw(cr, ox, oy);
    if (options.focused && options.caretVisible && !hasSelection && type_ == TextFieldType::Input) {
        const TextRect r = l.caretRect(caret_);
        // The caret takes the colour of the character before it, at the start that of the first
        // character, and in an empty field that of the default format.
        const TextFormat f = content_.formatOf(std::max(0, caret_ - 1)).value_or(resolvedDefault());
        setSource(cr, f.color.value_or(0));
        // Rounding x down keeps the one-pixel caret from spreading over two columns when the field
        // itself stands on whole pixels.
        cairo_rectangle(cr, std::floor(ox + r.x), oy + r.y, 1, r.height);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

}  // namespace platform::text
