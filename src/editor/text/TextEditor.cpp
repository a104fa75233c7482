/*
 * Keeps a text as a collection of line models and holds its caret, selection, scroll, breakpoints
 * and search result in step with what a list view draws. Setters store a field and mark the
 * control invalid; update() later hands the fields to the list view, whose renderers are filled by
 * updateTextLineRendererFromModel() from one line model and the shared fields. Selection and
 * breakpoint changes take a shorter way and refresh the shown lines directly. Editing, undo,
 * colouring and search are passed to managers, which must exist before the first setText().
 * Scrolling runs both ways: commitScroll() pushes it to the list view, and the list view's scroll
 * event brings it back.
 */
#include "editor/text/TextEditor.hpp"

#include <algorithm>
#include <cmath>
#include <typeindex>

#include "editor/text/events/TextEditorChangeEvent.hpp"
#include "editor/text/events/TextEditorEvent.hpp"
#include "editor/text/events/TextEditorLineEvent.hpp"
#include "editor/text/managers/ClipboardManager.hpp"
#include "editor/text/managers/ColorManager.hpp"
#include "editor/text/managers/EditManager.hpp"
#include "editor/text/managers/FindReplaceManager.hpp"
#include "editor/text/managers/SelectionManager.hpp"
#include "editor/text/managers/UndoManager.hpp"
#include "editor/text/syntax/format/PlainTextFormatBuilder.hpp"
#include "editor/text/syntax/parser/PlainTextLineParser.hpp"
#include "editor/text/theme/TextEditorStyles.hpp"
#include "editor/text/utils/LineText.hpp"
#include "editor/text/utils/TextUtil.hpp"
#include "platform/collections/CollectionEvent.hpp"
#include "platform/display/DisplayErrors.hpp"
#include "platform/display/FocusEvent.hpp"
#include "platform/display/Stage.hpp"

namespace editor::text {

namespace collections = platform::collections;
namespace display = platform::display;
namespace runtime = platform::runtime;
namespace ui = platform::ui;
using events::TextEditorChangeEvent;
using lines::TextLineModel;
using lines::TextLineModelPtr;
using ui::InvalidationFlag;
using utils::codePointLength;

namespace {

// What every model-factory call without an owner's factory makes.
TextEditor::TextLineModelFactoryPtr defaultModelFactory() {
    // Made once, at the first call, and shared by the editors that have no factory of their own.
    // Since it is one object, setTextLineModelFactory() can tell by comparing pointers that the
    // default is given again.
    static const auto factory = std::make_shared<const TextEditor::TextLineModelFactory>(
        [](const std::string& text, int lineIndex) { return std::make_shared<TextLineModel>(text, lineIndex); });
    return factory;
}

}  // namespace

// --- construction ---------------------------------------------------------------------------------------

TextEditor::TextEditor(std::optional<std::string> text, bool readOnly)
    : readOnly_(readOnly), textLineModelFactory_(defaultModelFactory()) {
    // Before the first styling, so that the theme knows the control's style by then.
    theme::TextEditorStyles::initialize();
    // The order is the order of the listeners of every event the managers share (see the class
    // comment), so it is part of the behaviour.
    if (!readOnly_) {
        // These two stay null in a read-only control. Code that uses them must test undoManager_,
        // or refuse by readOnly_ before it reaches editMananger_.
        editMananger_ = std::make_unique<managers::EditManager>(*this);
        undoManager_ = std::make_unique<managers::UndoManager>(*this);
    }
    clipboardMananger_ = std::make_unique<managers::ClipboardManager>(*this);
    selectionMananger_ = std::make_unique<managers::SelectionManager>(*this);
    colorManager_ = std::make_unique<managers::ColorManager>(*this);
    findReplaceManager_ = std::make_unique<managers::FindReplaceManager>(*this);
    // Only after the managers, since setText() resets the colour manager and clears the undo
    // history. It also gives the control its line collection, which most methods below read
    // without a null test.
    setText(std::move(text));
    // Above every manager: a read-only control refuses a change before anything reacts to it.
    addEventListener(TextEditorChangeEvent::TEXT_CHANGE, this, &TextEditor::textEditor_textChangeHandler, false, 1000);
    addEventListener(display::FocusEvent::FOCUS_IN, this, &TextEditor::textEditor_focusInHandler);
}

TextEditor::~TextEditor() {
    // The managers go first, while the control they listen to is whole.
    findReplaceManager_.reset();
    // The rest go in the reverse order of their construction, so a manager made later is gone
    // before those made ahead of it.
    colorManager_.reset();
    selectionMananger_.reset();
    clipboardMananger_.reset();
    undoManager_.reset();
    editMananger_.reset();
    // Its renderers are unbound now, while the steps that unbind them still have a control.
    if (listView_) listView_->dispose();
    // The collection is shared, with the list view as its data provider among others, so it can
    // outlive this control. Its listeners point at this object and have to be taken off by hand.
    listenToLines(false);
}

std::optional<ui::StyleContext> TextEditor::styleContext() const {
    // Always this class, so that a derived editor shares its look.
    return std::type_index(typeid(TextEditor));
}

// --- text and lines ------------------------------------------------------------------------------------

std::string TextEditor::text() const {
    std::string out;
    const std::string& delimiter = lineDelimiter();
    const std::size_t n = lines_->length();
    // The size is worked out first so that a long text is built in one allocation. Two lines "ab"
    // and "c" with "\r\n" between them need 2 + 2 + 1 = 5 bytes. The test for n > 0 keeps the
    // unsigned n - 1 from wrapping round when there are no lines.
    std::size_t size = n > 0 ? (n - 1) * delimiter.size() : 0;
    for (std::size_t i = 0; i < n; ++i) size += lines_->get(i)->text.size();
    out.reserve(size);
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) out += delimiter;
        out += lines_->get(i)->text;
    }
    return out;
}

void TextEditor::setText(std::optional<std::string> value) {
    std::vector<std::string> pieces;
    {
        // Let go of the whole text once it is split, before the line models are made: a long
        // text is otherwise held twice at the peak.
        const std::string text = utils::wellFormedUtf8(std::move(value).value_or(std::string()));
        // One delimiter stands for the whole text. "\r\n" is looked for before its two halves, so
        // "a\nb\r\nc" gives "\r\n" although a lone "\n" comes first. text() then puts that
        // delimiter between all lines, so a text with mixed line ends comes back with uniform
        // ones.
        if (text.find("\r\n") != std::string::npos) lineDelimiter_ = "\r\n";
        else if (text.find('\r') != std::string::npos) lineDelimiter_ = "\r";
        else if (text.find('\n') != std::string::npos) lineDelimiter_ = "\n";
        else lineDelimiter_ = defaultLineDelimiter;
        pieces = utils::splitLines(text);
    }
    std::vector<TextLineModelPtr> models;
    models.reserve(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i)
        models.push_back(std::make_shared<TextLineModel>(std::move(pieces[i]), static_cast<int>(i)));
    // The new lines must be in place before the steps below: setSelection() clamps to the number
    // of lines and reads the caret's line to expand its tabs.
    setLines(std::move(models));

    colorManager_->reset();
    if (undoManager_) undoManager_->clear();
    // Two equal positions make no selection, just a caret at the start of the text. Listeners hear
    // of a selection change only if the caret or a selection was somewhere else before.
    setSelection(0, 0, 0, 0);
    // The fields are set as well as the list view, because before initialize() there is no list
    // view and the fields are what it will start from.
    scrollX_ = scrollY_ = 0;
    lineScrollY_ = 0;
    if (listView_) {
        listView_->setScrollX(0);
        listView_->setScrollY(0);
    }
    setInvalid(InvalidationFlag::Data);
}

