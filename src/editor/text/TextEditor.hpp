#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/text/TextEditorListView.hpp"
#include "editor/text/TextEditorPosition.hpp"
#include "editor/text/TextEditorSearchResult.hpp"
#include "editor/text/events/TextEditorLineEvent.hpp"
#include "editor/text/lines/ITextLineRendererOwner.hpp"
#include "editor/text/lines/TextLineModel.hpp"
#include "editor/text/lines/TextLineRenderer.hpp"
#include "editor/text/syntax/format/TextStyles.hpp"
#include "editor/text/syntax/parser/ILineParser.hpp"
#include "editor/text/utils/AutoClosingPair.hpp"
#include "platform/collections/ArrayCollection.hpp"
#include "platform/collections/CollectionEvent.hpp"
#include "platform/display/Point.hpp"
#include "platform/display/Rectangle.hpp"
#include "platform/runtime/Regex.hpp"
#include "platform/ui/core/UIControl.hpp"
#include "platform/ui/data/ItemStates.hpp"
#include "platform/ui/layout/VerticalListLayout.hpp"

namespace editor::text {

namespace managers {
class EditManager;
class UndoManager;
class SelectionManager;
class ClipboardManager;
class ColorManager;
class FindReplaceManager;
}  // namespace managers

// The editor control: a text held as a collection of line models, shown line by line through
// recycled line renderers, with six managers that it makes itself and that do the work: editing
// (only when editable), undo (likewise), the clipboard, caret and selection by keyboard and mouse,
// syntax colouring, and find and replace.
//
// Every edit is one "textChange" event (events::TextEditorChangeEvent) dispatched on the control;
// its listeners run in a fixed order, which is why the managers are made in a fixed order:
//   priority 1000  the control: a read-only control refuses the event before anyone reacts
//   priority 100   edit manager: sorts (last position first), merges and checks the list
//   priority 100   selection manager: notes the caret (not for "remote" lists)
//   priority 10    undo manager: records the inverse of a "local" list from the old text
//   priority 0     edit manager: applies the list to the line models
//   priority 0     selection manager: moves the noted caret through the list, scrolls to it
//   priority 0     colour manager: queues the changed lines for colouring
//   priority 0     find manager: runs its search again over the new text
// Every caret or selection change goes through setSelectionAdvanced, which redraws the lines whose
// selection state changed and raises "selectionChange" (events::TextEditorEvent).
//
// Positions count from 0; a character index counts code points of a line's text without its
// delimiter; -1 means none. A selection's start is its anchor and its end is always the caret, so
// the two ends are not in document order.
class TextEditor : public platform::ui::UIControl, public lines::ITextLineRendererOwner {
public:
    // The style variant reserved for the control's list view in themes.
    static inline const std::string CHILD_VARIANT_LIST_VIEW = "textEditor_listView";

    using LineCollection = platform::collections::ArrayCollection<lines::TextLineModelPtr>;
    using LineCollectionPtr = std::shared_ptr<LineCollection>;
    using TextLineModelFactory = std::function<lines::TextLineModelPtr(const std::string& text, int lineIndex)>;
    // Shared, so that setting the factory again is a change only when it is another one.
    using TextLineModelFactoryPtr = std::shared_ptr<const TextLineModelFactory>;
    // Opening text (item 0) and closing text (item 1); a missing item counts as absent.
    using BracketPair = std::vector<std::string>;
    using ParserPtr = std::shared_ptr<syntax::parser::ILineParser>;
    // Makes the line renderers (create) and takes back the ones the list view discards (destroy,
    // may be empty). Shared, so that setting the factory again is a change only when it is another.
    struct TextLineRendererFactory {
        std::function<lines::TextLineRendererPtr()> create;
        std::function<void(lines::TextLineRenderer&)> destroy;
    };
    using TextLineRendererFactoryPtr = std::shared_ptr<const TextLineRendererFactory>;

    // An absent text is the empty one. A read-only control never gets an edit or undo manager and
    // refuses every text change; it still scrolls, selects, copies, colours and searches.
    explicit TextEditor(std::optional<std::string> text = std::string(), bool readOnly = false);
    ~TextEditor() override;

