#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/text/SearchResultItem.hpp"
#include "editor/text/TextEditorSearchResult.hpp"
#include "editor/text/lines/ITextLineRendererOwner.hpp"
#include "editor/text/syntax/format/TextStyles.hpp"
#include "platform/display/Handle.hpp"
#include "platform/display/MouseEvent.hpp"
#include "platform/display/Rectangle.hpp"
#include "platform/display/TextField.hpp"
#include "platform/runtime/Timer.hpp"
#include "platform/ui/core/UIControl.hpp"
#include "platform/ui/skins/Skins.hpp"

namespace editor::text::lines {

// Makes a new skin at each call. Held through a shared pointer, so that setting a factory again
// is a change only when it is another factory.
using SkinFactory = std::function<platform::display::DisplayObjectPtr()>;
using SkinFactoryPtr = std::shared_ptr<const SkinFactory>;

// Draws one line of an editor: a gutter (breakpoint mark, then the right-aligned line number),
// the line's text with its tabs expanded to spaces and coloured by its style runs, and behind the
// text the line background, the selection and the find matches, with the caret above it.
//
// A control of the kit: setters store and raise one invalidation flag (nothing when the value is
// the stored one), and update() does all the work in one pass. Indices count code points of the
// line's text; the renderer maps them to its shown text, where every tab is a run of spaces.
//
// Display list, bottom to top: line background, selection highlights, find highlights (below the
// text while nothing is selected), text, find highlights (above it while something is), caret,
// gutter background, line number, breakpoint mark. The gutter lies over the text and moves with
// the owner's horizontal scroll, so a scrolled line keeps its gutter in view.
class TextLineRenderer : public platform::ui::UIControl {
public:
    static constexpr double CARET_BLINK_MS = 600;

    TextLineRenderer();

    // --- what the line shows --------------------------------------------------------------------
    // The line's text without delimiter; absent on a renderer that shows no line. A new text
    // rebuilds the shown text at once with the tab width in force.
    const std::optional<std::string>& text() const { return text_; }
    void setText(std::optional<std::string> v);
    // Index of the line shown (-1: none); the line number is one more.
    int lineIndex() const { return lineIndex_; }
    void setLineIndex(int v);
    // The line number is padded with blanks to the larger of this and the digits of numLines.
    int minLineNumberCharacters() const { return minLineNumberCharacters_; }
    void setMinLineNumberCharacters(int v);
    int numLines() const { return numLines_; }
    void setNumLines(int v);
    // Tab width in columns. Below 1 is refused (the old value stays). A new width takes effect
    // when the text next changes.
    int tabWidth() const { return tabWidth_; }
    void setTabWidth(int v);
    // The line's style runs (see syntax::parser::StyleRanges).
    const std::optional<std::vector<int>>& styleRanges() const { return styleRanges_; }
    void setStyleRanges(std::optional<std::vector<int>> v);
    bool breakpoint() const { return breakpoint_; }
    void setBreakpoint(bool v);
    bool breakpointVerified() const { return breakpointVerified_; }
    void setBreakpointVerified(bool v);
    bool debuggerStopped() const { return debuggerStopped_; }
    void setDebuggerStopped(bool v);
    // Fixed width of the line-number column; absent: the number's own width.
    const std::optional<double>& lineNumberWidth() const { return lineNumberWidth_; }
    void setLineNumberWidth(std::optional<double> v);
    bool showLineNumbers() const { return showLineNumbers_; }
    void setShowLineNumbers(bool v);
    // Whether the gutter has a breakpoint column and a press there asks to toggle a breakpoint.
    bool allowToggleBreakpoints() const { return allowToggleBreakpoints_; }
    void setAllowToggleBreakpoints(bool v);
    // Wraps the text to the renderer's explicit width.
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool v);
    // Context of the text outside every run; its format also colours the caret and, without a
    // line-number format, the line number.
    int defaultTextStyleContext() const { return defaultTextStyleContext_; }
    void setDefaultTextStyleContext(int v);
    // The caret's character index on this line; -1 when it is on another line.
    int caretIndex() const { return caretIndex_; }
    void setCaretIndex(int v);
    bool textEditorHasFocus() const { return textEditorHasFocus_; }
    void setTextEditorHasFocus(bool v);
    // The two ends of the selected part of this line, either may be the larger; -1: none.
    int selectionStartIndex() const { return selectionStartIndex_; }
    void setSelectionStartIndex(int v);
    int selectionEndIndex() const { return selectionEndIndex_; }
    void setSelectionEndIndex(int v);
    // An underlined range [start, end); -1: none. A range that does not end after its start is
    // not drawn.
    int linkStartChar() const { return linkStartChar_; }
    void setLinkStartChar(int v);
    int linkEndChar() const { return linkEndChar_; }
    void setLinkEndChar(int v);
    // The editor's current search; compared by identity.
    const TextEditorSearchResultPtr& searchResult() const { return searchResult_; }
    void setSearchResult(TextEditorSearchResultPtr v);
    std::shared_ptr<ITextLineRendererOwner> textEditorOwner() const { return owner_.lock(); }
    void setTextEditorOwner(const std::shared_ptr<ITextLineRendererOwner>& owner);