void TextEditor::setLines(std::vector<TextLineModelPtr> models) {
    // The old collection is let go first, so that a later change to it, by whoever else still
    // holds it, no longer moves breakpoints or invalidates this control. On a first call with no
    // collection, listenToLines() simply returns.
    listenToLines(false);
    lines_ = std::make_shared<LineCollection>(std::move(models));
    listenToLines(true);
}

void TextEditor::listenToLines(bool listen) {
    if (!lines_) return;
    using collections::CollectionEvent;
    // The two branches must list the same events with the same handlers. A listener added here but
    // not removed below would stay on a replaced collection and, after the destructor, point at a
    // dead control.
    if (listen) {
        lines_->addEventListener(CollectionEvent::ADD_ITEM, this, &TextEditor::textEditor_lines_addItemHandler);
        lines_->addEventListener(CollectionEvent::REMOVE_ITEM, this, &TextEditor::textEditor_lines_removeItemHandler);
        lines_->addEventListener(CollectionEvent::UPDATE_ITEM, this, &TextEditor::textEditor_lines_changeHandler);
        lines_->addEventListener(CollectionEvent::UPDATE_ALL, this, &TextEditor::textEditor_lines_changeHandler);
        lines_->addEventListener(CollectionEvent::CHANGE, this, &TextEditor::textEditor_lines_changeHandler);
    } else {
        lines_->removeEventListener(CollectionEvent::ADD_ITEM, this, &TextEditor::textEditor_lines_addItemHandler);
        lines_->removeEventListener(CollectionEvent::REMOVE_ITEM, this,
                                    &TextEditor::textEditor_lines_removeItemHandler);
        lines_->removeEventListener(CollectionEvent::UPDATE_ITEM, this, &TextEditor::textEditor_lines_changeHandler);
        lines_->removeEventListener(CollectionEvent::UPDATE_ALL, this, &TextEditor::textEditor_lines_changeHandler);
        lines_->removeEventListener(CollectionEvent::CHANGE, this, &TextEditor::textEditor_lines_changeHandler);
    }
}

void TextEditor::setLineDelimiter(std::string value) { lineDelimiter_ = std::move(value); }

bool TextEditor::edited() const { return undoManager_ && undoManager_->edited(); }

void TextEditor::save() {
    if (undoManager_) undoManager_->save();
}

void TextEditor::textEditor_lines_addItemHandler(collections::CollectionEvent& event) {
    // An event without an index leaves the breakpoints alone. setText() does not pass through here
    // either: it builds a whole new collection before listening to it, so the breakpoints keep
    // their line numbers when the text is replaced.
    if (event.index()) moveBreakpoints(static_cast<int>(*event.index()), true);
}

void TextEditor::textEditor_lines_removeItemHandler(collections::CollectionEvent& event) {
    if (event.index()) moveBreakpoints(static_cast<int>(*event.index()), false);
}

void TextEditor::moveBreakpoints(int index, bool added) {
    // A breakpoint on the line at the insertion moves down with it; one on a removed line goes.
    // The first events are raised while breakpoints() still reads the old list, the second ones
    // when it reads the new.
    const auto raise = [this](int line) {
        dispatchEvent(
            std::make_shared<events::TextEditorLineEvent>(events::TextEditorLineEvent::TOGGLE_BREAKPOINT, line));
    };
    // With breakpoints 2, 5 and 7, a line added at 5 raises events for 5 and 7, stores 2, 6 and 8,
    // then raises 6 and 8. A line removed at 5 raises 5 and 7, drops 5, stores 2 and 6, then
    // raises 6. Breakpoints before the index raise nothing. Removal takes one off each later line,
    // so events must come one line at a time.
    std::vector<int> kept, moved;
    for (int b : breakpoints_) {
        if (b < index) {
            kept.push_back(b);
            continue;
        }
        raise(b);
        if (!added && b == index) continue;
        kept.push_back(added ? b + 1 : b - 1);
        moved.push_back(kept.back());
    }
    breakpoints_ = std::move(kept);
    for (int b : moved) raise(b);
}

// Also answers updateAll(), so the setters that call it invalidate the data by this way too. The
// next update() then gives the collection to the list view again.
void TextEditor::textEditor_lines_changeHandler(runtime::Event&) { setInvalid(InvalidationFlag::Data); }

void TextEditor::textEditor_textChangeHandler(runtime::Event&) {
    if (readOnly_) throw display::IllegalOperationError("Read-only text editor must not dispatch text change event");
}

void TextEditor::textEditor_focusInHandler(runtime::Event& event) {
    auto stage = this->stage();
    if (!stage || !listView_) return;
    auto focus = stage->focus();
    // Focus that is already on the list view or inside it is left there. These two tests also keep
    // the handler from answering the focus change it makes itself at the end.
    if (focus.get() == listView_.get()) return;
    if (focus && listView_->contains(focus.get())) return;
    // Listeners that come later on this control do not see focus rest on the control itself, as it
    // is passed on at once to the list view.
    event.stopImmediatePropagation();
    stage->setFocus(listView_);
}

void TextEditor::updateLineAtIndex(int lineIndex) {
    if (lineIndex < 0 || lineIndex >= static_cast<int>(lines_->length())) return;
    const auto& line = lines_->get(static_cast<std::size_t>(lineIndex));
    if (!line || !listView_) return;
    // Only a line that is on show has a renderer. For any other line nothing is done here, and
    // nothing is lost: it is filled from its model and the current fields when the list binds a
    // renderer to it. The collection is not told, so this costs one line and raises no collection
    // event.
    auto renderer = std::dynamic_pointer_cast<lines::TextLineRenderer>(listView_->indexToItemRenderer(lineIndex));
    if (renderer) updateTextLineRendererFromModel(*renderer, *line);
}

display::InteractiveObjectPtr TextEditor::stageFocusTarget() { return listView_; }

// --- settings ----------------------------------------------------------------------------------------------

void TextEditor::setShowLineNumbers(bool v) {
    if (v == showLineNumbers_) return;
    showLineNumbers_ = v;
    setInvalid(InvalidationFlag::Data);
    // The models and their text are the same as before, so the list would see no change by
    // comparing them. updateAll() announces that each line must be drawn again. The setters below
    // that change how lines look do the same.
    lines_->updateAll();
}

void TextEditor::setTabWidth(int v) {
    // The caret's column mapping divides by the width, and a tab needs a column to expand to.
    if (v < 1) throw display::ArgumentError("Tab width must be at least 1, not " + std::to_string(v));
    if (v == tabWidth_) return;
    tabWidth_ = v;
    setInvalid(InvalidationFlag::Data);
    lines_->updateAll();
}

void TextEditor::setWordWrap(bool v) {
    if (v == wordWrap_) return;
    wordWrap_ = v;
    // Wrapping also changes the layout: update() sets the content justify to the opposite of
    // wordWrap_, and it does so only on a pass where the data is invalid.
    setInvalid(InvalidationFlag::Data);
    lines_->updateAll();
}

void TextEditor::setAllowToggleBreakpoints(bool v) {
    if (v == allowToggleBreakpoints_) return;
    allowToggleBreakpoints_ = v;
    setInvalid(InvalidationFlag::Data);
    lines_->updateAll();
}

void TextEditor::setBreakpoints(std::vector<int> v) {
    if (v == breakpoints_) return;
    std::vector<int> previous = std::exchange(breakpoints_, std::move(v));
    const int n = static_cast<int>(lines_->length());
    for (const auto* list : {&previous, &breakpoints_})
        for (int b : *list)
            if (b >= 0 && b < n) updateLineAtIndex(b);
    setInvalid(InvalidationFlag::Data);
}