    // --- text and lines ------------------------------------------------------------------------
    // The line texts joined by lineDelimiter(): one delimiter throughout, whatever mix of breaks
    // the assigned text had.
    std::string text() const;
    // Replaces the whole text (no "textChange"; allowed when read-only): the lines are split at
    // every "\r\n", "\r" and "\n", the delimiter is the first kind found ("\r\n" over "\r" over
    // "\n", else defaultLineDelimiter), the caret goes to the start, the scroll position to 0, the
    // undo history is forgotten and the whole text is queued for colouring. Breakpoints, the
    // debugger line, the search and every setting stay.
    void setText(std::optional<std::string> value);
    bool readOnly() const { return readOnly_; }
    // The live collection (never null). The next setText replaces it with a new one.
    const LineCollectionPtr& lines() const { return lines_; }
    const std::string& lineDelimiter() const { return lineDelimiter_ ? *lineDelimiter_ : defaultLineDelimiter; }
    // Only stores: the lines are not split again and nothing is redrawn.
    void setLineDelimiter(std::string value);
    // The delimiter of a text without any line break, read at each setText.
    std::string defaultLineDelimiter = "\n";
    // Whether the text differs from the state last saved (always false when read-only).
    bool edited() const;
    // Marks the current state as the saved one.
    void save();
    // Binds the shown renderer of one line again from its model; nothing for a line not shown.
    void updateLineAtIndex(int lineIndex);
    // The list view, which holds the keyboard focus for the control (null before initialize).
    platform::display::InteractiveObjectPtr stageFocusTarget() override;

    // --- settings ------------------------------------------------------------------------------
    bool showLineNumbers() const { return showLineNumbers_; }
    void setShowLineNumbers(bool v);
    // Columns of a tab. Below 1 is refused (ArgumentError): the caret's column mapping divides by it.
    int tabWidth() const { return tabWidth_; }
    void setTabWidth(int v);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool v);
    // Whether a press in a line's gutter toggles that line's breakpoint.
    bool allowToggleBreakpoints() const { return allowToggleBreakpoints_; }
    void setAllowToggleBreakpoints(bool v);
    // Line indexes that carry a breakpoint, in no particular order; indexes past the text are kept
    // and mark nothing until such a line exists.
    const std::vector<int>& breakpoints() const { return breakpoints_; }
    void setBreakpoints(std::vector<int> v);
    // The line where a debugger stopped; -1: none.
    int debuggerLineIndex() const { return debuggerLineIndex_; }
    void setDebuggerLineIndex(int v);
    // Makes the line models when the factory is replaced: a new factory is called at once for
    // every line and its models take their places. Null is refused (ArgumentError).
    const TextLineModelFactoryPtr& textLineModelFactory() const { return textLineModelFactory_; }
    void setTextLineModelFactory(TextLineModelFactoryPtr factory);
    // On a Mac keyboard, Home and End scroll the view instead of moving the caret.
    bool macHomeAndEndEnabled() const;
    void setMacHomeAndEndEnabled(bool v);
    // The parser that colours the lines; the plain parser is used when none is set by the first
    // validation. Another parser queues every line for colouring again.
    const ParserPtr& parser() const { return parser_; }
    void setParser(ParserPtr v);
    // The text format of each of the parser's contexts; the plain styles when none is set by the
    // first validation. Compared by identity.
    const syntax::format::TextStylesPtr& textStyles() const { return textStyles_; }
    void setTextStyles(syntax::format::TextStylesPtr v);
    void setParserAndTextStyles(ParserPtr parser, syntax::format::TextStylesPtr textStyles);
    // The format of a context, or of the parser's default context (0 without a parser); absent
    // when the styles hold none or there are no styles yet.
    std::optional<platform::text::TextFormat> getTextStyle(int context) const;
    std::optional<platform::text::TextFormat> getDefaultTextStyle() const;
    // Adds or removes one line's breakpoint (the caret's line when absent) and raises
    // "toggleBreakpoint". Throws RangeError for a line outside the text.
    void toggleBreakpoint(std::optional<int> lineIndex = std::nullopt);

    // Editing settings, read by the edit manager at each edit; assigning one does nothing else.
    bool insertSpacesForTabs = false;
    std::optional<std::vector<BracketPair>> brackets;
    std::optional<std::vector<utils::AutoClosingPair>> autoClosingPairs;
    std::optional<std::string> lineComment;
    // Opening marker (item 0) and closing marker (item 1).
    std::optional<std::vector<std::string>> blockComment;

