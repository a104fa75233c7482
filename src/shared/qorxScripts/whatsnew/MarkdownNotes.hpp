#pragma once

#include <string>
#include <string_view>

namespace shared::qorxScripts::whatsnew {

// Release notes in Markdown (CommonMark, read by md4c) as the HTML subset of the platform's text
// fields: headings as bold paragraphs a size larger by level (with a short empty line above each
// but the first), paragraphs, list items, emphasis,
// strong text, code in the fixed-width font, links as their underlined text. Text is escaped, so
// markup written inside the notes shows as it stands. Raw HTML blocks and spans show as text.
class MarkdownNotes {
public:
    MarkdownNotes() = delete;

    static inline const std::string CODE_FONT = "_typewriter";
    // The empty line above a heading that follows other text.
    static inline const std::string SPACE_ABOVE_HEADING = "<p><font size=\"8\"> </font></p>";

    static std::string markdownToHtml(std::string_view markdown);
};

}  // namespace shared::qorxScripts::whatsnew
