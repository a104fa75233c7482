#pragma once

#include <optional>
#include <string>
#include <vector>

#include "editor/text/changes/TextEditorChange.hpp"

namespace editor::text {
class TextEditor;
}

namespace editor::text::utils {

// Builders of the editing side: the change that replaces a control's selection, and one change
// applied to plain line texts.
class TextEditorUtil {
public:
    // The change that puts `text` in place of the selection (ordered start to end, however it was
    // made), or inserts it at the caret without a selection; absent without a selection when
    // there is no text to insert. Reads the control only.
    static std::optional<changes::TextEditorChange> deleteSelection(
        const TextEditor& textEditor, const std::optional<std::string>& text = std::nullopt);
    // A copy of `lines` with the change applied, as the editor applies it to its line models.
    // Throws RangeError for a change whose lines are not in `lines`.
    static std::vector<std::string> applyTextChangeToLines(const std::vector<std::string>& lines,
                                                           const changes::TextEditorChange& change);
};

}  // namespace editor::text::utils
