// Release notes' Markdown as the text fields' HTML subset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/qorxScripts/whatsnew/MarkdownNotes.hpp"

namespace shared::qorxScripts::whatsnew {
namespace {

TEST(MarkdownNotesTest, BlocksAndSpansBecomeTheSubset) {
    struct Row {
        const char* story;
        const char* markdown;
        const char* html;
    };
    const std::vector<Row> rows{
        {"heading by level, a short empty line above every heading but the first", "## Korvel 3 [3.6.0]\n### Added",
         "<p><font size=\"18\"><b>Korvel 3 [3.6.0]</b></font></p><p><font size=\"8\"> </font></p>"
         "<p><font size=\"16\"><b>Added</b></font></p>"},
        {"a heading after a list is set off from it too", "* one\n\n### Fixes",
         "<li>one</li><p><font size=\"8\"> </font></p><p><font size=\"16\"><b>Fixes</b></font></p>"},
        {"paragraph with soft break", "one\ntwo", "<p>one two</p>"},
        {"tight list", "* first\n* second", "<li>first</li><li>second</li>"},
        {"loose list keeps one paragraph per item", "* first\n\n* second", "<li>first</li><li>second</li>"},
        {"spans", "*a* **b** `c`", "<p><i>a</i> <b>b</b> <font face=\"_typewriter\">c</font></p>"},
        {"link shows its text", "[#12](https://issues.example/12)", "<p><u>#12</u></p>"},
        {"markup in the notes stays text", "a <b>x</b> & y", "<p>a &lt;b&gt;x&lt;/b&gt; &amp; y</p>"},
        {"code block keeps its lines", "```\nx < 1\ny\n```", "<p><font face=\"_typewriter\">x &lt; 1<br>y</font></p>"},
    };
    for (const auto& row : rows) EXPECT_EQ(MarkdownNotes::markdownToHtml(row.markdown), row.html) << row.story;
}

}  // namespace
}  // namespace shared::qorxScripts::whatsnew
