#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/text/TextEditorPosition.hpp"

namespace editor::text::utils {

// Static helpers on plain line texts: word characters and boundaries, the indentation at the start
// of a line, repeating a text, and flat character offsets in a whole text against line positions.
// Every index counts code points; a character read outside a text is the empty text, never an
// error.
class TextUtil {
public:
    // The characters that end a word, one per item, for the word helpers that take no list of
    // their own. One shared list: changing it changes the default of every later call.
    static const std::vector<std::string> DEFAULT_NON_WORD_CHARACTERS;

    struct SpaceAndTabCount {
        int space = 0;
        int tab = 0;
        bool operator==(const SpaceAndTabCount&) const = default;
    };

    // Whether the one character is not in the list. Throws ArgumentError "Length of character must
    // be 1" for a text of any other length.
    static bool isWordCharacter(std::string_view character,
                                const std::optional<std::vector<std::string>>& nonWordCharacters = std::nullopt);
    // Where the word holding `index` starts, and the index just past its end; a non-word
    // character at the index is a word of its own.
    static int startOfWord(std::string_view line, int index,
                           const std::optional<std::vector<std::string>>& nonWordCharacters = std::nullopt);
    static int endOfWord(std::string_view line, int index,
                         const std::optional<std::vector<std::string>>& nonWordCharacters = std::nullopt);
    // Characters from the start of `text` to the next word boundary: a run of whitespace alone,
    // or a run of word characters or of punctuation with the whitespace after it.
    static int wordBoundaryForward(std::string_view text);
    // Characters back from the end of `text` to the previous boundary: the last run of word
    // characters or of punctuation with all the whitespace after it, or whitespace alone.
    static int wordBoundaryBackward(std::string_view text);
    // Tab characters at the start of the text (spaces before them stop the count at 0).
    static int indentAmount(std::string_view text);
    // Spaces and tabs in the text's leading whitespace.
    static SpaceAndTabCount indentAmountBySpaceAndTab(std::string_view text);
    // The text `count` times over; nothing for a count of 0 or below.
    static std::string repeatStr(std::string_view text, int count);
    // The line and character of a flat index into a whole text whose lines are joined by
    // `delimiter`; a two-character delimiter counts two.
    static TextEditorPosition charIdx2LineCharIdx(std::string_view text, int index, std::string_view delimiter);
    // The flat index of a line and character.
    static int lineCharIdx2charIdx(std::string_view text, int lineIndex, int charIndex, std::string_view delimiter);
    // Indentation units are a tab, or exactly `tabSize` spaces (spaces right before a tab belong to
    // the tab's unit). With `partial`, a shorter run of spaces at the end counts as a unit too.
    static std::string getFirstIndentAtStartOfLine(std::string_view line, int tabSize, bool partial = false);
    static std::string getIndentAtStartOfLine(std::string_view line, int tabSize, bool partial = false);
    static int getIndentCountAtStartOfLine(std::string_view line, int tabSize, bool partial = false);
};

}  // namespace editor::text::utils
