// Fields that show the same short text in the same format share one Pango layout. A key that
// missed any part of the input would hand a field a layout of another width, colour or face, so
// every case here compares what the shared engine gives with what an engine that never saw the
// other input gives: the same measures and the same pixels.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/Utf8.hpp"
#include "platform/text/PangoTextLayoutEngine.hpp"

using namespace platform::text;

namespace {

TextFormat plain() {
    TextFormat f;
    f.font = "_sans";
    f.size = 12;
    f.color = 0x333333;
    return f.resolved();
}

TextLayoutInput oneLine(const std::string& text, std::optional<double> width = std::nullopt) {
    TextLayoutInput in;
    in.text = platform::runtime::decodeUtf8(text);
    in.defaultFormat = plain();
    in.runs = {{0, int(in.text.size()), plain()}};
    in.width = width;
    return in;
}

// The layout drawn at (2, 2) on white, as bytes.
std::vector<unsigned char> pixels(const TextLayout& layout) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 220, 40);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    layout.draw(cr, 2, 2);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    std::vector<unsigned char> out(data, data + cairo_image_surface_get_stride(s) * 40);
    cairo_surface_destroy(s);
    return out;
}

// Pixels of exactly this colour (opaque) in the drawing.
int pixelsOf(const std::vector<unsigned char>& bytes, std::uint32_t rgb) {
    int n = 0;
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
        std::uint32_t px;
        std::memcpy(&px, &bytes[i], 4);
        if ((px & 0xFFFFFF) == rgb && (px >> 24) == 0xFF) ++n;
    }
    return n;
}

// Pixels the drawing touched at all.
int inked(const std::vector<unsigned char>& bytes) {
    int n = 0;
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4)
        n += bytes[i] != 0xFF || bytes[i + 1] != 0xFF || bytes[i + 2] != 0xFF;
    return n;
}

void expectSameLayout(const TextLayout& a, const TextLayout& b, const std::string& why) {
    EXPECT_EQ(a.length(), b.length()) << why;
    EXPECT_EQ(a.numLines(), b.numLines()) << why;
    EXPECT_DOUBLE_EQ(a.textWidth(), b.textWidth()) << why;
    EXPECT_DOUBLE_EQ(a.textHeight(), b.textHeight()) << why;
    EXPECT_EQ(a.ellipsized(), b.ellipsized()) << why;
    EXPECT_EQ(pixels(a), pixels(b)) << why;
}

}  // namespace

TEST(PangoSharedLayout, AnInputThatDiffersInAnyPartGetsALayoutOfItsOwn) {
    struct Case {
        const char* story;
        std::function<void(TextLayoutInput&)> change;
    };
    const std::vector<Case> cases = {
        {"another text", [](TextLayoutInput& in) { in = oneLine("Packet-loss"); }},
        {"a narrower field cuts the text", [](TextLayoutInput& in) { in.width = 30.0; }},
        {"the same width, cut with an ellipsis",
         [](TextLayoutInput& in) {
             in.width = 30.0;
             in.ellipsize = true;
         }},
        {"another colour",
         [](TextLayoutInput& in) {
             in.defaultFormat.color = 0xC00000;
             in.runs[0].format.color = 0xC00000;
         }},
        {"bold",
         [](TextLayoutInput& in) {
             in.defaultFormat.bold = true;
             in.runs[0].format.bold = true;
         }},
        {"a bigger size",
         [](TextLayoutInput& in) {
             in.defaultFormat.size = 16.0;
             in.runs[0].format.size = 16.0;
         }},
        {"the fixed-width face",
         [](TextLayoutInput& in) {
             in.defaultFormat.font = "_typewriter";
             in.runs[0].format.font = "_typewriter";
         }},
        {"only the run is underlined", [](TextLayoutInput& in) { in.runs[0].format.underline = true; }},
        {"only the run has another colour", [](TextLayoutInput& in) { in.runs[0].format.color = 0x0000C0; }},
        {"two runs in two faces",
         [](TextLayoutInput& in) {
             in.runs = {{0, 3, plain()}, {3, int(in.text.size()), plain()}};
             in.runs[1].format.bold = true;
         }},
        {"centred in a given width",
         [](TextLayoutInput& in) {
             in.width = 200.0;
             in.defaultFormat.align = TextFormatAlign::Center;
         }},
        {"a left margin",
         [](TextLayoutInput& in) {
             in.width = 200.0;
             in.defaultFormat.leftMargin = 20.0;
         }},
    };
    for (const auto& c : cases) {
        PangoTextLayoutEngine shared;
        const TextLayoutInput base = oneLine("Normal");
        TextLayoutInput other = base;
        c.change(other);
        ASSERT_FALSE(other == base) << c.story;
        // The first stays held, as a field showing it would hold it.
        const auto first = shared.layout(base);
        const auto second = shared.layout(other);
        EXPECT_EQ(shared.sharedLayoutCountForTests(), 2u) << c.story;
        PangoTextLayoutEngine fresh;
        expectSameLayout(*second, *fresh.layout(other), c.story);
        expectSameLayout(*first, *fresh.layout(base), c.story);
    }
}

TEST(PangoSharedLayout, FieldsShowingTheSameTextShareOneLayoutWhileOneHoldsIt) {
    PangoTextLayoutEngine engine;
    auto a = engine.layout(oneLine("admin", 80.0));
    auto b = engine.layout(oneLine("admin", 80.0));
    EXPECT_EQ(engine.sharedLayoutCountForTests(), 1u);
    expectSameLayout(*a, *b, "the same input");
    a.reset();
    EXPECT_EQ(engine.sharedLayoutCountForTests(), 1u) << "the second field still shows it";
    b.reset();
    EXPECT_EQ(engine.sharedLayoutCountForTests(), 0u) << "nothing is kept for a text no field shows";

    // Wrapping and long texts are laid out for each field alone.
    TextLayoutInput wrapped = oneLine("a few words that wrap", 60.0);
    wrapped.wordWrap = true;
    auto w1 = engine.layout(wrapped);
    auto w2 = engine.layout(wrapped);
    auto long1 = engine.layout(oneLine(std::string(300, 'x')));
    EXPECT_EQ(engine.sharedLayoutCountForTests(), 0u);
    expectSameLayout(*w1, *w2, "wrapped, each its own");
}

// A run in the field's own face and colour is shaped and drawn without attributes of its own;
// one that differs must still show its difference.
TEST(PangoSharedLayout, ARunThatDiffersFromTheFieldsDefaultShowsItsFormat) {
    PangoTextLayoutEngine engine;
    TextLayoutInput in = oneLine("MMMM MMMM");
    const auto base = pixels(*engine.layout(in));
    const double baseWidth = engine.layout(in)->textWidth();
    EXPECT_GT(pixelsOf(base, 0x333333), 0);

    TextLayoutInput red = in;
    red.runs = {{0, 4, plain()}, {4, 9, plain()}};
    red.runs[1].format.color = 0xFF0000;
    const auto redPixels = pixels(*engine.layout(red));
    EXPECT_GT(pixelsOf(redPixels, 0xFF0000), 0) << "the second run is red";
    EXPECT_GT(pixelsOf(redPixels, 0x333333), 0) << "the first keeps the default colour";

    TextLayoutInput bold = in;
    bold.runs[0].format.bold = true;
    EXPECT_GT(engine.layout(bold)->textWidth(), baseWidth) << "a bold run is wider";

    TextLayoutInput underlined = in;
    underlined.runs[0].format.underline = true;
    EXPECT_GT(inked(pixels(*engine.layout(underlined))), inked(base)) << "an underline adds ink";
}
