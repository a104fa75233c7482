#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <cairo.h>

#include "platform/text/FormattedText.hpp"
#include "platform/text/TextFormat.hpp"
#include "platform/text/TextLayout.hpp"
#include "platform/text/TextRestriction.hpp"

namespace platform::text {

enum class TextFieldAutoSize { None, Left, Center, Right };
enum class TextFieldType { Dynamic, Input };

struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;  // the command key of the platform's shortcuts
    bool alt = false;
};

// What a key did: whether the field used it (the caller then stops its default handling) and
// whether the text changed (the caller then raises "change").
struct EditResult {
    bool handled = false;
    bool textChanged = false;
};

struct TextDrawOptions {
    bool focused = false;       // selection is shown only while focused
    bool caretVisible = false;  // the blink phase; drawn only for an input field without selection
    std::uint32_t selectionColor = 0x3399FF;
    double selectionAlpha = 0.35;
};

// Everything a text field is apart from being a display object: its text and formats, its
// layout, geometry and scrolling, and the editing of an input field (caret, selection, typing,
// pasting, keys, pointer), drawn into a cairo context on request. Pure state and logic: the
// display object forwards properties and input events and raises the events.
//
// Coordinates are the field's own, with the platform's 2-pixel gutter around the text and the
// scroll position applied. Indices count code points. Line indices are 0-based, scrollV 1-based.
class TextFieldModel {
public:
    static constexpr double GUTTER = 2;
    // What a password field shows for each character.
    static constexpr char32_t PASSWORD_CHARACTER = 0x2022;  // "•"

    // Without an engine, the shared Pango engine.
    explicit TextFieldModel(std::shared_ptr<const TextLayoutEngine> engine = nullptr);

    // --- Content ---------------------------------------------------------------------------
    std::string text() const;
    // Replaces the whole text, in the default format; "\r\n" and "\r" become "\n".
    void setText(const std::string& text);
    std::string htmlText() const;
    void setHtmlText(const std::string& html);
    int length() const { return content_.length(); }
    void appendText(const std::string& text);
    // Programmatic edits: no restriction and no maximum apply.
    void replaceText(int beginIndex, int endIndex, const std::string& text);
    void replaceSelectedText(const std::string& text);
    const TextFormat& defaultTextFormat() const { return defaultTextFormat_; }
    // The format of text set from now on (and of an empty field's line); existing text keeps
    // its formats.
    void setDefaultTextFormat(const TextFormat& format);
    // Sets the attributes that `format` sets on [beginIndex, endIndex): -1, -1 is the whole text,
    // (i, -1) the one character i. Indices are clamped to the text.
    void setTextFormat(const TextFormat& format, int beginIndex = -1, int endIndex = -1);
    // The attributes shared by every character of the range (same index rules).
    TextFormat getTextFormat(int beginIndex = -1, int endIndex = -1) const;
    const FormattedText& formattedText() const { return content_; }

