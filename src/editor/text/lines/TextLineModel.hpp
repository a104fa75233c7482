#pragma once

#include <optional>
#include <string>
#include <vector>

#include "editor/text/lines/LineStyleRanges.hpp"
#include "platform/runtime/Object.hpp"

namespace editor::text::lines {

// One line of an editor's text. Its fields are plain: assigning one changes nothing on screen
// until the owner tells the editor (through the lines collection's update, or the editor's
// refresh of that line). Shared by reference between the lines collection, the view and the
// managers; never copied. Nothing listens on a line (the editor raises what its lines change), so
// a line is a plain object: a long text holds a hundred thousand of them.
class TextLineModel : public platform::runtime::Object {
public:
    TextLineModel(std::string text, int lineIndex) : lineIndex(lineIndex), text(std::move(text)) {}

    // The fields are in the order that packs them: a long text holds a hundred thousand of these.
    // The line's position in the editor's lines, counted from 0.
    int lineIndex;
    // A caret for owners of the model; -1 is none. The editor shows its own caret.
    int caretIndex = -1;
    // The line's characters, without any line delimiter.
    std::string text;
    // The line's colouring from the line parser: pairs of a start character index and a style
    // context, optionally ending in a lone start index (the default context from there). Absent:
    // not coloured yet, the whole line in the default context.
    LineStyleRanges styleRanges;
    // A debugger mark for owners of the model; the editor shows its own debugger line.
    bool debuggerStoppedAtLine = false;

    std::string className() const override { return "TextLineModel"; }
};

using TextLineModelPtr = std::shared_ptr<TextLineModel>;

}  // namespace editor::text::lines