    // After the last validation: the caret's x (0 when none is shown) and the gutter's width.
    double caretX() const { return caretX_; }
    double gutterWidth() const { return gutterWidth_; }

    // --- style properties (the theme fills them; what code sets stays code's) --------------------
    bool embedFonts() const { return embedFonts_; }
    void setEmbedFonts(bool v);
    const std::optional<platform::text::TextFormat>& lineNumberTextFormat() const { return lineNumberTextFormat_; }
    void setLineNumberTextFormat(std::optional<platform::text::TextFormat> v);
    const platform::display::DisplayObjectPtr& gutterBackgroundSkin() const { return gutterBackgroundSkin_; }
    void setGutterBackgroundSkin(platform::display::DisplayObjectPtr v);
    const platform::display::DisplayObjectPtr& breakpointGutterBackgroundSkin() const { return breakpointGutterBackgroundSkin_; }
    void setBreakpointGutterBackgroundSkin(platform::display::DisplayObjectPtr v);
    const platform::display::DisplayObjectPtr& backgroundSkin() const { return backgroundSkin_; }
    void setBackgroundSkin(platform::display::DisplayObjectPtr v);
    // Background of the caret's line while the editor has focus and nothing on it is selected.
    const platform::display::DisplayObjectPtr& focusedBackgroundSkin() const { return focusedBackgroundSkin_; }
    void setFocusedBackgroundSkin(platform::display::DisplayObjectPtr v);
    const platform::display::DisplayObjectPtr& debuggerStoppedBackgroundSkin() const { return debuggerStoppedBackgroundSkin_; }
    void setDebuggerStoppedBackgroundSkin(platform::display::DisplayObjectPtr v);
    // One skin marks one visual line only; a factory marks every one and wins over the skin.
    const platform::display::DisplayObjectPtr& selectedTextBackgroundSkin() const { return selectedTextBackgroundSkin_; }
    void setSelectedTextBackgroundSkin(platform::display::DisplayObjectPtr v);
    const SkinFactoryPtr& selectedTextBackgroundSkinFactory() const { return selectedTextBackgroundSkinFactory_; }
    void setSelectedTextBackgroundSkinFactory(SkinFactoryPtr v);
    const platform::display::DisplayObjectPtr& selectedTextUnfocusedBackgroundSkin() const {
        return selectedTextUnfocusedBackgroundSkin_;
    }
    void setSelectedTextUnfocusedBackgroundSkin(platform::display::DisplayObjectPtr v);
    const SkinFactoryPtr& selectedTextUnfocusedBackgroundSkinFactory() const {
        return selectedTextUnfocusedBackgroundSkinFactory_;
    }
    void setSelectedTextUnfocusedBackgroundSkinFactory(SkinFactoryPtr v);
    // Without it no find match is highlighted.
    const SkinFactoryPtr& searchResultBackgroundSkinFactory() const { return searchResultBackgroundSkinFactory_; }
    void setSearchResultBackgroundSkinFactory(SkinFactoryPtr v);
    const syntax::format::TextStylesPtr& textStyles() const { return textStyles_; }
    void setTextStyles(syntax::format::TextStylesPtr v);
    const platform::display::DisplayObjectPtr& breakpointSkin() const { return breakpointSkin_; }
    void setBreakpointSkin(platform::display::DisplayObjectPtr v);
    const platform::display::DisplayObjectPtr& unverifiedBreakpointSkin() const { return unverifiedBreakpointSkin_; }
    void setUnverifiedBreakpointSkin(platform::display::DisplayObjectPtr v);
    // Between breakpoint mark and line number, counted only when both are there.
    double gutterGap() const { return gutterGap_; }
    void setGutterGap(double v);
    double gutterPaddingLeft() const { return gutterPaddingLeft_; }
    void setGutterPaddingLeft(double v);
    double gutterPaddingRight() const { return gutterPaddingRight_; }
    void setGutterPaddingRight(double v);
    // Highlight every match of the search on this line; when false, none.
    bool highlightAllFindResults() const { return highlightAllFindResults_; }
    void setHighlightAllFindResults(bool v);
    // Sets the named style property to its empty value through the style gate (so the style
    // counts as set by code from then on); false for a name that is no style of the renderer.
    bool clearStyle(std::string_view name);