    // --- style properties (the theme fills them; what code sets stays code's) -------------------
    // Fixed width of the line-number area; absent: the renderers size it themselves.
    const std::optional<double>& lineNumberWidth() const { return lineNumberWidth_; }
    void setLineNumberWidth(std::optional<double> v);
    int minLineNumberCharacters() const { return minLineNumberCharacters_; }
    void setMinLineNumberCharacters(int v);
    bool embedFonts() const { return embedFonts_; }
    void setEmbedFonts(bool v);
    // The control's backgrounds while enabled and disabled, shown by its list view.
    const platform::display::DisplayObjectPtr& backgroundSkin() const { return backgroundSkin_; }
    void setBackgroundSkin(platform::display::DisplayObjectPtr v);
    const platform::display::DisplayObjectPtr& disabledBackgroundSkin() const { return disabledBackgroundSkin_; }
    void setDisabledBackgroundSkin(platform::display::DisplayObjectPtr v);
    // The style variant of the line renderers.
    const std::optional<std::string>& customTextLineRendererVariant() const { return customTextLineRendererVariant_; }
    void setCustomTextLineRendererVariant(std::optional<std::string> v);
    // Every line highlights every match of the search on it, not only the current one.
    bool highlightAllFindResults() const { return highlightAllFindResults_; }
    void setHighlightAllFindResults(bool v);
    // Sets the named style property back to its default through the style gate; false for a name
    // that is no style of the control.
    bool clearStyle(std::string_view name);

    // --- line renderers ------------------------------------------------------------------------
    // Null: plain TextLineRenderers. A new factory makes a new measurement renderer at once; the
    // renderers already shown stay, and go back to the factory in force when they are discarded.
    const TextLineRendererFactoryPtr& textLineRendererFactory() const { return textLineRendererFactory_; }
    void setTextLineRendererFactory(TextLineRendererFactoryPtr factory);
    // The list view's recycling steps: make a renderer, bind it to the line of the state (whose data
    // is the line's model), unbind it, discard it.
    lines::TextLineRendererPtr createTextLineRenderer();
    void updateTextLineRenderer(lines::TextLineRenderer& renderer, const platform::ui::ListViewItemState& state);
    void resetTextLineRenderer(lines::TextLineRenderer& renderer, const platform::ui::ListViewItemState& state);
    void destroyTextLineRenderer(lines::TextLineRenderer& renderer);
    // Copies everything a renderer shows of a line from the model and the control's state.
    void updateTextLineRendererFromModel(lines::TextLineRenderer& renderer, const lines::TextLineModel& line);
    // The list view binds its shown renderers again at its next validation.
    void invalidateVisibleLines();

