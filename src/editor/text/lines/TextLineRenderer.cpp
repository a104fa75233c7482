/*
 * Draws one line of an editor with its gutter, number, caret and highlights, and tells where a
 * character or a point lies. Setters store a value and mark what became invalid; setText also
 * rebuilds the tab maps and the rendered text at once. The next validation runs update, which
 * chooses skins, fills the text fields, measures and ends in layoutContent. Callers count code
 * points of the text, while the text field counts characters after tab expansion; two index
 * methods convert between them. The geometry methods validate first, so they answer from a current
 * layout.
 */
#include "editor/text/lines/TextLineRenderer.hpp"

#include <algorithm>
#include <map>
#include <typeindex>

#include "editor/text/events/TextEditorLineEvent.hpp"
#include "editor/text/syntax/parser/StyleRanges.hpp"
#include "editor/text/theme/TextLineRendererStyles.hpp"
#include "platform/display/Mouse.hpp"
#include "platform/display/MouseEvent.hpp"
#include "platform/runtime/Utf8.hpp"
#include "platform/ui/core/TextEngine.hpp"

namespace editor::text::lines {

namespace display = platform::display;
namespace runtime = platform::runtime;
namespace ui = platform::ui;
using display::DisplayObjectPtr;
using display::Rectangle;
using ui::InvalidationFlag;

namespace {

// A line's text field: shown text only (never selected or edited by itself), with the I-beam
// while the pointer is over it, since presses there place the editor's caret.
class LineTextField : public display::TextField {
public:
    // The field sizes itself to its text, and measure, the gutter width and the number's right
    // alignment read that size. The wheel is switched off so that a single line never scrolls by
    // itself.
    LineTextField() : TextField(ui::textLayoutEngine()) {
        setAutoSize(display::TextFieldAutoSize::Left);
        setSelectable(false);
        setMouseWheelEnabled(false);
    }
    std::string autoCursor() const override { return display::MouseCursor::IBEAM; }
};

// Spaces a tab at a column becomes. The remainder itself, not what is left to the next stop,
// and 4 when it is 0: the shown text, and every index that callers keep into it, follow this
// rule, so it stays as it is.
int tabSpaces(int column, int tabWidth) {
    // With a tab width of 4, column 0 gives 4 spaces, column 1 gives 1 and column 6 gives 2. The
    // width must not be 0, for which the remainder is undefined; setTabWidth lets nothing below 1
    // in.
    const int n = column % tabWidth;
    return n == 0 ? 4 : n;
}

// Counts divisions by ten: 0 to 9 and negative values give 1, and 100 gives 3.
int decimalDigits(int v) {
    int digits = 1;
    for (long long x = v; x >= 10; x /= 10) ++digits;
    return digits;
}

// A line number never needs more room than this; a larger minimum is a caller's mistake that
// must not become a huge allocation.
constexpr int kMaxLineNumberCharacters = 32;

}  // namespace

// --- construction ---------------------------------------------------------------------------------

TextLineRenderer::TextLineRenderer() {
    // Before the first styling, so that the theme knows the renderer's style by then.
    theme::TextLineRendererStyles::initialize();
    setFocusEnabled(false);
    // The timer is only wired here; refreshCaretTimer starts it once there is a caret to blink.
    caretTimer_.addEventListener(runtime::TimerEvent::TIMER, this, &TextLineRenderer::onCaretTimer);
    addEventListener(display::MouseEvent::MOUSE_DOWN, this, &TextLineRenderer::onMouseDown);
    addEventListener(runtime::Event::ADDED_TO_STAGE, this, &TextLineRenderer::onAddedToStage);
    addEventListener(runtime::Event::REMOVED_FROM_STAGE, this, &TextLineRenderer::onRemovedFromStage);
}

std::optional<ui::StyleContext> TextLineRenderer::styleContext() const {
    // Always this class, so that renderers of a derived class share its look.
    return std::type_index(typeid(TextLineRenderer));
}

// Stops the blinking and lets go of the owner before the base class disposes. Passing null also
// removes the scroll listener, so later scrolls of a living owner no longer reach this renderer.
void TextLineRenderer::dispose() {
    caretTimer_.reset();
    setTextEditorOwner(nullptr);
    UIControl::dispose();
}

// Each field is created only while it is missing, so a repeated call adds no second one. The text
// goes in before the number, so the number is drawn over text that scrolls beneath it. The steps
// of update use both fields without a null check and rely on this having run.
void TextLineRenderer::initialize() {
    if (!mainTextField_) mainTextField_ = add<LineTextField>();
    if (!lineNumberTextField_) {
        auto& numbers = add<LineTextField>();
        numbers.addEventListener(display::MouseEvent::MOUSE_DOWN, this, &TextLineRenderer::onLineNumberMouseDown);
        lineNumberTextField_ = numbers;
    }
}

// --- properties ---------------------------------------------------------------------------------------

template <class T>
void TextLineRenderer::setData(T& slot, T v, InvalidationFlag flag) {
    // An equal value costs no validation. Shared pointers are compared by identity, so a search
    // record changed in place and set again is not noticed here.
    if (slot == v) return;
    slot = std::move(v);
    setInvalid(flag);
}

// An absent text and an empty one are different values, but both leave no characters. The steps
// depend on each other: the tab offsets come from the decoded characters, and the rendered text
// from both. They run now and not at validation, so the index conversions fit the new text at
// once.
void TextLineRenderer::setText(std::optional<std::string> v) {
    if (v == text_) return;
    text_ = std::move(v);
    chars_ = text_ ? runtime::decodeUtf8(*text_) : std::u32string();
    refreshTabOffsets();
    refreshRenderedText();
    setInvalid(InvalidationFlag::Data);
}

void TextLineRenderer::setLineIndex(int v) { setData(lineIndex_, v, InvalidationFlag::Data); }
void TextLineRenderer::setMinLineNumberCharacters(int v) { setData(minLineNumberCharacters_, v, InvalidationFlag::Data); }
void TextLineRenderer::setNumLines(int v) { setData(numLines_, v, InvalidationFlag::Data); }

void TextLineRenderer::setTabWidth(int v) {
    // A width of 0 has no tab stops to expand to (and no remainder to compute).
    if (v < 1) return;
    setData(tabWidth_, v, InvalidationFlag::Data);
}

void TextLineRenderer::setStyleRanges(std::optional<std::vector<int>> v) {
    setData(styleRanges_, std::move(v), InvalidationFlag::Data);
}
void TextLineRenderer::setBreakpoint(bool v) { setData(breakpoint_, v, InvalidationFlag::Data); }
void TextLineRenderer::setBreakpointVerified(bool v) { setData(breakpointVerified_, v, InvalidationFlag::Data); }
void TextLineRenderer::setDebuggerStopped(bool v) { setData(debuggerStopped_, v, InvalidationFlag::State); }
void TextLineRenderer::setLineNumberWidth(std::optional<double> v) { setData(lineNumberWidth_, v, InvalidationFlag::Data); }
void TextLineRenderer::setShowLineNumbers(bool v) { setData(showLineNumbers_, v, InvalidationFlag::Data); }
void TextLineRenderer::setAllowToggleBreakpoints(bool v) { setData(allowToggleBreakpoints_, v, InvalidationFlag::Data); }
void TextLineRenderer::setWordWrap(bool v) { setData(wordWrap_, v, InvalidationFlag::Data); }
// Marks styles and not just data, because the caret takes its colour from this context and update
// recolours it only for styles.
void TextLineRenderer::setDefaultTextStyleContext(int v) { setData(defaultTextStyleContext_, v, InvalidationFlag::Styles); }

// Restarting the timer keeps a caret that just moved from being hidden by a blink already due: the
// validation shows it, and the next blink is a whole interval away.
void TextLineRenderer::setCaretIndex(int v) {
    if (v == caretIndex_) return;
    caretIndex_ = v;
    refreshCaretTimer();
    setInvalid(InvalidationFlag::State);
}

void TextLineRenderer::setTextEditorHasFocus(bool v) {
    if (v == textEditorHasFocus_) return;
    textEditorHasFocus_ = v;
    refreshCaretTimer();
    setInvalid(InvalidationFlag::State);
}

void TextLineRenderer::setSelectionStartIndex(int v) { setData(selectionStartIndex_, v, InvalidationFlag::State); }
void TextLineRenderer::setSelectionEndIndex(int v) { setData(selectionEndIndex_, v, InvalidationFlag::State); }
void TextLineRenderer::setLinkStartChar(int v) { setData(linkStartChar_, v, InvalidationFlag::Data); }
void TextLineRenderer::setLinkEndChar(int v) { setData(linkEndChar_, v, InvalidationFlag::Data); }
void TextLineRenderer::setSearchResult(TextEditorSearchResultPtr v) {
    setData(searchResult_, std::move(v), InvalidationFlag::State);
}

// An owner that is already gone locks to null, and then there is nothing to stop listening on. The
// early return for the same owner keeps the listener and the layout as they are. A new owner may
// be scrolled elsewhere, so the line is laid out again.
void TextLineRenderer::setTextEditorOwner(const std::shared_ptr<ITextLineRendererOwner>& owner) {
    auto old = owner_.lock();
    if (old == owner) return;
    if (old) old->scrollEventSource().removeEventListener(runtime::Event::SCROLL, this, &TextLineRenderer::onOwnerScroll);
    owner_ = owner;
    if (owner) owner->scrollEventSource().addEventListener(runtime::Event::SCROLL, this, &TextLineRenderer::onOwnerScroll);
    setInvalid(InvalidationFlag::Data);
}

// --- style properties ---------------------------------------------------------------------------------

void TextLineRenderer::setEmbedFonts(bool v) { setStyleValue("embedFonts", embedFonts_, v); }
void TextLineRenderer::setLineNumberTextFormat(std::optional<platform::text::TextFormat> v) {
    setStyleValue("lineNumberTextFormat", lineNumberTextFormat_, std::move(v));
}
void TextLineRenderer::setGutterBackgroundSkin(DisplayObjectPtr v) {
    setStyleValue("gutterBackgroundSkin", gutterBackgroundSkin_, std::move(v));
}
void TextLineRenderer::setBreakpointGutterBackgroundSkin(DisplayObjectPtr v) {
    setStyleValue("breakpointGutterBackgroundSkin", breakpointGutterBackgroundSkin_, std::move(v));
}
void TextLineRenderer::setBackgroundSkin(DisplayObjectPtr v) { setStyleValue("backgroundSkin", backgroundSkin_, std::move(v)); }
void TextLineRenderer::setFocusedBackgroundSkin(DisplayObjectPtr v) {
    setStyleValue("focusedBackgroundSkin", focusedBackgroundSkin_, std::move(v));
}
void TextLineRenderer::setDebuggerStoppedBackgroundSkin(DisplayObjectPtr v) {
    setStyleValue("debuggerStoppedBackgroundSkin", debuggerStoppedBackgroundSkin_, std::move(v));
}
void TextLineRenderer::setSelectedTextBackgroundSkin(DisplayObjectPtr v) {
    setStyleValue("selectedTextBackgroundSkin", selectedTextBackgroundSkin_, std::move(v));
}
void TextLineRenderer::setSelectedTextBackgroundSkinFactory(SkinFactoryPtr v) {
    setStyleValue("selectedTextBackgroundSkinFactory", selectedTextBackgroundSkinFactory_, std::move(v));
}
void TextLineRenderer::setSelectedTextUnfocusedBackgroundSkin(DisplayObjectPtr v) {
    setStyleValue("selectedTextUnfocusedBackgroundSkin", selectedTextUnfocusedBackgroundSkin_, std::move(v));
}
void TextLineRenderer::setSelectedTextUnfocusedBackgroundSkinFactory(SkinFactoryPtr v) {
    setStyleValue("selectedTextUnfocusedBackgroundSkinFactory", selectedTextUnfocusedBackgroundSkinFactory_, std::move(v));
}
void TextLineRenderer::setSearchResultBackgroundSkinFactory(SkinFactoryPtr v) {
    setStyleValue("searchResultBackgroundSkinFactory", searchResultBackgroundSkinFactory_, std::move(v));
}
void TextLineRenderer::setTextStyles(syntax::format::TextStylesPtr v) {
    setStyleValue("textStyles", textStyles_, std::move(v));
}
void TextLineRenderer::setBreakpointSkin(DisplayObjectPtr v) { setStyleValue("breakpointSkin", breakpointSkin_, std::move(v)); }
void TextLineRenderer::setUnverifiedBreakpointSkin(DisplayObjectPtr v) {
    setStyleValue("unverifiedBreakpointSkin", unverifiedBreakpointSkin_, std::move(v));
}
void TextLineRenderer::setGutterGap(double v) { setStyleValue("gutterGap", gutterGap_, v); }
void TextLineRenderer::setGutterPaddingLeft(double v) { setStyleValue("gutterPaddingLeft", gutterPaddingLeft_, v); }
void TextLineRenderer::setGutterPaddingRight(double v) { setStyleValue("gutterPaddingRight", gutterPaddingRight_, v); }
void TextLineRenderer::setHighlightAllFindResults(bool v) {
    setStyleValue("highlightAllFindResults", highlightAllFindResults_, v);
}

// Resets one style by calling its setter with null, 0 or false, so clearing takes the same way as
// setting. Each key is the name that the setter hands to setStyleValue. A name without an entry
// changes nothing and returns false, so a new style property needs its entry here too.
bool TextLineRenderer::clearStyle(std::string_view name) {
    using Clear = void (*)(TextLineRenderer&);
    // The transparent std::less<> lets find take the string_view without building a string first.
    static const std::map<std::string, Clear, std::less<>> clears{
        {"embedFonts", [](TextLineRenderer& r) { r.setEmbedFonts(false); }},
        {"lineNumberTextFormat", [](TextLineRenderer& r) { r.setLineNumberTextFormat(std::nullopt); }},
        {"gutterBackgroundSkin", [](TextLineRenderer& r) { r.setGutterBackgroundSkin(nullptr); }},
        {"breakpointGutterBackgroundSkin", [](TextLineRenderer& r) { r.setBreakpointGutterBackgroundSkin(nullptr); }},
        {"backgroundSkin", [](TextLineRenderer& r) { r.setBackgroundSkin(nullptr); }},
        {"focusedBackgroundSkin", [](TextLineRenderer& r) { r.setFocusedBackgroundSkin(nullptr); }},
        {"debuggerStoppedBackgroundSkin", [](TextLineRenderer& r) { r.setDebuggerStoppedBackgroundSkin(nullptr); }},
        {"selectedTextBackgroundSkin", [](TextLineRenderer& r) { r.setSelectedTextBackgroundSkin(nullptr); }},
        {"selectedTextBackgroundSkinFactory", [](TextLineRenderer& r) { r.setSelectedTextBackgroundSkinFactory(nullptr); }},
        {"selectedTextUnfocusedBackgroundSkin", [](TextLineRenderer& r) { r.setSelectedTextUnfocusedBackgroundSkin(nullptr); }},
        {"selectedTextUnfocusedBackgroundSkinFactory",
         [](TextLineRenderer& r) { r.setSelectedTextUnfocusedBackgroundSkinFactory(nullptr); }},
        {"searchResultBackgroundSkinFactory", [](TextLineRenderer& r) { r.setSearchResultBackgroundSkinFactory(nullptr); }},
        {"textStyles", [](TextLineRenderer& r) { r.setTextStyles(nullptr); }},
        {"breakpointSkin", [](TextLineRenderer& r) { r.setBreakpointSkin(nullptr); }},
        {"unverifiedBreakpointSkin", [](TextLineRenderer& r) { r.setUnverifiedBreakpointSkin(nullptr); }},
        {"gutterGap", [](TextLineRenderer& r) { r.setGutterGap(0); }},
        {"gutterPaddingLeft", [](TextLineRenderer& r) { r.setGutterPaddingLeft(0); }},
        {"gutterPaddingRight", [](TextLineRenderer& r) { r.setGutterPaddingRight(0); }},
        {"highlightAllFindResults", [](TextLineRenderer& r) { r.setHighlightAllFindResults(false); }},
    };
    auto it = clears.find(name);
    if (it == clears.end()) return false;
    it->second(*this);
    return true;
}

// --- tab expansion and index maps -----------------------------------------------------------------------

void TextLineRenderer::refreshTabOffsets() {
    // One pass fills two maps. The first pairs a tab's text index with the number of spaces it
    // becomes; the second lists the rendered index of every space after a tab's first. For a
    // leading tab of 4 spaces that is the pair (0, 4) and the list 1, 2, 3. Both come out in
    // ascending order, which lets the index conversions stop early.
    tabToSpaceOffsets_.clear();
    spaceToTabOffsets_.clear();
    int searchStart = 0;
    int renderedEnd = 0;
    for (int i = 0; i < textLength(); ++i) {
        if (chars_[i] != U'\t') continue;
        // The column counts rendered characters: where the last expansion ended, plus the plain
        // characters since. In "ab", tab, "c", tab with a width of 4, the first tab is at column 2
        // and becomes 2 spaces, ending at 4; the second is at 4 + 1 = 5 and becomes 1 space.
        const int column = renderedEnd + (i - searchStart);
        const int n = tabSpaces(column, tabWidth_);
        tabToSpaceOffsets_.emplace_back(i, n);
        // The first space stands for the tab itself, so it is left out; a tab of one space adds
        // nothing.
        for (int r = column + 1; r < column + n; ++r) spaceToTabOffsets_.push_back(r);
        renderedEnd = column + n;
        searchStart = i + 1;
    }
}

// Copies the stretches between tabs and puts each tab's spaces in its place, so the tab offsets
// must already belong to these characters. The result is never empty, which the code that takes
// its size minus 1 relies on.
void TextLineRenderer::refreshRenderedText() {
    if (chars_.empty()) {
        // The field always has one line to measure and to place the caret on.
        rendered_.assign(1, U' ');
        return;
    }
    rendered_.clear();
    int previous = 0;
    for (const auto& [tab, n] : tabToSpaceOffsets_) {
        rendered_.append(chars_, previous, tab - previous);
        rendered_.append(static_cast<std::size_t>(n), U' ');
        previous = tab + 1;
    }
    // After a trailing tab, previous equals the text's length; append accepts that start and adds
    // nothing.
    rendered_.append(chars_, previous, std::u32string::npos);
}

// Adds what each earlier tab grew by. With a leading tab of 4 spaces, text index 1 becomes 1 + 3 =
// 4. A tab at the index itself is not counted, so it maps to its first space, and the index just
// past the last character of a text maps to the end of the rendered text.
int TextLineRenderer::textIndexToRenderedIndex(int index) const {
    int r = index;
    for (const auto& [tab, n] : tabToSpaceOffsets_) {
        if (tab >= index) break;
        r += n - 1;
    }
    return r;
}

// The way back: takes off one for each extra space up to and including the index. With a leading
// tab of 4 spaces, rendered 4 becomes 4 - 3 = 1, and rendered 0 to 3 all become 0, the tab itself.
int TextLineRenderer::renderedIndexToTextIndex(int index) const {
    int r = index;
    for (int space : spaceToTabOffsets_) {
        if (space > index) break;
        --r;
    }
    return r;
}

// For an empty line this is the single placeholder space, not an empty string.
std::string TextLineRenderer::renderedText() const { return runtime::encodeUtf8(rendered_); }

// --- caret timer and events -------------------------------------------------------------------------------

void TextLineRenderer::refreshCaretTimer() {
    // Reset comes first even when the timer starts again, so that the interval begins anew. If
    // focus, caret or stage is missing, the timer stays stopped.
    caretTimer_.reset();
    // Off the stage nobody sees the caret: no timer runs for a renderer that waits for reuse.
    if (textEditorHasFocus_ && caretIndex_ >= 0 && stage()) caretTimer_.start();
}

void TextLineRenderer::onAddedToStage(runtime::Event&) {
    // Focus or caret may have been set while the renderer was off the stage, when the timer could
    // not start, so that choice is made again here.
    refreshCaretTimer();
    // Back in view, the caret shows at once and blinks from there.
    if (caretTimer_.running()) setInvalid(InvalidationFlag::State);
}
void TextLineRenderer::onRemovedFromStage(runtime::Event&) { caretTimer_.reset(); }

// Flips the skin directly, since a blink needs no new layout. A validation in between shows the
// caret again through refreshCaretPosition.
void TextLineRenderer::onCaretTimer(runtime::Event&) {
    if (caretSkin_) caretSkin_->setVisible(!caretSkin_->visible());
}

void TextLineRenderer::onMouseDown(display::MouseEvent& e) {
    if (!allowToggleBreakpoints_ || !lineNumberTextField_) return;
    // A press on the line number asks to select the line, not to toggle its breakpoint.
    if (e.target() == lineNumberTextField_.get()) return;
    // The number's x already includes the scroll position, as the local point does, so the
    // comparison also holds in a scrolled editor. Scrolled by 100, with a gutter of 40, a number
    // 20 wide and a right padding of 5, the number starts at 115: a press at 110 toggles, one at
    // 120 does not.
    const display::Point local = globalToLocal({e.stageX, e.stageY});
    if (local.x > lineNumberTextField_->x()) return;
    dispatchEvent(std::make_shared<events::TextEditorLineEvent>(events::TextEditorLineEvent::TOGGLE_BREAKPOINT, lineIndex_));
}

// Selecting a line does not depend on whether breakpoints may be toggled. Should the same press
// also arrive at onMouseDown, its target is the number field and it is ignored there.
void TextLineRenderer::onLineNumberMouseDown(runtime::Event&) {
    dispatchEvent(std::make_shared<events::TextEditorLineEvent>(events::TextEditorLineEvent::SELECT_LINE, lineIndex_));
}

void TextLineRenderer::onOwnerScroll(runtime::Event&) {
    auto owner = owner_.lock();
    // The old position is the one layoutContent last used. A scroll that leaves the horizontal
    // position alone, such as a vertical one, therefore costs no layout.
    if (owner && owner->scrollX() != oldScrollX_) setInvalid(InvalidationFlag::Scroll);
}

// --- validation -----------------------------------------------------------------------------------------------

void TextLineRenderer::update() {
    // The scroll flag has no step of its own: measure and layoutContent run at every validation,
    // and that is enough to move the gutter along.
    const bool data = isInvalid(InvalidationFlag::Data);
    const bool size = isInvalid(InvalidationFlag::Size);
    const bool state = isInvalid(InvalidationFlag::State);
    const bool styles = isInvalid(InvalidationFlag::Styles);
    // Needed for all three: the line index is data, the search record is state, and whether
    // matches are highlighted is a style. layoutContent later places what is collected here.
    if (data || state || styles) refreshCurrentSearchResults();
    if (state || styles) refreshBackgroundSkin();
    if (data || styles) {
        refreshGutterBackgroundSkin();
        refreshBreakpointSkin();
    }
    if (styles) refreshCaretSkin();
    // The order matters. The number needs its text and font before its width can count towards the
    // gutter, and wrapping needs the gutter width to know what is left for the text. The
    // breakpoint skin, whose width counts too, was chosen above.
    if (data || styles) {
        refreshLineNumber();
        refreshText();
        refreshLineNumberTextStyles();
        refreshGutterWidth();
        refreshWordWrap();
    } else if (size) {
        refreshWordWrap();
    }
    measure();
    layoutContent();
}

void TextLineRenderer::refreshCurrentSearchResults() {
    currentSearchResults_.clear();
    if (!highlightAllFindResults_ || !searchResult_) return;
    for (const SearchResultItem& item : searchResult_->results)
        if (item.startLine() <= lineIndex_ && lineIndex_ <= item.endLine()) currentSearchResults_.push_back(item);
}

// Places a skin at a depth, where a negative or too large index means the top. The highest index
// differs by case: among 5 children, one that is already here can go to 4 at most, while a new one
// may be added at 5.
void TextLineRenderer::attachSkin(const DisplayObjectPtr& skin, int index) {
    const int n = numChildren();
    if (skin->parent().get() == this) {
        // Already one of ours (another role showed it): only its depth changes.
        setChildIndex(skin, index < 0 || index >= n ? n - 1 : index);
    } else {
        addChildAt(skin, index < 0 || index > n ? n : index);
    }
    // A skin that observes states follows this renderer while attached; detachSkin takes the
    // context away again.
    if (auto observer = std::dynamic_pointer_cast<ui::StateObserver>(skin)) observer->setStateContext(sharedAs<ui::UIControl>());
}

void TextLineRenderer::detachSkin(const DisplayObjectPtr& skin) {
    if (!skin) return;
    if (auto observer = std::dynamic_pointer_cast<ui::StateObserver>(skin)) observer->setStateContext(nullptr);
    // The skin may have been moved to another parent meanwhile, so it is removed only while it is
    // still a child of this renderer.
    if (skin->parent().get() == this) removeChild(skin);
}

// Removes from the back, so the first skins stay matched to the first rectangles and can be used
// again.
void TextLineRenderer::detachAll(std::vector<DisplayObjectPtr>& skins, std::size_t keep) {
    while (skins.size() > keep) {
        detachSkin(skins.back());
        skins.pop_back();
    }
}

// Swaps the skin shown in one role. The same skin returns early, with its depth and state context
// untouched; a null choice just leaves the role empty. The role holds its skin through a handle,
// which has to be locked before the old one can be detached.
void TextLineRenderer::exchangeSkin(display::Handle<display::DisplayObject>& current, const DisplayObjectPtr& chosen,
                                    int index) {
    if (current == chosen) return;
    detachSkin(current.lock());
    current = chosen;
    if (chosen) attachSkin(chosen, index);
}

// The debugger's skin wins, then the focused one, then the plain one, and a special skin that is
// not set falls through to the next. The focused skin marks the caret's line only while no
// selection touches it: caret 5 with both selection indices at -1 gets it, a selection from 2 to 5
// does not. Depth 0 puts it behind everything else.
void TextLineRenderer::refreshBackgroundSkin() {
    DisplayObjectPtr chosen = backgroundSkin_;
    if (debuggerStopped_ && debuggerStoppedBackgroundSkin_) {
        chosen = debuggerStoppedBackgroundSkin_;
    } else if (textEditorHasFocus_ && caretIndex_ != -1 && selectionStartIndex_ == -1 && selectionEndIndex_ == -1 &&
               focusedBackgroundSkin_) {
        chosen = focusedBackgroundSkin_;
    }
    exchangeSkin(currentBackgroundSkin_, chosen, 0);
}

void TextLineRenderer::refreshGutterBackgroundSkin() {
    // A breakpoint line without a gutter skin of its own falls back to the plain gutter.
    DisplayObjectPtr chosen = breakpoint_ && breakpointGutterBackgroundSkin_ ? breakpointGutterBackgroundSkin_
                                                                             : gutterBackgroundSkin_;
    // Just below the line number.
    exchangeSkin(currentGutterBackgroundSkin_, chosen, getChildIndex(lineNumberTextField_));
}

void TextLineRenderer::refreshBreakpointSkin() {
    // Chosen even when the line has no breakpoint; layoutContent hides it then. The gutter so
    // keeps room for the mark, and the text does not shift when a breakpoint is toggled.
    DisplayObjectPtr chosen = !breakpointVerified_ && unverifiedBreakpointSkin_ ? unverifiedBreakpointSkin_ : breakpointSkin_;
    exchangeSkin(currentBreakpointSkin_, chosen, -1);
}

// Takes the colour from the default text style, or 0 when there is no such style or it has no
// colour. The skin is made once and recoloured later. Its width stays 2, while
// refreshCaretPosition gives it the height of the character it stands at.
void TextLineRenderer::refreshCaretSkin() {
    std::uint32_t color = 0;
    if (textStyles_) {
        auto it = textStyles_->find(defaultTextStyleContext_);
        if (it != textStyles_->end() && it->second.color) color = *it->second.color;
    }
    if (!caretSkin_) {
        auto caret = std::make_shared<ui::RectangleSkin>(ui::FillStyle::solidColor(color));
        caret->setSize(2, 2);
        addChildAt(caret, getChildIndex(mainTextField_) + 1);
        caretSkin_ = caret;
    }
    // Presses on the caret have to reach the text beneath it.
    caretSkin_->setMouseEnabled(false);
    caretSkin_->setMouseChildren(false);
    caretSkin_->setFill(ui::FillStyle::solidColor(color));
}

// Shows the index counted from 1, padded on the left to the digits of the line count or the wanted
// minimum, whichever is more. Index 6 of 1234 lines gives three spaces and a 7. A negative line
// count adds no padding of its own. The sum is made in long long, so the largest index does not
// overflow.
void TextLineRenderer::refreshLineNumber() {
    std::string number = std::to_string(static_cast<long long>(lineIndex_) + 1);
    const int width = std::min(kMaxLineNumberCharacters,
                               std::max(minLineNumberCharacters_, numLines_ >= 0 ? decimalDigits(numLines_) : 0));
    if (static_cast<int>(number.size()) < width) number.insert(0, width - number.size(), ' ');
    lineNumberTextField_->setText(number);
}

// Sets the default format and the whole text first, then formats the runs on top of it. Without
// text styles, the plain format is all there is.
void TextLineRenderer::refreshText() {
    const platform::text::TextFormat* defaultFormat = nullptr;
    if (textStyles_) {
        auto it = textStyles_->find(defaultTextStyleContext_);
        if (it != textStyles_->end()) defaultFormat = &it->second;
    }
    mainTextField_->setDefaultTextFormat(defaultFormat ? *defaultFormat : platform::text::TextFormat());
    mainTextField_->setText(runtime::encodeUtf8(rendered_));
    if (!textStyles_) return;

    const int length = textLength();
    // Runs and links count text indices, but the field formats rendered ones, so both ends are
    // converted. Empty parts are skipped, so callers need not check for them.
    const auto apply = [this](const platform::text::TextFormat& format, int begin, int end) {
        if (begin < end) mainTextField_->setTextFormat(format, textIndexToRenderedIndex(begin), textIndexToRenderedIndex(end));
    };
    // The link is drawn only where it is a real range of the text.
    const int linkStart = std::min(linkStartChar_, length);
    const int linkEnd = std::min(linkEndChar_, length);
    const bool hasLink = linkStartChar_ >= 0 && linkEnd > linkStart;
    for (const auto& run : syntax::parser::StyleRanges::runs(styleRanges_, length, defaultTextStyleContext_)) {
        auto it = textStyles_->find(run.context);
        // A context without a style of its own is drawn in the default one.
        const platform::text::TextFormat* found = it != textStyles_->end() ? &it->second : defaultFormat;
        platform::text::TextFormat format = found ? *found : platform::text::TextFormat();
        // Runs format their own characters afresh, so no underline is left over from before.
        if (!format.underline) format.underline = false;
        // With runs 0-3, 3-9 and 9-20 and a link from 4 to 12, the second run becomes 3-4 plain
        // and 4-9 underlined. The third run does not hold the link's start, so 9-12 stays plain.
        if (hasLink && linkStart >= run.begin && linkStart < run.end) {
            // The underline covers at most the run the link starts in.
            const int end = std::min(linkEnd, run.end);
            platform::text::TextFormat underlined = format;
            underlined.underline = true;
            apply(format, run.begin, linkStart);
            apply(underlined, linkStart, end);
            apply(format, end, run.end);
        } else {
            apply(format, run.begin, run.end);
        }
    }
    // No run covers the placeholder space, so it is formatted here; an empty line then has the
    // height of the default style.
    if (length == 0 && defaultFormat) mainTextField_->setTextFormat(*defaultFormat);
    mainTextField_->setEmbedFonts(embedFonts_);
}

// The number's own format wins over the default text style; with neither, the field is left as it
// is. It is set both as the default, for numbers assigned later, and on the characters already
// there.
void TextLineRenderer::refreshLineNumberTextStyles() {
    std::optional<platform::text::TextFormat> format = lineNumberTextFormat_;
    if (!format && textStyles_) {
        auto it = textStyles_->find(defaultTextStyleContext_);
        if (it != textStyles_->end()) format = it->second;
    }
    if (!format) return;
    lineNumberTextField_->setDefaultTextFormat(*format);
    lineNumberTextField_->setTextFormat(*format);
    lineNumberTextField_->setEmbedFonts(embedFonts_);
}

// A breakpoint mark 10 wide, a gap of 4, a number 20 wide and paddings of 3 and 5 make 42. With
// numbers hidden, the gap goes too and 18 remain. A given number width replaces the measured one.
void TextLineRenderer::refreshGutterWidth() {
    double width = 0;
    if (allowToggleBreakpoints_ && currentBreakpointSkin_) {
        // A skin that is a control may not know its width before it has been validated.
        if (auto* c = dynamic_cast<ui::UIControl*>(currentBreakpointSkin_.get())) c->validateNow();
        width += currentBreakpointSkin_->width();
    }
    if (showLineNumbers_) {
        if (width > 0) width += gutterGap_;
        width += lineNumberWidth_ ? *lineNumberWidth_ : lineNumberTextField_->width();
    }
    gutterWidth_ = width + gutterPaddingLeft_ + gutterPaddingRight_;
}

// Wrapping needs a width set from outside; without one the line is as wide as its text. At a width
// of 300 and a gutter of 42, the text wraps at 258, and a line narrower than its gutter gives 0,
// not a negative width.
void TextLineRenderer::refreshWordWrap() {
    if (explicitWidth() && wordWrap_ && !chars_.empty()) {
        // Wrapping first: a field that sizes itself to its text would take its own width back.
        mainTextField_->setWordWrap(true);
        mainTextField_->setWidth(std::max(0.0, *explicitWidth() - gutterWidth_));
    } else {
        mainTextField_->setWordWrap(false);
    }
}

// Explicit sizes win over measured ones. It runs after the wrapping, because a wrapped field is as
// tall as all its visual lines. A hidden number does not count towards the height.
void TextLineRenderer::measure() {
    const double width = explicitWidth().value_or(gutterWidth_ + mainTextField_->width());
    double height = mainTextField_->height();
    if (showLineNumbers_) height = std::max(height, lineNumberTextField_->height());
    saveMeasurements(width, explicitHeight().value_or(height));
}

void TextLineRenderer::layoutContent() {
    const double w = actualWidth();
    const double h = actualHeight();
    auto owner = owner_.lock();
    const double scrollX = owner ? owner->scrollX() : 0;
    // Kept so that onOwnerScroll can tell whether a later scroll moved sideways.
    oldScrollX_ = scrollX;

    // The gutter moves by the scroll position and so stays in view, while the text field keeps its
    // place and slides beneath it.
    if (currentGutterBackgroundSkin_) {
        currentGutterBackgroundSkin_->setX(scrollX);
        currentGutterBackgroundSkin_->setY(0);
        currentGutterBackgroundSkin_->setWidth(gutterWidth_);
        currentGutterBackgroundSkin_->setHeight(h);
    }
    if (currentBackgroundSkin_) {
        // With a gutter skin the background begins where the gutter ends; without one it covers
        // the gutter's area too.
        const double x = currentGutterBackgroundSkin_ ? gutterWidth_ : 0;
        currentBackgroundSkin_->setX(x);
        currentBackgroundSkin_->setY(0);
        currentBackgroundSkin_->setWidth(std::max(0.0, w - x));
        currentBackgroundSkin_->setHeight(h);
    }
    if (currentBreakpointSkin_) {
        currentBreakpointSkin_->setVisible(allowToggleBreakpoints_ && breakpoint_);
        // Validated first, because centring the mark needs its final height.
        if (auto* c = dynamic_cast<ui::UIControl*>(currentBreakpointSkin_.get())) c->validateNow();
        currentBreakpointSkin_->setX(gutterPaddingLeft_ + scrollX);
        currentBreakpointSkin_->setY((h - currentBreakpointSkin_->height()) / 2);
    }
    lineNumberTextField_->setVisible(showLineNumbers_);
    lineNumberTextField_->setX(scrollX + gutterWidth_ - lineNumberTextField_->width() - gutterPaddingRight_);
    mainTextField_->setX(gutterWidth_);

    // The two baselines meet: the taller field is centred, the other follows its first line.
    const double mainHeight = mainTextField_->height();
    const double numberHeight = lineNumberTextField_->height();
    const double mainAscent = mainTextField_->getLineMetrics(0).ascent;
    const double numberAscent = lineNumberTextField_->getLineMetrics(0).ascent;
    if (numberHeight <= mainHeight) {
        mainTextField_->setY((h - mainHeight) / 2);
        lineNumberTextField_->setY(numberHeight == mainHeight ? mainTextField_->y()
                                                              : mainTextField_->y() + mainAscent - numberAscent);
    } else {
        lineNumberTextField_->setY((h - numberHeight) / 2);
        mainTextField_->setY(lineNumberTextField_->y() + numberAscent - mainAscent);
    }

    // These come last because they read the text field's final position. The selection goes before
    // the matches, whose depth depends on whether a selection is drawn.
    refreshCaretPosition();
    refreshSelectedTextBackgroundSkins();
    refreshSearchResultBackgroundSkins();
}

// --- caret, selection and find highlights -------------------------------------------------------------------

std::optional<Rectangle> TextLineRenderer::shownCharEdge(int rendered) const {
    // A position without a character of its own, such as the one after the last, gets an edge of
    // width 0 at the right side of the character before it. Absent when neither has a box.
    if (auto b = mainTextField_->getCharBoundaries(rendered)) return b;
    if (rendered <= 0) return std::nullopt;
    auto previous = mainTextField_->getCharBoundaries(rendered - 1);
    if (!previous) return std::nullopt;
    return Rectangle(previous->x + previous->width, previous->y, 0, previous->height);
}

void TextLineRenderer::refreshCaretPosition() {
    // Stays 0 while no caret is shown.
    caretX_ = 0;
    if (!caretSkin_) return;
    if (!textEditorHasFocus_ || caretIndex_ < 0) {
        caretSkin_->setVisible(false);
        return;
    }
    double x = mainTextField_->x();
    double y = mainTextField_->y();
    // Start of the text and height of its first line, used when the field gives no box for the
    // caret's place.
    double height = mainTextField_->getLineMetrics(0).height;
    std::optional<Rectangle> b;
    if (chars_.empty()) {
        // Before the placeholder space.
        b = mainTextField_->getCharBoundaries(0);
        if (b) b->width = 0;
    } else if (caretIndex_ >= textLength()) {
        // After the last shown character, so after the whole expansion of a trailing tab.
        b = mainTextField_->getCharBoundaries(static_cast<int>(rendered_.size()) - 1);
        if (b) b->x += b->width;
    } else {
        b = shownCharEdge(textIndexToRenderedIndex(caretIndex_));
    }
    if (b) {
        x += b->x;
        y += b->y;
        height = b->height;
    }
    caretSkin_->setX(x);
    caretSkin_->setY(y);
    caretSkin_->setHeight(height);
    // Shows the caret even if a blink had just hidden it.
    caretSkin_->setVisible(true);
    caretX_ = x;
}

// Gives one entry per visual line for the rendered range from s up to, not including, e; an entry
// is absent when its ends have no boxes. With visual lines of 10 and 6 characters, 7 to 12 gives
// characters 7-9 on the first and 10-11 on the second.
std::vector<std::optional<Rectangle>> TextLineRenderer::rangeRects(int s, int e, bool wholeEmptyLines) const {
    std::vector<std::optional<Rectangle>> out;
    const int shown = static_cast<int>(rendered_.size());
    const bool empty = chars_.empty();
    int first = 0;
    int count = 1;
    if (wordWrap_) {
        // The position after the last character is on no line, so the last character is asked for
        // instead. The rendered text holds at least one character, so the index stays at 0 or
        // above.
        first = mainTextField_->getLineIndexOfChar(s == shown ? s - 1 : s);
        const int last = mainTextField_->getLineIndexOfChar(e == shown ? e - 1 : e);
        if (first < 0 || last < first) return out;
        count = last - first + 1;
    }
    int offset = first >= 1 ? mainTextField_->getLineOffset(first) : 0;
    for (int i = 0; i < count; ++i) {
        const int lineLength = empty ? 0 : wordWrap_ ? mainTextField_->getLineLength(first + i) : shown;
        const int lineStart = std::max(offset, s);
        const int next = offset + lineLength;
        // If the range ends within this visual line, its end is the left edge of character e.
        // Otherwise it is the line's last character, whose width is added below. A range ending
        // just where a line wraps gives the next line a width of 0, which place hides.
        const int lineEnd = e < next ? e : std::max(0, next - 1);
        const auto start = shownCharEdge(lineStart);
        const auto end = shownCharEdge(lineEnd);
        if (start && end) {
            // A range that runs on past this visual line covers its last character too.
            const double extra = e >= next ? end->width : 0;
            Rectangle r(mainTextField_->x() + start->x, mainTextField_->y() + start->y, extra + end->x - start->x,
                        end->y + end->height - start->y);
            // An empty line has no characters to cover, so a selection marks it over the whole
            // field.
            if (lineLength == 0 && lineStart == lineEnd && wholeEmptyLines) r.width = mainTextField_->width();
            out.emplace_back(r);
        } else {
            out.emplace_back(std::nullopt);
        }
        offset = next;
    }
    return out;
}

namespace {

// A part with nothing to cover hides its skin but keeps it, so skins and rectangles stay paired by
// index.
void place(const DisplayObjectPtr& skin, const std::optional<Rectangle>& r) {
    if (!r || r->width <= 0 || r->height <= 0) {
        skin->setVisible(false);
        return;
    }
    skin->setX(r->x);
    skin->setY(r->y);
    skin->setWidth(r->width);
    skin->setHeight(r->height);
    skin->setVisible(true);
}

}  // namespace

void TextLineRenderer::refreshSelectedTextBackgroundSkins() {
    const bool focused = textEditorHasFocus_;
    const DisplayObjectPtr& skin =
        !focused && selectedTextUnfocusedBackgroundSkin_ ? selectedTextUnfocusedBackgroundSkin_ : selectedTextBackgroundSkin_;
    const SkinFactoryPtr& factory = !focused && selectedTextUnfocusedBackgroundSkinFactory_
                                        ? selectedTextUnfocusedBackgroundSkinFactory_
                                        : selectedTextBackgroundSkinFactory_;
    // What the present skins were made from. When it or the focus changes, they are let go and
    // made anew; otherwise they are kept and only moved.
    const std::shared_ptr<const void> source = factory ? std::shared_ptr<const void>(factory) : skin;
    if (focused != selectedTextSkinsAreFocused_ || source != selectedTextSkinsSource_) detachAll(selectedTextBackgroundSkins_);
    selectedTextSkinsAreFocused_ = focused;
    selectedTextSkinsSource_ = source;

    std::vector<std::optional<Rectangle>> rects;
    if (selectionStartIndex_ >= 0 && selectionEndIndex_ >= 0 && source) {
        const int length = textLength();
        // The selection may run backwards and past the end of the text: 9 to 2 in a line of 6
        // characters becomes 2 to 6. An index of -1 on either side means no selection here.
        const int lo = std::min({selectionStartIndex_, selectionEndIndex_, length});
        const int hi = std::min(std::max(selectionStartIndex_, selectionEndIndex_), length);
        rects = rangeRects(textIndexToRenderedIndex(lo), textIndexToRenderedIndex(hi), true);
    }
    detachAll(selectedTextBackgroundSkins_, rects.size());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (i >= selectedTextBackgroundSkins_.size()) {
            DisplayObjectPtr made;
            if (factory) {
                // A factory makes one skin for each visual line, so only with a factory can a
                // selection over several wrapped lines be marked whole.
                made = (*factory)();
            } else if (i == 0 && (!skin->parent() || skin->parent().get() == this)) {
                // One skin marks one visual line, and only while no other renderer shows it.
                made = skin;
            }
            // Stopping here leaves no gap in the list; the remaining visual lines go unmarked.
            if (!made) break;
            // Taking the text field's own index puts the skin directly behind the text.
            attachSkin(made, getChildIndex(mainTextField_));
            selectedTextBackgroundSkins_.push_back(made);
        }
        // Exact rectangles for empty ranges too: a highlight of width 0 is simply not shown.
        place(selectedTextBackgroundSkins_[i], rects[i]);
    }
}

