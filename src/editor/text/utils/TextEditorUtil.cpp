/*
 * Describes an edit from the control's caret or selection, and applies an edit to a list of lines.
 * The two methods don't call each other; what they share is the change type, a start, an end and
 * the new text. Applying keeps what stands before the start and after the end, and puts the new
 * text between them.
 */
#include "editor/text/utils/TextEditorUtil.hpp"

#include <utility>

#include "editor/text/TextEditor.hpp"
#include "editor/text/utils/LineText.hpp"
#include "platform/display/DisplayErrors.hpp"

namespace editor::text::utils {

using changes::TextEditorChange;

std::optional<TextEditorChange> TextEditorUtil::deleteSelection(const TextEditor& editor,
                                                                const std::optional<std::string>& text) {
    if (!editor.hasSelection()) {
        if (!text || text->empty()) return std::nullopt;
        const int line = editor.caretLineIndex(), character = editor.caretCharIndex();
        // Start and end are both the caret, so the change inserts without removing anything.
        return TextEditorChange(line, character, line, character, *text);
    }
    std::pair start{editor.selectionStartLineIndex(), editor.selectionStartCharIndex()};
    std::pair end{editor.selectionEndLineIndex(), editor.selectionEndCharIndex()};
    // Pairs compare by line first, then by character: a selection from (3, 2) back to (1, 5) is
    // swapped to start at (1, 5).
    if (end < start) std::swap(start, end);
    return TextEditorChange(start.first, start.second, end.first, end.second, text.value_or(std::string()));
}

std::vector<std::string> TextEditorUtil::applyTextChangeToLines(const std::vector<std::string>& lines,
                                                                const TextEditorChange& change) {
    const int s = change.startLine(), e = change.endLine();
    // The sign is tested before the cast, which would turn a negative line into a huge number.
    // Character indices are not checked, as head and tail limit them to the line.
    if (s < 0 || e < s || static_cast<std::size_t>(e) >= lines.size())
        throw platform::display::RangeError("Text editor change outside the lines. Start line: " + std::to_string(s) +
                                            ", end line: " + std::to_string(e) +
                                            ", lines: " + std::to_string(lines.size()));
    std::vector<std::string> out = lines;
    // Both remainders are copied before the erase, which removes the end line when the change
    // spans several.
    const std::string headText = head(out[static_cast<std::size_t>(s)], change.startChar());
    const std::string tailText = tail(out[static_cast<std::size_t>(e)], change.endChar());
    const auto at = [](int i) { return static_cast<std::ptrdiff_t>(i); };
    out.erase(out.begin() + at(s) + 1, out.begin() + at(e) + 1);
    if (change.newText().empty()) {
        out[static_cast<std::size_t>(s)] = headText + tailText;
        return out;
    }
    std::vector<std::string> pieces = splitLines(change.newText());
    // Lines "abc" and "def", changed from (0, 1) to (1, 2) with "X\nY", keep "a" and "f" and
    // become "aX" and "Yf". A single piece is both front and back and takes both remainders.
    pieces.front().insert(0, headText);
    pieces.back() += tailText;
    out[static_cast<std::size_t>(s)] = std::move(pieces.front());
    out.insert(out.begin() + at(s) + 1, std::make_move_iterator(pieces.begin() + 1),
               std::make_move_iterator(pieces.end()));
    return out;
}

}  // namespace editor::text::utils