    // --- caret and selection -------------------------------------------------------------------
    bool hasSelection() const { return selectionStartLineIndex_ != -1; }
    // The selected text, lines joined by the line delimiter; "" without a selection.
    std::string selectedText() const;
    int selectionStartLineIndex() const { return selectionStartLineIndex_; }
    int selectionStartCharIndex() const { return selectionStartCharIndex_; }
    int selectionEndLineIndex() const { return selectionEndLineIndex_; }
    int selectionEndCharIndex() const { return selectionEndCharIndex_; }
    lines::TextLineModelPtr caretLine() const;
    int caretLineIndex() const { return caretLineIndex_; }
    // The caret's character index, derived from its expanded column on the caret's line and never
    // past that line's end.
    int caretCharIndex() const;
    // The caret's column with the caret line's leading tabs counted tabWidth() columns each.
    int expandedCaretCharIndex() const { return expandedCaretCharIndex_; }
    // The anchor at the start and the caret at the end, taken as a character index.
    void setSelection(int startLineIndex, int startCharIndex, int endLineIndex, int endCharIndex);
    // Line values are clamped to the text and character values to 0 or more (not to the line's
    // length). With `expandCaret` the end is a character index and is expanded; without, it is a
    // column already. Raises "selectionChange" when anything changed.
    void setSelectionAdvanced(int startLineIndex, int startCharIndex, int endLineIndex, int endCharIndex,
                              bool expandCaret);
    // The column of a character index on the caret's line.
    int expandCaretCharIndex(int charIndex) const;
    // Redraws the lines whose selection state differs between two ranges.
    void forceUpdateRangeDiff(int oldStartLine, int oldStartChar, int oldEndLine, int oldEndChar, int newStartLine,
                              int newStartChar, int newEndLine, int newEndChar, bool updateCollection = false);
    // Redraws the selected lines, or the caret's line without a selection.
    void forceUpdateSelectedLines(bool updateCollection = false);
    void selectAll();
    // The selection goes; the caret keeps its line and column.
    void removeSelection();
    // Both throw IllegalOperationError on a read-only control.
    void toggleLineComment();
    void toggleBlockComment();
    // A text is searched for literally and without case; a compiled pattern as it is. Allowed when
    // read-only. The result is kept and drawn by the lines.
    TextEditorSearchResultPtr find(std::optional<std::string> search, bool backwards = false, bool allowWrap = true);
    TextEditorSearchResultPtr find(std::shared_ptr<const platform::runtime::Regex> search, bool backwards = false,
                                   bool allowWrap = true);
    TextEditorSearchResultPtr findNext(bool backwards = false, bool allowWrap = true);
    // Both throw IllegalOperationError on a read-only control.
    TextEditorSearchResultPtr replaceOne(const std::string& newText, bool backwards = true);
    TextEditorSearchResultPtr replaceAll(const std::string& newText);
    // Forgets the shown search result (the find manager keeps its own search).
    void clearFind();

    // --- scrolling and geometry ----------------------------------------------------------------
    double scrollX() const override { return scrollX_; }
    void setScrollX(double v);
    double minScrollX() const;
    double maxScrollX() const;
    double scrollY() const { return scrollY_; }
    void setScrollY(double v);
    double minScrollY() const;
    double maxScrollY() const;
    // The first shown line. Not limited here; the keyboard's page moves limit what they set.
    int lineScrollY() const { return lineScrollY_; }
    void setLineScrollY(int v);
    int maxLineScrollY() const { return maxLineScrollY_; }
    int visibleLines() const { return visibleLines_; }
    double gutterWidth() const { return gutterWidth_; }
    double lineHeight() const { return lineHeight_; }
    // The visible view-port area in the control's coordinates (valid after a validation).
    const platform::display::Rectangle& getViewPortVisibleBounds() const { return viewPortVisibleBounds_; }
    // The first shown line of scrollY(): a partly shown line counts, a position within 0.000001
    // of a line boundary is that boundary's line.
    int calculateLineScrollY() const;
    // Scrolls so that the caret is in view: by whole lines vertically (the caret ends on the
    // last-but-one whole line when it went down), by character boundaries horizontally with a
    // margin of eight characters.
    void scrollToCaret();
    // A character's rectangle, and its left edge at its line's top, in local coordinates. The
    // rectangle throws RangeError for a line outside the text; the point answers absent.
    std::optional<platform::display::Rectangle> getTextEditorPositionBoundaries(const TextEditorPosition& position);
    std::optional<platform::display::Point> textEditorPositionToLocal(const TextEditorPosition& position);
    // The position under a point. For a selection (a press or a drag) always a position inside the
    // text between characters; otherwise the character under the point, absent outside the lines.
    std::optional<TextEditorPosition> localToTextEditorPosition(const platform::display::Point& localPoint,
                                                                bool forSelection = false);
    // The line index under a point; outside the text it may be negative or past the last line.
    int localToTextLineIndex(const platform::display::Point& localPoint, bool forSelection = false);
    lines::TextLineRendererPtr localToTextLineRenderer(const platform::display::Point& localPoint,
                                                       bool forSelection = false);
    // The renderer that shows the line, or null when the line is not shown.
    lines::TextLineRendererPtr getTextLineRendererAtIndex(int index);
    lines::TextLineRendererPtr textEditorPositionToTextLineRenderer(const TextEditorPosition& position);