void TextEditor::setDebuggerLineIndex(int v) {
    if (v == debuggerLineIndex_) return;
    // Stored first, since the redraw of both lines compares their index with this field. The line
    // left loses its mark and the line entered gains it; an index outside the text, such as -1,
    // marks no line.
    const int previous = std::exchange(debuggerLineIndex_, v);
    const int n = static_cast<int>(lines_->length());
    if (previous >= 0 && previous < n) updateLineAtIndex(previous);
    if (v >= 0 && v < n) updateLineAtIndex(v);
    setInvalid(InvalidationFlag::Data);
}

void TextEditor::setTextLineModelFactory(TextLineModelFactoryPtr factory) {
    if (!factory || !*factory) throw display::ArgumentError("Text line model factory must not be null");
    if (factory == textLineModelFactory_) return;
    textLineModelFactory_ = std::move(factory);
    const std::size_t n = lines_->length();
    for (std::size_t i = 0; i < n; ++i) {
        const auto& model = lines_->get(i);
        // The factory gets the text and the line index and nothing else, so what the old model
        // held besides, such as style ranges, is not handed over here. The number of lines and
        // their order stay as they are.
        TextLineModelPtr made = (*textLineModelFactory_)(model->text, model->lineIndex);
        if (!made) throw display::ArgumentError("Text line model factory made no line model");
        lines_->replace(i, std::move(made));
    }
}

bool TextEditor::macHomeAndEndEnabled() const { return selectionMananger_->macHomeAndEndEnabled; }
void TextEditor::setMacHomeAndEndEnabled(bool v) { selectionMananger_->macHomeAndEndEnabled = v; }

void TextEditor::setParser(ParserPtr v) {
    if (v == parser_) return;
    parser_ = v;
    // Null is allowed. The colour manager is given the null as it is, while update() later fills
    // parser_ with a plain-text parser for the other code here.
    colorManager_->setParser(std::move(v));
    setInvalid(InvalidationFlag::Data);
    lines_->updateAll();
}

void TextEditor::setTextStyles(syntax::format::TextStylesPtr v) {
    if (v == textStyles_) return;
    textStyles_ = std::move(v);
    setInvalid(InvalidationFlag::Data);
    lines_->updateAll();
}

void TextEditor::setParserAndTextStyles(ParserPtr parser, syntax::format::TextStylesPtr textStyles) {
    setParser(std::move(parser));
    setTextStyles(std::move(textStyles));
}

std::optional<platform::text::TextFormat> TextEditor::getTextStyle(int context) const {
    // No styles are set until a caller gives some or the first update() builds the plain ones.
    // Before that, as for a context that has no entry, the answer is no format rather than a
    // default one.
    if (!textStyles_) return std::nullopt;
    auto it = textStyles_->find(context);
    if (it == textStyles_->end()) return std::nullopt;
    return it->second;
}

std::optional<platform::text::TextFormat> TextEditor::getDefaultTextStyle() const {
    // The same choice of context that each renderer gets, with 0 standing in while there is no
    // parser.
    return getTextStyle(parser_ ? parser_->defaultContext() : 0);
}

void TextEditor::toggleBreakpoint(std::optional<int> lineIndex) {
    const int index = lineIndex.value_or(caretLineIndex_);
    if (index < 0 || index >= static_cast<int>(lines_->length()))
        throw display::RangeError("Line index " + std::to_string(index) + " is outside the text's " +
                                  std::to_string(lines_->length()) + " lines");
    // Changed in a copy, so breakpoints_ holds the old list until the renderer has been dealt
    // with. A new breakpoint goes at the end, so the list is not kept sorted and code that reads
    // it must not count on order.
    std::vector<int> copy = breakpoints_;
    auto it = std::find(copy.begin(), copy.end(), index);
    const bool added = it == copy.end();
    if (added) copy.push_back(index);
    else copy.erase(it);
    // The mark is set on the renderer directly, as nothing is invalidated here. Looking the
    // renderer up can run a whole validation that still draws from the old list, so the flag has
    // to be set after it. A line that is not on show has no renderer and gets its mark when it is
    // bound.
    if (auto renderer = getTextLineRendererAtIndex(index)) renderer->setBreakpoint(added);
    breakpoints_ = std::move(copy);
    // Raised last, so a listener that reads breakpoints() finds the new list.
    dispatchEvent(std::make_shared<events::TextEditorLineEvent>(events::TextEditorLineEvent::TOGGLE_BREAKPOINT, index));
}

// --- style properties ------------------------------------------------------------------------------------

void TextEditor::setLineNumberWidth(std::optional<double> v) { setStyleValue("lineNumberWidth", lineNumberWidth_, v); }
void TextEditor::setMinLineNumberCharacters(int v) {
    // clearStyle() gives the same 3 when it puts this style back, so the two numbers have to be
    // changed together.
    setStyleValue("minLineNumberCharacters", minLineNumberCharacters_, v, 3);
}
void TextEditor::setEmbedFonts(bool v) { setStyleValue("embedFonts", embedFonts_, v); }
void TextEditor::setBackgroundSkin(display::DisplayObjectPtr v) {
    setStyleValue("backgroundSkin", backgroundSkin_, std::move(v));
}
void TextEditor::setDisabledBackgroundSkin(display::DisplayObjectPtr v) {
    setStyleValue("disabledBackgroundSkin", disabledBackgroundSkin_, std::move(v));
}
void TextEditor::setCustomTextLineRendererVariant(std::optional<std::string> v) {
    setStyleValue("customTextLineRendererVariant", customTextLineRendererVariant_, std::move(v));
}
void TextEditor::setHighlightAllFindResults(bool v) {
    setStyleValue("highlightAllFindResults", highlightAllFindResults_, v);
}

bool TextEditor::clearStyle(std::string_view name) {
    // The names must be spelled as the setters pass them to setStyleValue(). Clearing goes through
    // the same setters as setting does. An unknown name changes nothing and gives false, so a
    // caller can try it elsewhere.
    if (name == "lineNumberWidth") setLineNumberWidth(std::nullopt);
    else if (name == "minLineNumberCharacters") setMinLineNumberCharacters(3);
    else if (name == "embedFonts") setEmbedFonts(false);
    else if (name == "backgroundSkin") setBackgroundSkin(nullptr);
    else if (name == "disabledBackgroundSkin") setDisabledBackgroundSkin(nullptr);
    else if (name == "customTextLineRendererVariant") setCustomTextLineRendererVariant(std::nullopt);
    else if (name == "highlightAllFindResults") setHighlightAllFindResults(false);
    else return false;
    return true;
}

// --- caret and selection ---------------------------------------------------------------------------------

lines::TextLineModelPtr TextEditor::caretLine() const {
    // The caret index can be -1, or past the end for a time after lines were removed. Both give
    // null, which the two methods below take as a line without tabs.
    if (caretLineIndex_ < 0 || caretLineIndex_ >= static_cast<int>(lines_->length())) return nullptr;
    return lines_->get(static_cast<std::size_t>(caretLineIndex_));
}

int TextEditor::caretCharIndex() const {
    const auto line = caretLine();
    if (!line) return 0;
    const int tabs = utils::TextUtil::indentAmount(line->text);
    const int column = expandedCaretCharIndex_;
    // The field holds a column in which each leading tab takes tabWidth_ places; this takes the
    // extra places off again. For "\t\tab" and a width of 4, column 9 gives 9 - 2 * 3 = 3, just
    // after the "a". Column 5 gives -1, which lies within the tabs, so it is rounded instead: 5 /
    // 4 + 0.5 is 1.75, and the floor is 1, the end of the first tab.
    int g = column - tabs * (tabWidth_ - 1);
    // A column within the leading tabs (or at their end) is the nearer tab boundary.
    if (g <= tabs) g = static_cast<int>(std::floor(static_cast<double>(column) / tabWidth_ + 0.5));
    // The stored column can lie past the end of a short line. Only the answer is cut to the line's
    // length, so the column itself is still there when the caret comes to a longer line.
    return std::min(g, codePointLength(line->text));
}

