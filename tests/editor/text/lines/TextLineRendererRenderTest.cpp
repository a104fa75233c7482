#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <string>
#include <vector>

#include "LineRendererTestSupport.hpp"
#include "editor/text/syntax/format/PlainTextFormatBuilder.hpp"

using platform::display::Rectangle;

namespace {

// 0xRRGGBB of a device pixel of the stage's last render.
std::uint32_t pixel(const platform::display::StagePtr& stage, double x, double y) {
    cairo_surface_t* s = stage->surface();
    cairo_surface_flush(s);
    const double scale = stage->contentsScaleFactor();
    const int px = static_cast<int>(std::floor(x * scale));
    const int py = static_cast<int>(std::floor(y * scale));
    const unsigned char* row = cairo_image_surface_get_data(s) + py * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const std::uint32_t*>(row)[px] & 0xFFFFFF;
}

// The colour of `color` at `alpha` over `under`, as the renderer composes it.
std::uint32_t over(std::uint32_t color, double alpha, std::uint32_t under) {
    std::uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const double c = ((color >> shift) & 0xFF) * alpha + ((under >> shift) & 0xFF) * (1 - alpha);
        out |= static_cast<std::uint32_t>(std::lround(c)) << shift;
    }
    return out;
}

// Colours 0xRRGGBB within a little rounding of each other, per channel.
bool near(std::uint32_t a, std::uint32_t b) {
    for (int shift : {16, 8, 0})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 3) return false;
    return true;
}

std::string hex(std::uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "%06X", v);
    return b;
}

}  // namespace

// A few lines drawn by the real text engine, written as PNG for a person to look at
// (build/editor-lines@1x.png and @2x.png), and checked where each part must show.
class TextLineRendererRenderTest : public korvel::testing::LineRendererTest {
protected:
    void SetUp() override {
        LineRendererTest::SetUp();
        platform::ui::setTextLayoutEngineForTests(nullptr);
    }
};

TEST_F(TextLineRendererRenderTest, LinesShowGutterCaretSelectionAndFindMatchAtEveryScale) {
    constexpr double kWidth = 360;
    constexpr std::uint32_t kLine = 0xFFFFFE;
    const std::vector<std::string> texts{
        "int main(void) {",
        "\tprintf(\"caf\u00e9 %d\\n\", 42);",
        "\t// find: needle, and needle again",
        "\treturn 0;",
        "}",
    };
    for (double scale : {1.0, 2.0}) {
        stage = platform::display::Stage::create(int(kWidth), 120);
        stage->setContentsScaleFactor(scale);
        stage->setColor(0xDDDDDD);
        auto styles = editor::text::syntax::format::PlainTextFormatBuilder().build();
        auto search = std::make_shared<editor::text::TextEditorSearchResult>(
            nullptr, false, true,
            std::vector<editor::text::SearchResultItem>{{0, 6, 2, 10, 2, 16}, {0, 6, 2, 22, 2, 28}});
        std::vector<RendererPtr> lines;
        double y = 0;
        for (int i = 0; i < int(texts.size()); ++i) {
            auto r = std::make_shared<Renderer>();
            r->setWidth(kWidth);
            r->setLineIndex(i);
            r->setNumLines(int(texts.size()));
            r->setText(texts[i]);
            r->setTextStyles(styles);
            r->setAllowToggleBreakpoints(true);
            r->setBreakpoint(i == 0);
            r->setTextEditorHasFocus(true);
            r->setCaretIndex(i == 1 ? 7 : -1);
            if (i == 3) {
                r->setSelectionStartIndex(1);
                r->setSelectionEndIndex(7);
            }
            r->setSearchResult(search);
            r->setHighlightAllFindResults(true);
            r->setY(y);
            stage->addChild(r);
            r->validateNow();
            y += r->height();
            lines.push_back(r);
        }
        frame();
        const std::string path =
            std::string(KORVEL_BINARY_DIR) + "/editor-lines@" + std::to_string(int(scale)) + "x.png";
        ASSERT_TRUE(stage->savePng(path)) << path;
        SCOPED_TRACE("scale " + std::to_string(scale));

        // The breakpoint mark in the middle of the first line's gutter.
        const auto& mark = lines[0]->breakpointSkin();
        EXPECT_EQ(hex(pixel(stage, mark->x() + 5, lines[0]->y() + mark->y() + 5)), "E51400");
        // The caret line's background beside its text, the other lines' background elsewhere.
        EXPECT_EQ(hex(pixel(stage, kWidth - 2, lines[1]->y() + 1)), "EDFBFB");
        EXPECT_EQ(hex(pixel(stage, kWidth - 2, lines[4]->y() + 1)), hex(kLine));
        // The caret, two pixels wide, in the text's colour.
        const double caretTop = lines[1]->y() + lines[1]->getCharBoundaries(7)->y;
        EXPECT_EQ(hex(pixel(stage, lines[1]->caretX() + 1, caretTop + 2)), "131313");
        // The selection, above the glyphs of the selected characters.
        auto selected = lines[3]->getCharBoundaries(3);
        EXPECT_TRUE(near(pixel(stage, selected->x + 1, lines[3]->y() + selected->y + 1), over(0xCFE1F7, 0.85, kLine)))
            << hex(pixel(stage, selected->x + 1, lines[3]->y() + selected->y + 1));
        // Both find matches of the third line, inside their border, and nothing between them.
        for (int start : {10, 22}) {
            auto match = lines[2]->getCharBoundaries(start);
            EXPECT_TRUE(near(pixel(stage, match->x + 2, lines[2]->y() + match->y + 2), over(0xF9E9B2, 0.75, kLine)))
                << "match at " << start << ": " << hex(pixel(stage, match->x + 2, lines[2]->y() + match->y + 2));
        }
        auto between = lines[2]->getCharBoundaries(17);
        EXPECT_EQ(hex(pixel(stage, between->x + 2, lines[2]->y() + between->y + 2)), hex(kLine));
    }
}