    // --- geometry (each validates at once first) --------------------------------------------------
    // The rectangle of a character in the renderer's coordinates; at the end of the text, the
    // right edge of the last character with width 0. Absent outside 0 … text length.
    std::optional<platform::display::Rectangle> getCharBoundaries(int charIndex);
    // The character under a point of the renderer; -1 where there is none.
    int getCharIndexAtPoint(double x, double y);
    // The caret position (0 … text length) for a point: 0 left of the text, the text length right
    // of it; within the text the nearer edge of the character under the point (with `round`, else
    // the position before it).
    int getSelectionCharIndexAtPoint(double x, double y, bool round = true);

    // The shown text's index of a text index, and back (every space of a tab maps to the tab).
    int textIndexToRenderedIndex(int index) const;
    int renderedIndexToTextIndex(int index) const;
    // The text as shown: tabs expanded, one space for an empty or absent text.
    std::string renderedText() const;

    std::optional<platform::ui::StyleContext> styleContext() const override;
    // Stops the caret and lets go of the owner, then retires the control.
    void dispose() override;
    std::string className() const override { return "TextLineRenderer"; }

protected:
    void initialize() override;
    void update() override;

private:
    template <class T>
    void setData(T& slot, T v, platform::ui::InvalidationFlag flag);

    void refreshTabOffsets();
    void refreshRenderedText();
    void refreshCaretTimer();
    void refreshCurrentSearchResults();
    void refreshBackgroundSkin();
    void refreshGutterBackgroundSkin();
    void refreshBreakpointSkin();
    void refreshCaretSkin();
    void refreshLineNumber();
    void refreshText();
    void refreshLineNumberTextStyles();
    void refreshGutterWidth();
    void refreshWordWrap();
    void measure();
    void layoutContent();
    void refreshCaretPosition();
    void refreshSelectedTextBackgroundSkins();
    void refreshSearchResultBackgroundSkins();

    // Puts `chosen` in the place of the skin `current` shows (nothing when it is the same).
    // index < 0: on top.
    void exchangeSkin(platform::display::Handle<platform::display::DisplayObject>& current,
                      const platform::display::DisplayObjectPtr& chosen, int index);
    void attachSkin(const platform::display::DisplayObjectPtr& skin, int index);
    void detachSkin(const platform::display::DisplayObjectPtr& skin);
    void detachAll(std::vector<platform::display::DisplayObjectPtr>& skins, std::size_t keep = 0);
    // Renderer-coordinate rectangles of the shown range [s, e), one per visual line it touches
    // (absent where the text gives no geometry). An empty line inside the range is marked across
    // the text area when `wholeEmptyLines`.
    std::vector<std::optional<platform::display::Rectangle>> rangeRects(int s, int e, bool wholeEmptyLines) const;
    // The main field's rectangle of a shown character, or the right edge of the one before it.
    std::optional<platform::display::Rectangle> shownCharEdge(int rendered) const;
    int textLength() const { return static_cast<int>(chars_.size()); }

    void onCaretTimer(platform::runtime::Event&);
    void onMouseDown(platform::display::MouseEvent& e);
    void onLineNumberMouseDown(platform::runtime::Event&);
    void onOwnerScroll(platform::runtime::Event&);
    void onAddedToStage(platform::runtime::Event&);
    void onRemovedFromStage(platform::runtime::Event&);