int TextEditor::expandCaretCharIndex(int charIndex) const {
    const auto line = caretLine();
    const int tabs = line ? utils::TextUtil::indentAmount(line->text) : 0;
    // The way back from caretCharIndex(): on "\t\tab" with a width of 4, index 3 gives 3 + 3 * 2 =
    // 9, and index 1 gives 1 + 3 * 1 = 4. Only tabs before the index are counted. The line read is
    // the caret's, so caretLineIndex_ must be set before this is called.
    return charIndex + (tabWidth_ - 1) * std::min(tabs, charIndex);
}

void TextEditor::setSelection(int startLineIndex, int startCharIndex, int endLineIndex, int endCharIndex) {
    setSelectionAdvanced(startLineIndex, startCharIndex, endLineIndex, endCharIndex, true);
}

void TextEditor::setSelectionAdvanced(int startLine, int startChar, int endLine, int endChar, bool expandCaret) {
    // Kept because the redraw at the end compares the old range with the new one, and the fields
    // are overwritten on the way.
    const int oldStartLine = selectionStartLineIndex_, oldStartChar = selectionStartCharIndex_;
    const int oldEndLine = selectionEndLineIndex_, oldEndChar = selectionEndCharIndex_;
    const int oldCaretLine = caretLineIndex_, oldCaretColumn = expandedCaretCharIndex_;

    const int n = static_cast<int>(lines_->length());
    // The upper limit comes first and zero last, so a text without lines gives 0 and not -1.
    // Characters are only kept from going below zero; one past the end of its line is stored as
    // given.
    startLine = std::max(std::min(startLine, n - 1), 0);
    endLine = std::max(std::min(endLine, n - 1), 0);
    startChar = std::max(startChar, 0);
    endChar = std::max(endChar, 0);

    bool changed = false;
    const auto store = [&changed](int& field, int value) {
        if (field == value) return;
        field = value;
        changed = true;
    };
    // An empty range is stored as no selection, with all four fields at -1. They are set to -1
    // together, so testing one of them is enough to know whether there was a selection to remove.
    if (startLine == endLine && startChar == endChar) {
        if (selectionStartCharIndex_ != -1) {
            selectionStartLineIndex_ = selectionStartCharIndex_ = selectionEndLineIndex_ = selectionEndCharIndex_ = -1;
            changed = true;
        }
    } else {
        store(selectionStartLineIndex_, startLine);
        store(selectionStartCharIndex_, startChar);
        store(selectionEndLineIndex_, endLine);
        store(selectionEndCharIndex_, endChar);
    }
    // The caret stands at the second position, so a selection made backwards has its caret at the
    // top. The line is stored before the column because expandCaretCharIndex() reads the tabs of
    // the caret's line. A caller that already has a column passes expandCaret as false.
    store(caretLineIndex_, endLine);
    store(expandedCaretCharIndex_, expandCaret ? expandCaretCharIndex(endChar) : endChar);
    if (!changed) return;

    // Where there was or is no selection, the caret stands in for both ends. Moving a bare caret
    // then counts as a range that moved, and the line it left is redrawn as well as the one it
    // entered.
    const auto orCaret = [](int value, int caret) { return value == -1 ? caret : value; };
    forceUpdateRangeDiff(
        orCaret(oldStartLine, oldCaretLine), orCaret(oldStartChar, oldCaretColumn), orCaret(oldEndLine, oldCaretLine),
        orCaret(oldEndChar, oldCaretColumn), orCaret(selectionStartLineIndex_, caretLineIndex_),
        orCaret(selectionStartCharIndex_, expandedCaretCharIndex_), orCaret(selectionEndLineIndex_, caretLineIndex_),
        orCaret(selectionEndCharIndex_, expandedCaretCharIndex_), false);
    // The same range made from its other end moves the caret (and what its two end lines show),
    // which the comparison of the two ranges does not see.
    if (oldCaretLine != caretLineIndex_) {
        redrawLine(oldCaretLine, false);
        redrawLine(caretLineIndex_, false);
    }
    dispatchEvent(std::make_shared<events::TextEditorEvent>(events::TextEditorEvent::SELECTION_CHANGE));
}

void TextEditor::redrawLine(int index, bool updateCollection) {
    if (index < 0 || index >= static_cast<int>(lines_->length())) return;
    // By way of the collection, its listeners hear of the change and the data is invalidated. The
    // other way refreshes just the renderer on show, which is enough when the line's model is the
    // same and only caret or selection moved.
    if (updateCollection) lines_->updateAt(static_cast<std::size_t>(index));
    else updateLineAtIndex(index);
}

void TextEditor::forceUpdateRangeDiff(int oldStartLine, int oldStartChar, int oldEndLine, int oldEndChar,
                                      int newStartLine, int newStartChar, int newEndLine, int newEndChar,
                                      bool updateCollection) {
    struct End {
        int line, character;
    };
    End oldFirst{oldStartLine, oldStartChar}, oldLast{oldEndLine, oldEndChar};
    End newFirst{newStartLine, newStartChar}, newLast{newEndLine, newEndChar};
    // A range made upwards is turned round so that the walk can go down the lines. Two ends on one
    // line are left as they are, since only lines are compared here.
    if (oldFirst.line > oldLast.line) std::swap(oldFirst, oldLast);
    if (newFirst.line > newLast.line) std::swap(newFirst, newLast);
    const int low = std::min(oldFirst.line, newFirst.line);
    const int high = std::max(oldLast.line, newLast.line);
    const int n = static_cast<int>(lines_->length());
    for (int r = low; r <= high && r < n; ++r) {
        const bool inOld = r >= oldFirst.line && r <= oldLast.line;
        const bool inNew = r >= newFirst.line && r <= newLast.line;
        if (!inOld || !inNew) {
            redrawLine(r, updateCollection);
            continue;
        }
        // Both ranges hold this line and it is the lowest of all, so both start on it and only
        // their first characters can differ. The same reasoning serves for the last characters on
        // the highest line.
        if (r == low) {
            if (oldFirst.character != newFirst.character) {
                redrawLine(r, updateCollection);
                continue;
            }
        } else if (r == oldFirst.line || r == newFirst.line) {
            redrawLine(r, updateCollection);
            continue;
        }
        if (r == high) {
            if (oldLast.character != newLast.character) redrawLine(r, updateCollection);
        } else if (r == oldLast.line || r == newLast.line) {
            redrawLine(r, updateCollection);
        }
    }
}

void TextEditor::forceUpdateSelectedLines(bool updateCollection) {
    if (selectionStartLineIndex_ == -1 || selectionEndLineIndex_ == -1) {
        if (caretLineIndex_ != -1) redrawLine(caretLineIndex_, updateCollection);
        return;
    }
    const int last = static_cast<int>(lines_->length()) - 1;
    // The selection may name lines that have since been removed, so the walk stops at the last one
    // there is.
    const int to = std::min(std::max(selectionStartLineIndex_, selectionEndLineIndex_), last);
    for (int r = std::min(selectionStartLineIndex_, selectionEndLineIndex_); r <= to; ++r)
        redrawLine(r, updateCollection);
}