void TextLineRenderer::refreshSearchResultBackgroundSkins() {
    const SkinFactoryPtr& factory = searchResultBackgroundSkinFactory_;
    // Skins from another factory cannot be reused.
    if (factory != searchResultSkinsSource_) detachAll(searchResultBackgroundSkins_);
    searchResultSkinsSource_ = factory;

    // Each match's part of this line: from its start on its first line, whole on the lines in
    // between, up to its end on its last line; a part that cannot be placed is not shown.
    std::vector<std::optional<Rectangle>> rects;
    if (factory) {
        const int length = textLength();
        for (const SearchResultItem& item : currentSearchResults_) {
            const int lo = std::clamp(item.startLine() == lineIndex_ ? item.startChar() : 0, 0, length);
            const int hi = std::clamp(item.endLine() == lineIndex_ ? item.endChar() : length, 0, length);
            if (lo >= hi) continue;
            for (auto& r : rangeRects(textIndexToRenderedIndex(lo), textIndexToRenderedIndex(hi), false))
                if (r) rects.push_back(r);
        }
    }
    detachAll(searchResultBackgroundSkins_, rects.size());
    // Rectangles exist only when there is a factory, so it can be called below without another
    // check.
    if (rects.empty()) return;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (i >= searchResultBackgroundSkins_.size()) {
            DisplayObjectPtr made = (*factory)();
            if (!made) break;
            // Above the text while a selection is drawn under it, else below the text.
            const int index = getChildIndex(mainTextField_) + (selectedTextBackgroundSkins_.empty() ? 0 : 1);
            attachSkin(made, index);
            searchResultBackgroundSkins_.push_back(made);
        }
        place(searchResultBackgroundSkins_[i], rects[i]);
    }
}

