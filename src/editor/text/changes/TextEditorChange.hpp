#pragma once

#include <string>
#include <vector>

namespace editor::text::changes {

// One edit of an editor's text: the range from the start position up to (not including) the end
// position is replaced by `newText`. Start equal to end inserts; an empty text only removes.
// Character indices count code points of a line's text without its delimiter, so the range from
// the end of line n to character 0 of line n + 1 is the line break between them. `newText` may
// hold line breaks ("\r\n", "\n" or "\r"), each of which starts a new line when the change is
// applied. The record checks nothing: whoever applies changes rejects the invalid ones.
class TextEditorChange {
public:
    TextEditorChange(int startLine, int startChar, int endLine, int endChar, std::string newText = {})
        : startLine_(startLine), startChar_(startChar), endLine_(endLine), endChar_(endChar),
          newText_(std::move(newText)) {}

    int startLine() const { return startLine_; }
    int startChar() const { return startChar_; }
    int endLine() const { return endLine_; }
    int endChar() const { return endChar_; }
    const std::string& newText() const { return newText_; }

    bool operator==(const TextEditorChange&) const = default;

private:
    int startLine_;
    int startChar_;
    int endLine_;
    int endChar_;
    std::string newText_;
};

// The changes of one edit.
using TextEditorChanges = std::vector<TextEditorChange>;

}  // namespace editor::text::changes