std::string TextEditor::selectedText() const {
    if (!hasSelection()) return {};
    if (selectionStartLineIndex_ == selectionEndLineIndex_) {
        const std::string& text = lines_->get(static_cast<std::size_t>(selectionStartLineIndex_))->text;
        // The ends are stored in the order they were made, so on one line the start can be the
        // greater index. slice() is given the smaller one first.
        return utils::slice(text, std::min(selectionStartCharIndex_, selectionEndCharIndex_),
                            std::max(selectionStartCharIndex_, selectionEndCharIndex_));
    }
    std::pair first{selectionStartLineIndex_, selectionStartCharIndex_};
    std::pair last{selectionEndLineIndex_, selectionEndCharIndex_};
    if (first.first > last.first) std::swap(first, last);
    const std::string& delimiter = lineDelimiter();
    std::string out = utils::tail(lines_->get(static_cast<std::size_t>(first.first))->text, first.second);
    for (int i = first.first + 1; i < last.first; ++i) {
        out += delimiter;
        out += lines_->get(static_cast<std::size_t>(i))->text;
    }
    out += delimiter;
    out += utils::head(lines_->get(static_cast<std::size_t>(last.first))->text, last.second);
    return out;
}

void TextEditor::selectAll() {
    const int last = static_cast<int>(lines_->length()) - 1;
    // The second position becomes the caret, so it ends after the last character of the text. The
    // last line is read without a test, so the text must have at least one line.
    setSelection(0, 0, last, codePointLength(lines_->get(static_cast<std::size_t>(last))->text));
}

void TextEditor::removeSelection() {
    if (!hasSelection()) return;
    // Both ends at the caret collapse the range and leave the caret in place. The value is already
    // a column, hence the false: expanding it again on a line with one tab of width 4 would turn
    // column 4 into 7.
    setSelectionAdvanced(caretLineIndex_, expandedCaretCharIndex_, caretLineIndex_, expandedCaretCharIndex_, false);
}

void TextEditor::toggleLineComment() {
    // Thrown before the edit manager is reached, as a read-only control has none.
    if (readOnly_) throw display::IllegalOperationError("Toggle line comment not allowed on read-only text editor");
    editMananger_->toggleLineComment();
}

void TextEditor::toggleBlockComment() {
    if (readOnly_) throw display::IllegalOperationError("Toggle block comment not allowed on read-only text editor");
    editMananger_->toggleBlockComment();
}

TextEditorSearchResultPtr TextEditor::find(std::optional<std::string> search, bool backwards, bool allowWrap) {
    auto result = findReplaceManager_->find(search, backwards, allowWrap);
    // Stored before updateAll(), since the renderers take their highlights from this field. What
    // is returned is the field as it stands after the update, so it includes what a listener may
    // have done to it meanwhile. The other find and replace methods keep the same order.
    searchResult_ = result;
    lines_->updateAll();
    return searchResult_;
}

TextEditorSearchResultPtr TextEditor::find(std::shared_ptr<const runtime::Regex> search, bool backwards,
                                           bool allowWrap) {
    auto result = findReplaceManager_->find(std::move(search), backwards, allowWrap);
    searchResult_ = result;
    lines_->updateAll();
    return searchResult_;
}

TextEditorSearchResultPtr TextEditor::findNext(bool backwards, bool allowWrap) {
    auto result = findReplaceManager_->findNext(backwards, allowWrap);
    searchResult_ = result;
    lines_->updateAll();
    return searchResult_;
}

TextEditorSearchResultPtr TextEditor::replaceOne(const std::string& newText, bool backwards) {
    if (readOnly_) throw display::IllegalOperationError("Replace not allowed on read-only text editor");
    // The false asks for one match to be replaced, where replaceAll() passes true for all of them.
    auto result = findReplaceManager_->replace(newText, false, backwards);
    searchResult_ = result;
    lines_->updateAll();
    return searchResult_;
}

TextEditorSearchResultPtr TextEditor::replaceAll(const std::string& newText) {
    if (readOnly_) throw display::IllegalOperationError("Replace all not allowed on read-only text editor");
    auto result = findReplaceManager_->replace(newText, true);
    searchResult_ = result;
    lines_->updateAll();
    return searchResult_;
}

void TextEditor::clearFind() {
    // This takes away the result the renderers show. The find manager is not told, so whatever it
    // remembers of the search stays with it.
    searchResult_.reset();
    lines_->updateAll();
}

// --- scrolling and geometry ------------------------------------------------------------------------------

void TextEditor::setScrollX(double v) {
    if (v == scrollX_) return;
    scrollX_ = v;
    // The list view is not moved yet: update() does that through commitScroll(). Several scroll
    // changes before the next validation therefore end in one move.
    setInvalid(InvalidationFlag::Scroll);
}

void TextEditor::setScrollY(double v) {
    if (v == scrollY_) return;
    scrollY_ = v;
    lineScrollY_ = calculateLineScrollY();
    setInvalid(InvalidationFlag::Scroll);
}

void TextEditor::setLineScrollY(int v) {
    if (v == lineScrollY_) return;
    lineScrollY_ = v;
    // The two vertical fields are kept as a pair, in pixels and in lines. While the line height is
    // 0 the pixel value comes out as 0 and only lineScrollY_ holds the wish. The line is not
    // limited here; scrollToCaret() caps it by maxLineScrollY_ before the call.
    scrollY_ = v * lineHeight_;
    setInvalid(InvalidationFlag::Scroll);
}

double TextEditor::minScrollX() const { return listView_ ? listView_->minScrollX() : 0; }
double TextEditor::maxScrollX() const { return listView_ ? listView_->maxScrollX() : 0; }
double TextEditor::minScrollY() const { return listView_ ? listView_->minScrollY() : 0; }
double TextEditor::maxScrollY() const { return listView_ ? listView_->maxScrollY() : 0; }

void TextEditor::textEditor_listView_scrollHandler(runtime::Event&) {
    // The list view has already moved, by wheel or bar for instance, so the fields follow it and
    // no scroll is marked invalid. The event goes out after they agree, so listeners read the new
    // values.
    scrollX_ = listView_->scrollX();
    scrollY_ = listView_->scrollY();
    lineScrollY_ = calculateLineScrollY();
    dispatchEvent(std::make_shared<runtime::Event>(runtime::Event::SCROLL));
}

int TextEditor::calculateLineScrollY() const {
    if (lineHeight_ == 0) return 0;
    const double q = scrollY_ / lineHeight_;
    // Pixels divided by the line height can fall a hair short of a whole line. With a height of
    // 18, a scroll of 53.999999 gives about 2.99999994, which is within the tolerance and counts
    // as 3. A scroll of 50 gives 2.78 and is cut to 2, the line partly scrolled away at the top.
    const double r = std::floor(q + 0.5);
    if (std::abs(q - r) <= 0.000001) return static_cast<int>(r);
    return static_cast<int>(std::trunc(q));
}