// --- geometry ---------------------------------------------------------------------------------------------------

std::optional<Rectangle> TextLineRenderer::getCharBoundaries(int charIndex) {
    validateNow();
    if (!mainTextField_ || charIndex < 0 || charIndex > textLength()) return std::nullopt;
    const int r = textIndexToRenderedIndex(charIndex);
    const int shown = mainTextField_->length();
    const double fx = mainTextField_->x();
    const double fy = mainTextField_->y();
    if (r >= shown) {
        if (shown == 0) return Rectangle(fx, fy, 0, mainTextField_->textHeight());
        auto b = mainTextField_->getCharBoundaries(shown - 1);
        if (!b) return std::nullopt;
        return Rectangle(fx + b->x + b->width, fy + b->y, 0, b->height);
    }
    auto b = mainTextField_->getCharBoundaries(r);
    if (!b) return std::nullopt;
    return Rectangle(fx + b->x, fy + b->y, b->width, b->height);
}

// The character under a point, or -1 where there is none. Each space of an expanded tab answers
// with the tab.
int TextLineRenderer::getCharIndexAtPoint(double x, double y) {
    validateNow();
    if (!mainTextField_) return -1;
    const int shown = mainTextField_->getCharIndexAtPoint(x - mainTextField_->x(), y - mainTextField_->y());
    if (shown < 0) return -1;
    // The placeholder of an empty line is no character of the text.
    const int index = renderedIndexToTextIndex(shown);
    return index < textLength() ? index : -1;
}