    // What the line shows.
    std::optional<std::string> text_;
    std::u32string chars_;
    int lineIndex_ = -1;
    int minLineNumberCharacters_ = 1;
    int numLines_ = -1;
    int tabWidth_ = 4;
    std::optional<std::vector<int>> styleRanges_;
    bool breakpoint_ = false;
    bool breakpointVerified_ = true;
    bool debuggerStopped_ = false;
    double caretX_ = 0;
    double gutterWidth_ = 0;
    std::optional<double> lineNumberWidth_;
    bool showLineNumbers_ = true;
    bool allowToggleBreakpoints_ = false;
    bool wordWrap_ = false;
    int defaultTextStyleContext_ = 0;
    int caretIndex_ = -1;
    bool textEditorHasFocus_ = false;
    int selectionStartIndex_ = -1;
    int selectionEndIndex_ = -1;
    int linkStartChar_ = -1;
    int linkEndChar_ = -1;
    TextEditorSearchResultPtr searchResult_;
    std::weak_ptr<ITextLineRendererOwner> owner_;

    // Style properties. The skins are owned here: each is off the display list while another is chosen.
    bool embedFonts_ = false;
    std::optional<platform::text::TextFormat> lineNumberTextFormat_;
    platform::display::DisplayObjectPtr gutterBackgroundSkin_;
    platform::display::DisplayObjectPtr breakpointGutterBackgroundSkin_;
    platform::display::DisplayObjectPtr backgroundSkin_;
    platform::display::DisplayObjectPtr focusedBackgroundSkin_;
    platform::display::DisplayObjectPtr debuggerStoppedBackgroundSkin_;
    platform::display::DisplayObjectPtr selectedTextBackgroundSkin_;
    SkinFactoryPtr selectedTextBackgroundSkinFactory_;
    platform::display::DisplayObjectPtr selectedTextUnfocusedBackgroundSkin_;
    SkinFactoryPtr selectedTextUnfocusedBackgroundSkinFactory_;
    SkinFactoryPtr searchResultBackgroundSkinFactory_;
    syntax::format::TextStylesPtr textStyles_;
    platform::display::DisplayObjectPtr breakpointSkin_;
    platform::display::DisplayObjectPtr unverifiedBreakpointSkin_;
    double gutterGap_ = 0;
    double gutterPaddingLeft_ = 0;
    double gutterPaddingRight_ = 0;
    bool highlightAllFindResults_ = false;

    // Tab expansion: (text index of each tab, spaces it became), and the shown index of every
    // space of an expansion but its first.
    std::vector<std::pair<int, int>> tabToSpaceOffsets_;
    std::vector<int> spaceToTabOffsets_;
    std::u32string rendered_ = U" ";

    // Parts.
    // Children for the renderer's whole life, named here; the skins below are style values, held
    // while off the list, and the current ones, on the list, name whichever the state chose.
    platform::display::Handle<platform::display::TextField> mainTextField_;
    platform::display::Handle<platform::display::TextField> lineNumberTextField_;
    platform::display::Handle<platform::ui::RectangleSkin> caretSkin_;
    platform::display::Handle<platform::display::DisplayObject> currentBackgroundSkin_;
    platform::display::Handle<platform::display::DisplayObject> currentGutterBackgroundSkin_;
    platform::display::Handle<platform::display::DisplayObject> currentBreakpointSkin_;
    std::vector<platform::display::DisplayObjectPtr> selectedTextBackgroundSkins_;
    bool selectedTextSkinsAreFocused_ = false;
    // The factory or single skin the selection highlights came from; other ones replace them.
    std::shared_ptr<const void> selectedTextSkinsSource_;
    std::vector<platform::display::DisplayObjectPtr> searchResultBackgroundSkins_;
    SkinFactoryPtr searchResultSkinsSource_;
    std::vector<SearchResultItem> currentSearchResults_;
    double oldScrollX_ = 0;
    platform::runtime::Timer caretTimer_{CARET_BLINK_MS};
};

using TextLineRendererPtr = std::shared_ptr<TextLineRenderer>;

}  // namespace editor::text::lines