void TextEditor::scrollToCaret() {
    if (lines_->length() == 0 || caretLineIndex_ == -1 || expandedCaretCharIndex_ == -1) return;
    const auto bringUpToDate = [this] {
        if (isInvalid()) validateNow();
        else if (listView_) listView_->validateNow();
    };
    // The line height, the number of visible lines and the greatest scroll line are set by
    // update(), so they are brought up to date before they are read. If the control itself is
    // valid, its list view may still have work waiting.
    bringUpToDate();
    const int c = caretLineIndex_, s = lineScrollY(), v = visibleLines_, m = maxLineScrollY_;
    if (c < s) setLineScrollY(std::min(c, m));
    else if (v <= 2 && c > s) setLineScrollY(std::min(c, m));
    else if (v >= 3 && c + 2 > s + v) setLineScrollY(std::min(std::max(c - v + 2, 0), m));
    // Run again so that the scroll is carried out and the caret's line has a renderer to measure
    // in the steps that follow.
    bringUpToDate();

    const int caretChar = caretCharIndex();
    auto renderer = textEditorPositionToTextLineRenderer(TextEditorPosition(caretLineIndex_, caretChar));
    if (!renderer || !listView_) return;
    const std::string& text = lines_->get(static_cast<std::size_t>(caretLineIndex_))->text;
    int k = caretChar;
    if (selectionStartCharIndex_ != -1) k = std::min(k, selectionStartCharIndex_);
    if (selectionEndCharIndex_ != -1) k = std::min(k, selectionEndCharIndex_);
    bool atLineEnd = false;
    // No character stands at the end of the line, so the one before it is measured and its right
    // edge is used. An empty line keeps k at 0.
    if (k > 0 && k == codePointLength(text)) {
        --k;
        atLineEnd = true;
    }
    const auto bounds = renderer->getCharBoundaries(k);
    if (!bounds) return;
    double width = bounds->width;
    // One column of a tab, so that the margin is eight columns and not eight tabs.
    if (utils::slice(text, k, k + 1) == "\t") width /= tabWidth_;
    const double x = bounds->x + (atLineEnd ? bounds->width : 0);
    const double margin = 8 * width;
    // Scrolls right only as far as needed to leave the margin after x. With characters 10 wide, a
    // margin of 80, a view of 400 and x at 500, that is 180. The next line scrolls left when x
    // would come too near the left edge or the gutter; it runs second, so it wins in a view too
    // narrow for both margins.
    double target = std::max(x + margin - viewPortVisibleBounds_.width, scrollX_);
    if (target > x - margin - renderer->gutterWidth()) target = x - margin - renderer->gutterWidth();
    if (target < listView_->minScrollX()) target = listView_->minScrollX();
    else if (target > listView_->maxScrollX()) target = listView_->maxScrollX();
    // Given to the list view directly, as it is valid by now. scrollX_ is brought into line by the
    // scroll listener.
    listView_->setScrollX(target);
}

lines::TextLineRendererPtr TextEditor::temporaryTextLineRenderer(const TextLineModelPtr& line) {
    ui::ListViewItemState state;
    state.data = runtime::Value(line);
    state.index = line->lineIndex;
    state.text = line->text;
    // Bound by the same steps as a renderer of the list, listeners included. It is in no pool, so
    // each one made here has to go to discardTemporaryTextLineRenderer() after use.
    auto renderer = createTextLineRenderer();
    updateTextLineRenderer(*renderer, state);
    return renderer;
}

void TextEditor::discardTemporaryTextLineRenderer(const lines::TextLineRendererPtr& renderer) {
    // Unbound before it is destroyed, so that a factory's destroy gets a renderer that no longer
    // has an owner, text or listeners of this control.
    resetTextLineRenderer(*renderer, ui::ListViewItemState());
    destroyTextLineRenderer(*renderer);
}

std::optional<display::Rectangle> TextEditor::characterBounds(const TextEditorPosition& position) {
    // The line is read without a test, so callers must check first that it is in the text.
    const auto& line = lines_->get(static_cast<std::size_t>(position.line));
    if (!listView_) return std::nullopt;
    std::optional<display::Rectangle> bounds;
    if (auto shown =
            std::dynamic_pointer_cast<lines::TextLineRenderer>(listView_->indexToItemRenderer(position.line))) {
        bounds = shown->getCharBoundaries(position.character);
    } else {
        // Measured on the stage, so that it is styled and sized as a shown line would be.
        auto renderer = temporaryTextLineRenderer(line);
        auto stage = this->stage();
        if (stage) stage->addChild(renderer);
        // A renderer fresh from its factory has not laid out its text, so it must be validated
        // before character bounds can be asked of it.
        renderer->validateNow();
        bounds = renderer->getCharBoundaries(position.character);
        if (stage) stage->removeChild(renderer);
        discardTemporaryTextLineRenderer(renderer);
    }
    if (!bounds) return std::nullopt;
    bounds->x += viewPortVisibleBounds_.x - listView_->scrollX();
    bounds->y = lineHeight_ * position.line + viewPortVisibleBounds_.y - listView_->scrollY();
    bounds->height = lineHeight_;
    return bounds;
}

std::optional<display::Rectangle> TextEditor::getTextEditorPositionBoundaries(const TextEditorPosition& position) {
    if (position.line < 0 || position.line >= static_cast<int>(lines_->length()))
        throw display::RangeError("Line index " + std::to_string(position.line) + " is outside the text");
    return characterBounds(position);
}

std::optional<display::Point> TextEditor::textEditorPositionToLocal(const TextEditorPosition& position) {
    // A line outside the text gives no point here, where getTextEditorPositionBoundaries() throws
    // for the same position.
    if (position.line < 0 || position.line >= static_cast<int>(lines_->length())) return std::nullopt;
    auto bounds = characterBounds(position);
    if (!bounds) return std::nullopt;
    return display::Point(bounds->x, bounds->y);
}

std::optional<TextEditorPosition> TextEditor::localToTextEditorPosition(const display::Point& localPoint,
                                                                        bool forSelection) {
    const int n = static_cast<int>(lines_->length());
    int index = localToTextLineIndex(localPoint, forSelection);
    // While selecting, a point above or below the text still means its first or last line, so a
    // drag can leave the text. Without forSelection such a point has no position.
    if (forSelection) index = std::clamp(index, 0, n - 1);
    else if (index < 0 || index >= n) return std::nullopt;
    const auto& line = lines_->get(static_cast<std::size_t>(index));
    const int length = codePointLength(line->text);
    int character = -1;
    auto shown =
        listView_ ? std::dynamic_pointer_cast<lines::TextLineRenderer>(listView_->indexToItemRenderer(index)) : nullptr;
    if (shown) {
        const display::Point p = shown->globalToLocal(localToGlobal(localPoint));
        // Only a selection treats the space outside the text as part of it: above the first line
        // means character 0, and below the last line means that line's end, wherever the point is
        // sideways.
        if (!forSelection) character = shown->getCharIndexAtPoint(p.x, p.y);
        else if (index == 0 && p.y < 0) character = 0;
        else if (index == n - 1 && p.y > shown->height()) character = length;
        else character = shown->getSelectionCharIndexAtPoint(p.x, p.y);
    } else {
        auto renderer = temporaryTextLineRenderer(line);
        renderer->validateNow();
        const double x = localPoint.x - viewPortVisibleBounds_.x;
        const double y = localPoint.y - viewPortVisibleBounds_.y - index * lineHeight_;
        character = forSelection ? renderer->getSelectionCharIndexAtPoint(x, y) : renderer->getCharIndexAtPoint(x, y);
        discardTemporaryTextLineRenderer(renderer);
    }
    // A point beside every character of the line is its end, never no position; whatever a
    // renderer answers, the position stays on its line.
    if (character == -1) character = length;
    return TextEditorPosition(index, std::clamp(character, 0, length));
}

int TextEditor::localToTextLineIndex(const display::Point& localPoint, bool forSelection) {
    const double scrolled = listView_ ? listView_->scrollY() : scrollY_;
    if (!wordWrap_) {
        // Nothing measured yet: no line height to divide by.
        if (lineHeight_ == 0) return forSelection ? 0 : -1;
        return static_cast<int>(std::trunc((localPoint.y + scrolled) / lineHeight_));
    }
    const double y = localPoint.y + scrolled;
    const int n = static_cast<int>(lines_->length());
    std::optional<int> found;
    if (listView_) {
        // Only the shown lines have places; wrapped lines differ in height.
        for (const auto& [row, object] : listView_->listViewPort()->renderers()) {
            const int i = static_cast<int>(row);
            // Leaving the loop here relies on the renderers coming in row order from top to
            // bottom. A point above the first shown line ends the search at once.
            if (object->y() > y) break;
            if (y <= object->y() + object->height()) {
                found = i;
                break;
            }
            // The point is below this line and no line follows it, so a selection ends here. If
            // the last line is not on show, it cannot be found this way.
            if (forSelection && i == n - 1) found = i;
        }
    }
    if (found) return *found;
    // With no line at the point, a selection falls back to the first line, while other callers get
    // -1.
    return forSelection ? 0 : -1;
}