// Where a press should put the caret: unlike getCharIndexAtPoint it always gives a position, 0 in
// the gutter and the text's length to the right of the field. With round, a point in the right
// half of a character counts as after it.
int TextLineRenderer::getSelectionCharIndexAtPoint(double x, double y, bool round) {
    validateNow();
    if (!mainTextField_ || x < gutterWidth_) return 0;
    const int length = textLength();
    const double fieldWidth = mainTextField_->width();
    const double fieldHeight = mainTextField_->height();
    if (x >= mainTextField_->x() + fieldWidth) return length;
    double localX = x - mainTextField_->x();
    // Near misses are pulled inside the field: in one 100 wide, 1 becomes 3 and 99 becomes 97. The
    // same is done vertically with 2.
    localX = localX < 3 ? 3 : std::min(localX, fieldWidth - 3);
    double localY = y - mainTextField_->y();
    localY = localY < 2 ? 2 : std::min(localY, fieldHeight - 2);
    int index = mainTextField_->getCharIndexAtPoint(localX, localY);
    if (index < 0) {
        // Beside the text of a wrapped line: the nearest position on that visual line.
        index = mainTextField_->model().getInsertionIndexAtPoint(localX, localY);
    } else if (round) {
        auto b = mainTextField_->getCharBoundaries(index);
        // With the field at 40 and a character at 20 in it, 8 wide, the middle is 64: 63 stays
        // before the character, 64 goes after it.
        if (b && x >= mainTextField_->x() + b->x + b->width / 2) {
            // After the character as drawn: a combining mark shares its base's box, and a caret
            // between the two would split what the user sees as one character.
            const int shown = mainTextField_->length();
            ++index;
            while (index < shown && mainTextField_->getCharBoundaries(index) == b) ++index;
        }
    }
    // The conversion comes after the rounding, so a tab of 4 spaces counts as passed only from the
    // right half of its last space. The clamp turns the end of an empty line's placeholder back
    // into 0.
    return std::clamp(renderedIndexToTextIndex(index), 0, length);
}

}  // namespace editor::text::lines
