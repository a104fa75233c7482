// Release notes' Markdown as the text fields' HTML subset.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "shared/qorxScripts/whatsnew/MarkdownNotes.hpp"

namespace shared::qorxScripts::whatsnew {
namespace {

// The expected HTML is compared as a whole string, so a change in tags, sizes or spacing shows up
// here. A second-level heading gets size 18 and a third-level one 16, and the spacer of size 8
// stands before a heading unless it opens the text.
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

// A text that ends where a page that cannot be read begins, so that a read past its end faults
// even inside a library that no sanitizer watches.
class TextAtPageEnd {
public:
    explicit TextAtPageEnd(std::string_view text) {
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        // Rounds up to whole pages with at least one, so an empty text works too. With pages of
        // 4096 bytes, 3 bytes of text give 4096 readable bytes, and 4096 bytes of text give 8192.
        readable_ = (text.size() / page + 1) * page;
        size_ = readable_ + page;
        void* base = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED) throw std::runtime_error("mmap failed");
        base_ = static_cast<char*>(base);
        // Makes the page after the readable ones inaccessible, so touching it stops the test at
        // once.
        if (::mprotect(base_ + readable_, page, PROT_NONE) != 0) throw std::runtime_error("mprotect failed");
        // Pushes the text against the closed page: 3 bytes in 4096 start at offset 4093. No
        // terminating zero is copied, so code that looks for one faults.
        char* start = base_ + readable_ - text.size();
        std::memcpy(start, text.data(), text.size());
        view_ = std::string_view(start, text.size());
    }
    ~TextAtPageEnd() { ::munmap(base_, size_); }
    // The object owns its mapping; a copy would unmap the same range a second time.
    TextAtPageEnd(const TextAtPageEnd&) = delete;
    TextAtPageEnd& operator=(const TextAtPageEnd&) = delete;

    // Points into the mapping, so it must not be used after this object is gone.
    std::string_view view() const { return view_; }

private:
    char* base_ = nullptr;
    std::size_t readable_ = 0;
    std::size_t size_ = 0;
    std::string_view view_;
};

// An unfinished link stays as literal text, though a bare address inside it is still underlined
// and quotes are escaped. The last row is a complete link, which must still be turned into one.
TEST(MarkdownNotesTest, NotesEndingInsideALinkAreReadWithinTheirText) {
    struct Row {
        const char* story;
        const char* markdown;
        const char* html;
    };
    const std::vector<Row> rows{
        {"an empty destination", "[](", "<p>[](</p>"},
        {"a destination cut short", "see [the list](https://issues.example",
         "<p>see [the list](<u>https://issues.example</u></p>"},
        {"an image's destination", "![logo](x", "<p>![logo](x</p>"},
        {"a title that is never closed by the bracket", "[a](b \"t\"", "<p>[a](b &quot;t&quot;</p>"},
        {"after a paragraph", "one\n\n[a](", "<p>one</p><p>[a](</p>"},
        {"a whole link still ends as one", "[a](b)", "<p><u>a</u></p>"},
    };
    for (const auto& row : rows) {
        // A new mapping for each row, kept until the comparison is done because the converter
        // reads straight from it.
        const TextAtPageEnd text(row.markdown);
        EXPECT_EQ(MarkdownNotes::markdownToHtml(text.view()), row.html) << row.story;
    }
}

}  // namespace
}  // namespace shared::qorxScripts::whatsnew