    // --- kit --------------------------------------------------------------------------------------
    platform::runtime::EventDispatcher& scrollEventSource() override { return *this; }
    std::optional<platform::ui::StyleContext> styleContext() const override;
    std::string className() const override { return "TextEditor"; }

protected:
    void initialize() override;
    void update() override;

private:
    void redrawLine(int index, bool updateCollection);
    void setLines(std::vector<lines::TextLineModelPtr> models);
    void listenToLines(bool listen);
    void moveBreakpoints(int index, bool added);
    void saveLayoutProperties();

    void layoutContent();
    void commitScroll();
    // A line's renderer when the list view shows none: made and bound now, for one question.
    lines::TextLineRendererPtr temporaryTextLineRenderer(const lines::TextLineModelPtr& line);
    void discardTemporaryTextLineRenderer(const lines::TextLineRendererPtr& renderer);
    // The line's character boundary in the control's coordinates, from the shown renderer or a
    // temporary one on the stage.
    std::optional<platform::display::Rectangle> characterBounds(const TextEditorPosition& position);

    void textEditor_textChangeHandler(platform::runtime::Event& event);
    void textEditor_listView_scrollHandler(platform::runtime::Event& event);
    void textEditor_listView_focusInHandler(platform::runtime::Event& event);
    void textEditor_listView_focusOutHandler(platform::runtime::Event& event);
    void textEditor_textLineRenderer_toggleBreakpointHandler(events::TextEditorLineEvent& e);
    void textEditor_textLineRenderer_selectLineHandler(events::TextEditorLineEvent& e);
    void textEditor_focusInHandler(platform::runtime::Event& event);
    void textEditor_lines_addItemHandler(platform::collections::CollectionEvent& event);
    void textEditor_lines_removeItemHandler(platform::collections::CollectionEvent& event);
    void textEditor_lines_changeHandler(platform::runtime::Event& event);

    const bool readOnly_;
    std::unique_ptr<managers::EditManager> editMananger_;
    std::unique_ptr<managers::UndoManager> undoManager_;
    std::unique_ptr<managers::SelectionManager> selectionMananger_;
    std::unique_ptr<managers::ClipboardManager> clipboardMananger_;
    std::unique_ptr<managers::ColorManager> colorManager_;
    std::unique_ptr<managers::FindReplaceManager> findReplaceManager_;

    std::optional<std::string> lineDelimiter_;
    TextEditorListViewPtr listView_;
    platform::ui::VerticalListLayoutPtr layout_;
    TextLineRendererFactoryPtr textLineRendererFactory_;
    // The only owner: it measures lines and is never on the display list.
    lines::TextLineRendererPtr measurementTextLineRenderer_;
    lines::TextLineModelPtr measurementTextLineModel_ = std::make_shared<lines::TextLineModel>("a", 5);
    LineCollectionPtr lines_;
    platform::display::Rectangle viewPortVisibleBounds_;
    double scrollX_ = 0;
    double scrollY_ = 0;
    int lineScrollY_ = 0;
    int maxLineScrollY_ = 0;
    int visibleLines_ = 0;
    double gutterWidth_ = 0;
    bool showLineNumbers_ = true;
    TextEditorSearchResultPtr searchResult_;
    bool hasFocus_ = false;
    ParserPtr parser_;
    syntax::format::TextStylesPtr textStyles_;
    double lineHeight_ = 0;
    int selectionStartLineIndex_ = -1;
    int selectionStartCharIndex_ = -1;
    int selectionEndLineIndex_ = -1;
    int selectionEndCharIndex_ = -1;
    int caretLineIndex_ = 0;
    int expandedCaretCharIndex_ = 0;
    int tabWidth_ = 4;
    bool allowToggleBreakpoints_ = false;
    std::vector<int> breakpoints_;
    int debuggerLineIndex_ = -1;
    TextLineModelFactoryPtr textLineModelFactory_;
    bool wordWrap_ = false;

    std::optional<double> lineNumberWidth_;
    int minLineNumberCharacters_ = 3;
    bool embedFonts_ = false;
    // Style values, owned here: each is off the display list while the other is shown.
    platform::display::DisplayObjectPtr backgroundSkin_;
    platform::display::DisplayObjectPtr disabledBackgroundSkin_;
    std::optional<std::string> customTextLineRendererVariant_;
    bool highlightAllFindResults_ = false;
};

using TextEditorPtr = std::shared_ptr<TextEditor>;

}  // namespace editor::text