lines::TextLineRendererPtr TextEditor::localToTextLineRenderer(const display::Point& localPoint, bool forSelection) {
    return getTextLineRendererAtIndex(localToTextLineIndex(localPoint, forSelection));
}

lines::TextLineRendererPtr TextEditor::getTextLineRendererAtIndex(int index) {
    // A pending change can alter which lines are shown, so the control is validated first; a call
    // may thus run a whole update(). The answer is null for a line that is not on show, and
    // callers have to test for it.
    if (isInvalid()) validateNow();
    if (!listView_) return nullptr;
    return std::dynamic_pointer_cast<lines::TextLineRenderer>(listView_->indexToItemRenderer(index));
}

lines::TextLineRendererPtr TextEditor::textEditorPositionToTextLineRenderer(const TextEditorPosition& position) {
    if (position.line < 0 || position.line >= static_cast<int>(lines_->length())) return nullptr;
    return getTextLineRendererAtIndex(position.line);
}

// --- validation ----------------------------------------------------------------------------------------------

void TextEditor::initialize() {
    // Each part is made only if it is missing, so one that is already there, such as a measurement
    // renderer made by setTextLineRendererFactory(), is kept.
    if (!layout_) {
        layout_ = std::make_shared<ui::VerticalListLayout>();
        layout_->setContentJustify(!wordWrap_);
    }
    if (!listView_) {
        listView_ = std::make_shared<TextEditorListView>();
        listView_->setLayout(layout_);
        // Scrolling asked for before the list view existed is handed over here, ahead of the
        // scroll listener, so this first placing does not come back as a scroll event.
        listView_->setScrollX(scrollX_);
        listView_->setScrollY(lineScrollY_ * lineHeight_);
        listView_->addEventListener(runtime::Event::SCROLL, this, &TextEditor::textEditor_listView_scrollHandler);
        listView_->addEventListener(display::FocusEvent::FOCUS_IN, this,
                                    &TextEditor::textEditor_listView_focusInHandler);
        listView_->addEventListener(display::FocusEvent::FOCUS_OUT, this,
                                    &TextEditor::textEditor_listView_focusOutHandler);
        addChild(listView_);
        // The list view lives no longer than the control, so the steps may hold it plainly.
        listView_->setItemRendererRecycler(ui::ListView::Recycler::withFunction<lines::TextLineRenderer>(
            [this] { return createTextLineRenderer(); },
            [this](lines::TextLineRenderer& r, const ui::ListViewItemState& state) {
                updateTextLineRenderer(r, state);
            },
            [this](lines::TextLineRenderer& r, const ui::ListViewItemState& state) { resetTextLineRenderer(r, state); },
            [this](lines::TextLineRenderer& r) { destroyTextLineRenderer(r); }));
        // What the list compares to know whether a shown line changed.
        listView_->setItemToText([](const runtime::Value& item) {
            auto line = item.isObject() ? std::dynamic_pointer_cast<TextLineModel>(item.asObject()) : nullptr;
            return line ? line->text : std::string();
        });
    }
    // This renderer belongs to no row of the list. saveLayoutProperties() reads the line height
    // and the gutter width from it, so both are known even when no line is on show.
    if (!measurementTextLineRenderer_) measurementTextLineRenderer_ = createTextLineRenderer();
}

void TextEditor::update() {
    // Read once at the start: updateAll() below invalidates the data again through the change
    // handler, and that must not alter what this pass does.
    const bool data = isInvalid(InvalidationFlag::Data);
    const bool scroll = isInvalid(InvalidationFlag::Scroll);
    const bool styles = isInvalid(InvalidationFlag::Styles);
    // Stored directly: the colour manager keeps the parser it was given, none for the plain one.
    if (!parser_) parser_ = std::make_shared<syntax::parser::PlainTextLineParser>();
    // Styles given before the first pass are kept, and the plain ones fill the gap only when there
    // are none, also after setTextStyles() was given null. The lines are announced as changed
    // because they may have been bound without styles.
    if (!textStyles_) {
        textStyles_ = syntax::format::PlainTextFormatBuilder().build();
        lines_->updateAll();
    }
    if (data) {
        // A collection made by setText() reaches the list view here, on the first pass after it.
        listView_->setDataProvider(lines_);
        layout_->setContentJustify(!wordWrap_);
    }
    if (styles) {
        listView_->setBackgroundSkin(backgroundSkin_);
        listView_->setDisabledBackgroundSkin(disabledBackgroundSkin_);
        listView_->setCustomItemRendererVariant(customTextLineRendererVariant_);
        lines_->updateAll();
        // The measurement renderer is no row of the list, so updateAll() does not reach it. It has
        // to take up changed styles here, before saveLayoutProperties() measures it.
        updateTextLineRendererFromModel(*measurementTextLineRenderer_, *measurementTextLineModel_);
    }
    layoutContent();
    // The list view gets its size first and its scroll next. saveLayoutProperties() comes last,
    // since it validates the list view and reads back bounds that depend on both.
    if (data || scroll) commitScroll();
    saveLayoutProperties();
}

void TextEditor::layoutContent() {
    listView_->setX(0);
    listView_->setY(0);
    listView_->setWidth(actualWidth());
    listView_->setHeight(actualHeight());
}

void TextEditor::commitScroll() {
    listView_->setScrollX(scrollX_);
    listView_->setScrollY(scrollY_);
}

void TextEditor::saveLayoutProperties() {
    listView_->validateNow();
    viewPortVisibleBounds_ = listView_->getViewPortVisibleBounds();
    // The bounds come relative to the list view; adding its place makes them relative to the
    // control, as the methods that turn points into positions expect.
    viewPortVisibleBounds_.x += listView_->x();
    viewPortVisibleBounds_.y += listView_->y();
    if (measurementTextLineRenderer_) measurementTextLineRenderer_->validateNow();
    const double measured = measurementTextLineRenderer_ ? measurementTextLineRenderer_->height() : 0;
    if (lines_->length() > 0 && measured != 0) {
        lineHeight_ = measured;
        // Only lines that fit whole are counted: a view of 200 with lines of 18 shows 11. With 30
        // lines the greatest scroll line is then 30 - 11 = 19, and with 5 lines it is 11 - 11 = 0,
        // never less.
        visibleLines_ = static_cast<int>(viewPortVisibleBounds_.height / lineHeight_);
        const int n = static_cast<int>(lines_->length());
        maxLineScrollY_ = std::max(visibleLines_, n) - visibleLines_;
        gutterWidth_ = measurementTextLineRenderer_->gutterWidth();
    } else {
        // Nothing could be measured. A height of 0 is the sign for this, and code that divides by
        // it, such as calculateLineScrollY() and localToTextLineIndex(), tests for it first.
        lineHeight_ = 0;
        maxLineScrollY_ = 0;
        visibleLines_ = 1;
        gutterWidth_ = 0;
    }
}

// --- line renderers ---------------------------------------------------------------------------------------

