#pragma once

namespace editor::text {

// One match of a search in an editor's text. Set once, at construction, and never changed: a
// search that finds something new makes new items.
class SearchResultItem {
public:
    SearchResultItem(int index, int length, int startLine, int startChar, int endLine, int endChar)
        : index_(index), length_(length), startLine_(startLine), startChar_(startChar), endLine_(endLine),
          endChar_(endChar) {}

    // Offset of the match's first character in the whole text, the lines joined by the editor's
    // line delimiter (so "\r\n" counts two characters).
    int index() const { return index_; }
    // Characters matched.
    int length() const { return length_; }
    // Line and character of the first character of the match.
    int startLine() const { return startLine_; }
    int startChar() const { return startChar_; }
    // Line of the last character of the match, and the character index just after it there.
    int endLine() const { return endLine_; }
    int endChar() const { return endChar_; }

    bool operator==(const SearchResultItem&) const = default;

private:
    int index_;
    int length_;
    int startLine_;
    int startChar_;
    int endLine_;
    int endChar_;
};

}  // namespace editor::text
