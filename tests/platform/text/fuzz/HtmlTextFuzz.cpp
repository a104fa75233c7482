// Feeds arbitrary bytes to the HTML-subset parser of text fields, checks that what it makes
// serialises and parses back to the same characters, and walks the geometry of its layout.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/text/FixedAdvanceTextLayoutEngine.hpp"
#include "platform/text/HtmlText.hpp"
#include "platform/text/TextFieldModel.hpp"

using platform::text::HtmlText;
using platform::text::TextFormat;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view html(reinterpret_cast<const char*>(data), size);
    const TextFormat base = TextFormat().resolved();
    const auto parsed = HtmlText::parse(html, base);
    const auto again = HtmlText::parse(HtmlText::serialize(parsed, base), base);
    if (again.text() != parsed.text()) std::abort();

    static const auto engine = std::make_shared<platform::text::FixedAdvanceTextLayoutEngine>();
    platform::text::TextFieldModel field(engine);
    field.setWidth(60);
    field.setWordWrap(size % 2 == 0);
    field.setHtmlText(std::string(html));
    int covered = 0;
    for (int line = 0; line < field.numLines(); ++line) {
        if (field.getLineOffset(line) != covered) std::abort();
        covered += field.getLineLength(line);
    }
    if (covered != field.length()) std::abort();
    for (int i = 0; i < field.length(); i += 7) {
        if (!field.getCharBoundaries(i)) std::abort();
        field.getInsertionIndexAtPoint(i * 3.0, i * 2.0);
    }
    return 0;
}