void TextEditor::setTextLineRendererFactory(TextLineRendererFactoryPtr factory) {
    if (factory == textLineRendererFactory_) return;
    textLineRendererFactory_ = std::move(factory);
    // After the store, so that the new factory's destroy receives the old measurement renderer.
    if (measurementTextLineRenderer_) destroyTextLineRenderer(*measurementTextLineRenderer_);
    measurementTextLineRenderer_ = createTextLineRenderer();
    // update() fills the measurement renderer only on a pass for styles, so without this the fresh
    // one would be measured while still empty.
    setInvalid(InvalidationFlag::Styles);
}

lines::TextLineRendererPtr TextEditor::createTextLineRenderer() {
    // A factory may leave out create or destroy. Without create the standard renderer is made, and
    // without destroy nothing is called when one is let go.
    if (textLineRendererFactory_ && textLineRendererFactory_->create) {
        auto made = textLineRendererFactory_->create();
        if (!made) throw display::ArgumentError("Text line renderer factory made no renderer");
        return made;
    }
    return std::make_shared<lines::TextLineRenderer>();
}

void TextEditor::updateTextLineRenderer(lines::TextLineRenderer& renderer, const ui::ListViewItemState& state) {
    // The list view passes its items as general values, so the line model has to be cast back. An
    // item of another kind throws here rather than leave a renderer showing the line it had
    // before.
    auto line = state.data.isObject() ? std::dynamic_pointer_cast<TextLineModel>(state.data.asObject()) : nullptr;
    if (!line) throw display::ArgumentError("A text editor's list item must be a text line model");
    updateTextLineRendererFromModel(renderer, *line);
    using events::TextEditorLineEvent;
    renderer.addEventListener(TextEditorLineEvent::TOGGLE_BREAKPOINT, this,
                              &TextEditor::textEditor_textLineRenderer_toggleBreakpointHandler);
    renderer.addEventListener(TextEditorLineEvent::SELECT_LINE, this,
                              &TextEditor::textEditor_textLineRenderer_selectLineHandler);
}

void TextEditor::resetTextLineRenderer(lines::TextLineRenderer& renderer, const ui::ListViewItemState&) {
    // Puts the renderer back to showing no line, with -1 for the indexes and null for what it was
    // given, so that one taken up again does not carry over its last line's caret or selection.
    renderer.setTextEditorOwner(nullptr);
    renderer.setCaretIndex(-1);
    renderer.setLineIndex(-1);
    renderer.setStyleRanges(std::nullopt);
    renderer.setTextStyles(nullptr);
    renderer.setText(std::nullopt);
    renderer.setSelectionStartIndex(-1);
    renderer.setSelectionEndIndex(-1);
    using events::TextEditorLineEvent;
    // The counterpart of the listeners added in updateTextLineRenderer(). One added there has to
    // be removed here too, or a renderer let go would still call this control.
    renderer.removeEventListener(TextEditorLineEvent::TOGGLE_BREAKPOINT, this,
                                 &TextEditor::textEditor_textLineRenderer_toggleBreakpointHandler);
    renderer.removeEventListener(TextEditorLineEvent::SELECT_LINE, this,
                                 &TextEditor::textEditor_textLineRenderer_selectLineHandler);
}

void TextEditor::destroyTextLineRenderer(lines::TextLineRenderer& renderer) {
    if (textLineRendererFactory_ && textLineRendererFactory_->destroy) textLineRendererFactory_->destroy(renderer);
}

void TextEditor::updateTextLineRendererFromModel(lines::TextLineRenderer& renderer, const TextLineModel& line) {
    const int index = line.lineIndex;
    const int length = codePointLength(line.text);
    renderer.setTextEditorOwner(sharedAs<TextEditor>());
    renderer.setLineIndex(index);
    renderer.setText(line.text);
    // The caret is drawn only on its own line, and not at all in a read-only control; -1 stands
    // for none.
    renderer.setCaretIndex(readOnly_ || index != caretLineIndex_ ? -1 : std::min(caretCharIndex(), length));
    renderer.setTextEditorHasFocus(hasFocus_);
    renderer.setMinLineNumberCharacters(minLineNumberCharacters_);
    renderer.setNumLines(static_cast<int>(lines_->length()));
    renderer.setTabWidth(tabWidth_);
    renderer.setBreakpoint(std::find(breakpoints_.begin(), breakpoints_.end(), index) != breakpoints_.end());
    renderer.setAllowToggleBreakpoints(allowToggleBreakpoints_);
    renderer.setDebuggerStopped(debuggerLineIndex_ == index);
    renderer.setStyleRanges(line.styleRanges);
    renderer.setTextStyles(textStyles_);
    renderer.setDefaultTextStyleContext(parser_ ? parser_->defaultContext() : 0);
    renderer.setShowLineNumbers(showLineNumbers_);
    renderer.setLineNumberWidth(lineNumberWidth_);
    renderer.setEmbedFonts(embedFonts_);
    renderer.setWordWrap(wordWrap_);
    renderer.setSearchResult(searchResult_);
    renderer.setHighlightAllFindResults(highlightAllFindResults_);

    const int S = selectionStartLineIndex_, E = selectionEndLineIndex_, C = caretLineIndex_;
    const int s = selectionStartCharIndex_, e = selectionEndCharIndex_, L = index;
    int start = -1, end = -1;
    // Also the case with no selection: both lines are -1, and the caret's line gets -1 for both
    // characters. A selection within one line is passed on as it was made, so its start may be
    // greater than its end.
    if (S == E) {
        if (L == C) start = s, end = e;
    } else if (L == S) {
        if (C < L) start = 0, end = s;
        else start = s, end = length;
    } else if (L == C) {
        const int c = caretCharIndex();
        if (S < L) start = 0, end = c;
        else start = c, end = length;
    } else if ((S < L && L < C) || (C < L && L < S)) {
        start = 0, end = length;
    }
    renderer.setSelectionStartIndex(start);
    renderer.setSelectionEndIndex(end);
}

void TextEditor::invalidateVisibleLines() {
    if (!listView_ || !listView_->dataProvider()) return;
    // Makes the list view bind and place its lines again without any event from the collection, so
    // the control's own data is not invalidated by it.
    listView_->setInvalid(InvalidationFlag::Data);
    listView_->setInvalid(InvalidationFlag::Layout);
}

void TextEditor::textEditor_listView_focusInHandler(runtime::Event&) {
    // Set before the selected lines are redrawn, since each renderer is told the focus from this
    // field. With no selection, that redraw covers the caret's line.
    hasFocus_ = true;
    if (auto stage = this->stage())
        if (auto window = stage->window()) window->setTextInputEnabled(true);
    forceUpdateSelectedLines();
}

void TextEditor::textEditor_listView_focusOutHandler(runtime::Event&) {
    hasFocus_ = false;
    forceUpdateSelectedLines();
}

void TextEditor::textEditor_textLineRenderer_toggleBreakpointHandler(events::TextEditorLineEvent& e) {
    // The setting holds only for requests that come from a line's renderer. Code that calls
    // toggleBreakpoint() itself is not bound by it.
    if (!allowToggleBreakpoints_) return;
    toggleBreakpoint(e.lineIndex());
}

void TextEditor::textEditor_textLineRenderer_selectLineHandler(events::TextEditorLineEvent& e) {
    // A renderer that was reset has the line index -1, so the index is tested before a line is
    // read with it.
    if (e.lineIndex() < 0 || e.lineIndex() >= static_cast<int>(lines_->length())) return;
    const int index = e.lineIndex();
    // Leaves the caret at the end of the line. An empty line gives two equal positions, so the
    // caret moves there and nothing is selected.
    setSelection(index, 0, index, codePointLength(lines_->get(static_cast<std::size_t>(index))->text));
}

}  // namespace editor::text