    // --- Properties ----------------------------------------------------------------------------
    TextFieldAutoSize autoSize() const { return autoSize_; }
    void setAutoSize(TextFieldAutoSize v);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool v);
    // Whether the user can enter line breaks (Enter, pasted text); the text shows its line
    // breaks either way.
    bool multiline() const { return multiline_; }
    void setMultiline(bool v);
    TextFieldType type() const { return type_; }
    void setType(TextFieldType v);
    bool selectable() const { return selectable_; }
    void setSelectable(bool v);
    bool displayAsPassword() const { return displayAsPassword_; }
    void setDisplayAsPassword(bool v);
    // The restrict pattern (TextRestriction); absent admits everything.
    std::optional<std::string> restrict() const;
    void setRestrict(std::optional<std::string> pattern);
    // Most characters the user can bring the text to; 0 is no limit.
    int maxChars() const { return maxChars_; }
    void setMaxChars(int v);
    // A text too wide for the field (or, wrapping without autoSize, too tall for it) ends with
    // "…" where it is cut, and wraps between words only; for text that is read, not edited.
    bool ellipsize() const { return ellipsize_; }
    void setEllipsize(bool v);
    // Whether the text shown now is cut short.
    bool isTruncated() const { return layout().ellipsized(); }
    // Kept for the caller; device and embedded fonts are the same system fonts here.
    bool embedFonts() const { return embedFonts_; }
    void setEmbedFonts(bool v);
    // With autoSize (and no word wrap for the width) these follow the text.
    double width() const;
    void setWidth(double v);
    double height() const;
    void setHeight(double v);
    // How far the field's x must move after auto-sizing so that its anchored edge (right, or
    // centre) stays in place; reading it resets it to 0.
    double consumeAutoSizeShiftX();

    // --- Measures -------------------------------------------------------------------------------
    double textWidth() const;
    double textHeight() const;
    int numLines() const;
    std::optional<TextRect> getCharBoundaries(int charIndex) const;
    int getCharIndexAtPoint(double x, double y) const;
    int getLineIndexAtPoint(double x, double y) const;
    int getLineIndexOfChar(int charIndex) const;
    // These three raise std::out_of_range ("The supplied index is out of bounds.") for a line
    // that does not exist.
    int getLineOffset(int lineIndex) const;
    int getLineLength(int lineIndex) const;
    TextLineMetrics getLineMetrics(int lineIndex) const;
    std::string getLineText(int lineIndex) const;
    // The caret position a press at the point would give; always inside the text.
    int getInsertionIndexAtPoint(double x, double y) const;

    // --- Scrolling ------------------------------------------------------------------------------
    int scrollV() const;
    void setScrollV(int v);
    int maxScrollV() const;
    int bottomScrollV() const;
    double scrollH() const;
    void setScrollH(double v);
    double maxScrollH() const;

    // --- Caret and selection --------------------------------------------------------------------
    int caretIndex() const { return caret_; }
    int selectionBeginIndex() const { return std::min(anchor_, caret_); }
    int selectionEndIndex() const { return std::max(anchor_, caret_); }
    // The end that stays put while Shift extends the selection.
    int selectionAnchorIndex() const { return anchor_; }
    // Selects [begin, end) with the caret at `end` (clamped to the text).
    void setSelection(int beginIndex, int endIndex);
    void selectAll();
    std::string selectedText() const;
    // A password field's characters never go to the clipboard.
    bool canCopy() const { return selectable_ && !displayAsPassword_; }

    // --- User input -----------------------------------------------------------------------------
    // Typed or pasted text, in place of the selection: line breaks dropped unless multiline,
    // control characters dropped, the restriction and maxChars applied. True when the text
    // changed.
    bool inputText(const std::string& text);
    // A key in the display layer's numbering (Backspace 8, Enter 13, End 35, Home 36, arrows 37
    // to 40, Delete 46, A 65 with ctrl for select-all).
    EditResult keyDown(int keyCode, KeyModifiers modifiers);
    // Cut: the selected text for the clipboard, removed from an input field; nothing when the
    // field cannot copy or nothing is selected.
    std::optional<std::string> cutSelection();
    void pointerDown(double x, double y, bool shift);
    void pointerMove(double x, double y);
    void pointerUp();
    // A double click selects the word under the point (a password field: everything).
    void pointerDoubleClick(double x, double y);

    // --- Input-method composition ---------------------------------------------------------------
    // What an input method is composing: shown in an input field in place of the selection,
    // underlined, with the caret `cursor` code points into it (clamped), but not part of the
    // text; measures, hit tests and the text itself ignore it. Typed or committed text
    // (inputText) and every change of the text end it; an empty composition ends it too.
    void setComposition(const std::string& text, int cursor);
    std::string composition() const;
    bool composing() const { return !composition_.empty(); }

    // --- Drawing --------------------------------------------------------------------------------
    // Draws the field's text with its top-left corner at (x, y), clipped to its size.
    void draw(cairo_t* cr, double x, double y, const TextDrawOptions& options = {}) const;
    // Grows on every change that alters what draw would show.
    std::uint64_t revision() const { return revision_; }
    const TextLayout& layout() const;

private:
    TextFormat resolvedDefault() const;
    TextFormat formatForInsertion(int begin, int end) const;
    void replace(int begin, int end, std::u32string_view text);
    void contentChanged();
    void touch() { ++revision_; }
    void invalidateLayout();
    void moveCaret(int index, bool extend);
    void scrollCaretIntoView();
    int caretLine() const;
    int wordStartBefore(int index) const;
    int wordEndAfter(int index) const;
    bool insertUserText(std::u32string text, bool applyRestriction);
    double scrollTop() const;
    double viewWidth() const;
    double viewHeight() const;

    std::shared_ptr<const TextLayoutEngine> engine_;
    FormattedText content_;
    TextFormat defaultTextFormat_;
    TextFieldAutoSize autoSize_ = TextFieldAutoSize::None;
    bool wordWrap_ = false;
    bool multiline_ = false;
    TextFieldType type_ = TextFieldType::Dynamic;
    bool selectable_ = true;
    bool displayAsPassword_ = false;
    std::optional<TextRestriction> restrict_;
    int maxChars_ = 0;
    bool embedFonts_ = false;
    bool ellipsize_ = false;
    mutable double width_ = 100;
    mutable double height_ = 100;
    mutable double autoSizeShiftX_ = 0;
    int scrollV_ = 1;
    double scrollH_ = 0;
    int caret_ = 0;
    int anchor_ = 0;
    bool dragging_ = false;
    std::uint64_t revision_ = 0;
    mutable std::unique_ptr<TextLayout> layout_;
    mutable std::optional<int> maxScrollV_;
    std::u32string composition_;
    int compositionCursor_ = 0;
    // The text as shown while composing: the composition in place of the selection.
    mutable std::unique_ptr<TextLayout> compositionLayout_;
    mutable std::pair<int, int> compositionPlace_{0, 0};
    const TextLayout& compositionLayout() const;
    TextLayoutInput layoutInput() const;
};

}  // namespace platform::text
