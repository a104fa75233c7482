#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/display/Bitmap.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/GlowFilter.hpp"
#include "platform/display/DisplayContext.hpp"
#include "platform/display/ImageCache.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TextField.hpp"
#include "support/TempDir.hpp"
#include "support/VirtualTime.hpp"

using namespace platform::display;

namespace {

// Channels of a pixel within a tolerance (antialiasing and premultiplication round).
::testing::AssertionResult near(std::uint32_t got, std::uint32_t want, int tolerance = 3) {
    for (int shift = 0; shift < 32; shift += 8) {
        int g = (got >> shift) & 0xFF, w = (want >> shift) & 0xFF;
        if (std::abs(g - w) > tolerance)
            return ::testing::AssertionFailure() << fmt::format("got 0x{:08X}, want 0x{:08X}", got, want);
    }
    return ::testing::AssertionSuccess();
}

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads the stage's image back through the PNG it wrote.
BitmapDataPtr renderToBitmap(Stage& stage, const std::filesystem::path& path) {
    EXPECT_TRUE(stage.savePng(path.string()));
    return BitmapData::fromPngFile(path.string());
}

}  // namespace

// A filter keeps its last halo for the next frame: it must make it again whenever the shape it
// follows or one of its settings changes, and otherwise give what a fresh filter gives.
TEST(GlowFilter, AKeptHaloIsMadeAgainWhenItsShapeOrSettingsChange) {
    constexpr int w = 12, h = 9, stride = w * 4;
    using Pixels = std::vector<unsigned char>;
    const auto picture = [&](int right, std::uint32_t rgb) {
        Pixels px(std::size_t(stride) * h, 0);
        for (int y = 2; y < 7; ++y)
            for (int x = 3; x < right; ++x) {
                const std::uint32_t argb = 0xFF000000u | rgb;
                std::memcpy(px.data() + y * stride + x * 4, &argb, 4);
            }
        return px;
    };
    const auto haloOf = [&](const GlowFilter& f, const Pixels& source) {
        Pixels out(source.size(), 0xAB);
        f.apply(source.data(), out.data(), w, h, stride);
        return out;
    };
    // Each reference filter lives to the end, so that none is ever at an address a kept halo has.
    std::vector<std::unique_ptr<GlowFilter>> references;
    const auto fresh = [&](const GlowFilter& f, const Pixels& source) {
        references.push_back(std::make_unique<GlowFilter>(f.color, f.alpha, f.blurX, f.blurY, f.strength, f.quality));
        return haloOf(*references.back(), source);
    };
    struct Case {
        const char* story;
        Pixels source;
        std::function<void(GlowFilter&)> change;
    };
    const std::vector<Case> cases = {
        {"the first halo", picture(7, 0x000000), {}},
        {"the same again", picture(7, 0x000000), {}},
        {"other colours in the same shape", picture(7, 0xFFFFFF), {}},
        {"a wider shape", picture(9, 0xFFFFFF), {}},
        {"another colour of halo", picture(9, 0xFFFFFF), [](GlowFilter& f) { f.color = 0xFF0000; }},
        {"a shorter blur across", picture(9, 0xFFFFFF), [](GlowFilter& f) { f.blurX = 2; }},
        {"a shorter blur down", picture(9, 0xFFFFFF), [](GlowFilter& f) { f.blurY = 8; }},
        {"a weaker halo", picture(9, 0xFFFFFF), [](GlowFilter& f) { f.strength = 1; }},
        {"a fainter halo", picture(9, 0xFFFFFF), [](GlowFilter& f) { f.alpha = 0.5; }},
        {"more passes", picture(9, 0xFFFFFF), [](GlowFilter& f) { f.quality = 3; }},
    };
    GlowFilter kept(0x27A5EC, 1, 4, 4, 2, 2);
    for (const auto& c : cases) {
        if (c.change) c.change(kept);
        EXPECT_EQ(haloOf(kept, c.source), fresh(kept, c.source)) << c.story;
    }
    // A copy is another filter: each keeps a halo of its own.
    GlowFilter copy = kept;
    copy.color = 0x00FF00;
    const Pixels last = cases.back().source;
    EXPECT_EQ(haloOf(copy, last), fresh(copy, last)) << "a copy with another colour";
    EXPECT_EQ(haloOf(kept, last), fresh(kept, last)) << "the original after its copy made its own";
    EXPECT_NE(haloOf(kept, last), haloOf(copy, last));
}

class RenderTest : public korvel::testing::VirtualTimeTest {};

TEST_F(RenderTest, SmallSceneRendersToAPngAPersonCanOpen) {
    auto stage = Stage::create(320, 200);

    // A header with a vertical gradient.
    auto header = std::make_shared<Sprite>();
    Matrix m;
    m.createGradientBox(320, 40, M_PI / 2);
    header->graphics().beginGradientFill(GradientType::LINEAR, {0xFFFFFF, 0x336699}, {1, 1}, {0, 255}, m);
    header->graphics().drawRect(0, 0, 320, 40);
    header->graphics().endFill();
    stage->addChild(header);

    // A button: rounded, bordered, glowing.
    auto button = std::make_shared<Sprite>();
    button->graphics().lineStyle(1, 0x4F4F4F, 1, true);
    button->graphics().beginFill(0xECECEC);
    button->graphics().drawRoundRect(0, 0, 100, 30, 8);
    button->graphics().endFill();
    button->setX(20);
    button->setY(60);
    button->setFilters({std::make_shared<GlowFilter>(0x27A5EC)});
    stage->addChild(button);

    // A clipped list: three coloured rows, scrolled by one row; the third is cut in half.
    auto list = std::make_shared<Sprite>();
    list->setX(160);
    list->setY(60);
    list->setScrollRect(Rectangle(0, 20, 140, 50));
    const std::uint32_t colors[] = {0xFF0000, 0x00AA00, 0x0000FF, 0xFFAA00};
    for (int i = 0; i < 4; ++i) {
        auto row = std::make_shared<Shape>();
        row->graphics().beginFill(colors[i]);
        row->graphics().drawRect(0, i * 20, 140, 20);
        row->graphics().endFill();
        list->addChild(row);
    }
    stage->addChild(list);

    // A half-transparent circle and a rotated check mark.
    auto circle = std::make_shared<Shape>();
    circle->graphics().beginFill(0x000000, 0.5);
    circle->graphics().drawCircle(60, 150, 25);
    stage->addChild(circle);
    auto check = std::make_shared<Shape>();
    check->graphics().beginFill(0x222222);
    check->graphics().drawRect(-1, -8, 3, 14);
    check->graphics().endFill();
    check->graphics().beginFill(0x222222);
    check->graphics().drawRect(-5, 3, 5, 3);
    check->graphics().endFill();
    check->setX(140);
    check->setY(150);
    check->setRotation(45);
    check->setScaleX(2);
    check->setScaleY(2);
    stage->addChild(check);

    // A picture from a bitmap, drawn as a 2x2 checker repeated as a fill.
    auto tile = std::make_shared<BitmapData>(2, 2, false, 0xFFFFFFFF);
    tile->setPixel32(0, 0, 0xFF000000);
    tile->setPixel32(1, 1, 0xFF000000);
    auto checker = std::make_shared<Shape>();
    checker->graphics().beginBitmapFill(tile);
    checker->graphics().drawRect(200, 140, 40, 40);
    checker->graphics().endFill();
    stage->addChild(checker);
    auto bmp = std::make_shared<Bitmap>(tile);
    bmp->setX(260);
    bmp->setY(140);
    bmp->setScaleX(10);
    bmp->setScaleY(10);
    stage->addChild(bmp);

    // Text with the system's fonts: a title on the header and a label inside the button.
    auto title = std::make_shared<TextField>();
    title->setDefaultTextFormat(TextFormat("_sans", 16, 0x102030, true));
    title->setAutoSize(TextFieldAutoSize::Left);
    title->setText("Firewalls: 1 < 2 & 3");
    title->setX(10);
    title->setY(8);
    stage->addChild(title);
    auto label = std::make_shared<TextField>();
    label->setDefaultTextFormat(TextFormat("_sans", 12, 0x333333));
    label->setAutoSize(TextFieldAutoSize::Left);
    label->setText("Connect");
    label->setX(24);
    label->setY(66);
    stage->addChild(label);

    auto path = std::filesystem::path(KORVEL_BINARY_DIR) / "display-scene.png";
    auto img = renderToBitmap(*stage, path);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width(), 320);
    EXPECT_EQ(img->height(), 200);

    EXPECT_TRUE(near(img->getPixel32(160, 1), 0xFFFFFFFF, 8));   // gradient top
    EXPECT_TRUE(near(img->getPixel32(160, 38), 0xFF3A6C9C, 10));  // gradient bottom
    EXPECT_TRUE(near(img->getPixel32(70, 75), 0xFFECECEC));      // button face
    // The glow is blue-ish outside the button's border, the background white further out.
    std::uint32_t glow = img->getPixel32(70, 57);
    EXPECT_GT(glow & 0xFF, (glow >> 16) & 0xFF);
    EXPECT_TRUE(near(img->getPixel32(70, 50), 0xFFFFFFFF, 10));
    // Rows: green at the top (scrolled past red), then blue, and orange is clipped away.
    EXPECT_TRUE(near(img->getPixel32(200, 65), 0xFF00AA00));
    EXPECT_TRUE(near(img->getPixel32(200, 85), 0xFF0000FF));
    EXPECT_TRUE(near(img->getPixel32(200, 105), 0xFFFFAA00));
    EXPECT_TRUE(near(img->getPixel32(200, 112), 0xFFFFFFFF));
    EXPECT_TRUE(near(img->getPixel32(305, 80), 0xFFFFFFFF));
    EXPECT_TRUE(near(img->getPixel32(60, 150), 0xFF808080));  // half black over white
    EXPECT_TRUE(near(img->getPixel32(200, 140), 0xFF000000));  // checker fill
    EXPECT_TRUE(near(img->getPixel32(201, 140), 0xFFFFFFFF));
    EXPECT_TRUE(near(img->getPixel32(265, 145), 0xFF000000));  // scaled bitmap, nearest pixel
    EXPECT_TRUE(near(img->getPixel32(275, 145), 0xFFFFFFFF));
    // Only a change renders again.
    auto count = stage->renderCount();
    EXPECT_FALSE(stage->renderIfNeeded());
    list->setScrollRect(Rectangle(0, 0, 140, 50));
    EXPECT_TRUE(stage->renderIfNeeded());
    EXPECT_EQ(stage->renderCount(), count + 1);
}

TEST_F(RenderTest, GradientRatiosAreClampedAndStopsKeptInOrder) {
    auto stage = Stage::create(100, 10);
    auto s = std::make_shared<Shape>();
    Matrix m;
    m.createGradientBox(100, 10);
    // -50 counts as 0 and 400 as 255: red on the left edge, blue on the right.
    s->graphics().beginGradientFill(GradientType::LINEAR, {0xFF0000, 0x0000FF}, {1, 1}, {-50, 400}, m);
    s->graphics().drawRect(0, 0, 100, 10);
    stage->addChild(s);
    korvel::testing::TempDir dir;
    auto img = renderToBitmap(*stage, dir / "g.png");
    ASSERT_TRUE(img);
    EXPECT_TRUE(near(img->getPixel32(0, 5), 0xFFFF0000, 8));
    EXPECT_TRUE(near(img->getPixel32(99, 5), 0xFF0000FF, 8));
    EXPECT_TRUE(near(img->getPixel32(50, 5), 0xFF800080, 8));
}

TEST_F(RenderTest, EvenOddFillLeavesAHoleAndHitTestFollowsTheShape) {
    auto s = std::make_shared<Sprite>();
    s->graphics().beginFill(0);
    s->graphics().drawRect(0, 0, 100, 100);
    s->graphics().drawRect(25, 25, 50, 50);
    s->graphics().endFill();
    s->graphics().lineStyle(4, 0xFF0000);
    s->graphics().moveTo(200, 0);
    s->graphics().lineTo(300, 0);
    EXPECT_EQ(s->graphics().bounds(), Rectangle(0, -2, 302, 102));
    struct Case {
        double x, y;
        bool hit;
    };
    for (const Case& c : std::vector<Case>{{10, 10, true}, {50, 50, false}, {250, 1, true}, {250, 5, false}, {150, 0, false}})
        EXPECT_EQ(s->hitTestPoint(c.x, c.y, true), c.hit) << c.x << "," << c.y;
    // Without the shape flag the bounds count.
    EXPECT_TRUE(s->hitTestPoint(50, 50, false));
}

TEST_F(RenderTest, BitmapDataPixelsPngAndDrawingADisplayObject) {
    BitmapData bd(4, 3, true, 0x80FF0000);
    EXPECT_EQ(bd.width(), 4);
    EXPECT_TRUE(near(bd.getPixel32(1, 1), 0x80FF0000, 2));
    EXPECT_EQ(bd.getPixel32(9, 9), 0u);
    bd.setPixel32(0, 0, 0xFF00FF00);
    EXPECT_EQ(bd.getPixel32(0, 0), 0xFF00FF00u);
    EXPECT_EQ(bd.getPixel(0, 0), 0x00FF00u);

    BitmapData empty(0, 5);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.surface(), nullptr);
    EXPECT_EQ(empty.getPixel32(0, 0), 0u);

    korvel::testing::TempDir dir;
    ASSERT_TRUE(bd.savePng((dir / "p.png").string()));
    auto back = BitmapData::fromPngBytes(readFile(dir / "p.png"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 4);
    EXPECT_EQ(back->height(), 3);
    EXPECT_EQ(back->getPixel32(0, 0), 0xFF00FF00u);
    EXPECT_TRUE(near(back->getPixel32(3, 2), 0x80FF0000, 2));

    // Not a PNG, a cut PNG, nothing: no bitmap, no crash.
    std::string png = readFile(dir / "p.png");
    for (const std::string& bad : {std::string("GIF89a...."), png.substr(0, png.size() / 2), std::string()})
        EXPECT_EQ(BitmapData::fromPngBytes(bad), nullptr);

    // A snapshot of a sprite with a child, as the drag avatar takes it.
    auto s = std::make_shared<Sprite>();
    s->setX(500);  // its own position does not matter
    auto child = std::make_shared<Shape>();
    child->graphics().beginFill(0x0000FF);
    child->graphics().drawRect(0, 0, 2, 2);
    child->setX(1);
    s->addChild(child);
    BitmapData snap(4, 4, true, 0);
    snap.draw(*s);
    EXPECT_EQ(snap.getPixel32(0, 0), 0u);
    EXPECT_EQ(snap.getPixel32(1, 0), 0xFF0000FFu);
    Matrix shift;
    shift.translate(2, 2);
    BitmapData snap2(4, 4, true, 0);
    snap2.draw(*s, shift);
    EXPECT_EQ(snap2.getPixel32(3, 3), 0xFF0000FFu);
    EXPECT_EQ(snap2.getPixel32(1, 1), 0u);
}

TEST_F(RenderTest, ImageCacheDecodesOnceAndRemembersFailures) {
    korvel::testing::TempDir dir;
    BitmapData bd(3, 2, true, 0xFF123456);
    ASSERT_TRUE(bd.savePng((dir / "a.png").string()));
    {
        std::ofstream bad(dir / "bad.png");
        bad << "not a picture";
    }
    platform::display::DisplayContext part;
    auto cache = ImageCache::getInstance();
    cache->setBaseFolder(dir.path().string());
    auto a = cache->file("a.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->width(), 3);
    EXPECT_EQ(cache->file("a.png"), a);
    EXPECT_EQ(cache->file((dir / "a.png").string())->height(), 2);
    EXPECT_EQ(cache->file("bad.png"), nullptr);
    EXPECT_EQ(cache->file("missing.png"), nullptr);
    EXPECT_EQ(cache->resource("no/such/resource.png"), nullptr);
}

TEST(MatrixTest, ComposesInvertsAndBuildsGradientBoxes) {
    Matrix m;
    m.scale(2, 3);
    m.translate(10, 20);
    EXPECT_EQ(m.transformPoint({1, 1}), Point(12, 23));
    Matrix inv = m.inverted();
    EXPECT_EQ(inv.transformPoint({12, 23}), Point(1, 1));
    Matrix singular(0, 0, 0, 0, 5, 5);
    singular.invert();
    EXPECT_TRUE(singular.isIdentity());
    Matrix g;
    g.createGradientBox(1638.4, 1638.4, 0, 0, 0);
    EXPECT_EQ(g.transformPoint({-819.2, -819.2}), Point(0, 0));
    Matrix r;
    r.rotate(M_PI / 2);
    Point p = r.transformPoint({1, 0});
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 1, 1e-12);
    EXPECT_EQ(Rectangle(0, 0, 10, 10).intersection(Rectangle(5, 5, 10, 10)), Rectangle(5, 5, 5, 5));
    EXPECT_TRUE(Rectangle(0, 0, 10, 10).intersection(Rectangle(20, 20, 1, 1)).isEmpty());
    EXPECT_EQ(Rectangle().unionWith(Rectangle(1, 1, 2, 2)), Rectangle(1, 1, 2, 2));
}

TEST_F(RenderTest, PixelHintingPutsOneWideLinesOnWholePixels) {
    // A 1-pixel line along y = 10 covers half of rows 9 and 10 unhinted, all of one row hinted.
    korvel::testing::TempDir dir;
    for (bool hinting : {false, true}) {
        auto stage = Stage::create(20, 20);
        auto s = std::make_shared<Shape>();
        s->graphics().lineStyle(1, 0x000000, 1, hinting, LineScaleMode::NORMAL, CapsStyle::NONE);
        s->graphics().moveTo(0, 10);
        s->graphics().lineTo(20, 10);
        stage->addChild(s);
        auto img = renderToBitmap(*stage, dir / "h.png");
        ASSERT_TRUE(img);
        std::uint32_t row9 = img->getPixel(5, 9), row10 = img->getPixel(5, 10);
        if (hinting) {
            EXPECT_EQ(row10, 0x000000u);
            EXPECT_EQ(row9, 0xFFFFFFu);
        } else {
            EXPECT_TRUE(near(row9, 0x808080, 12));
            EXPECT_TRUE(near(row10, 0x808080, 12));
        }
    }
}

// Objects that cannot be drawn as asked must neither spoil the rest of the frame nor lose their
// alpha. A collapsed or infinite transform once put the whole Cairo context in an error state, so
// everything drawn after it vanished; a halo too big to compute dropped the object's alpha too.
TEST_F(RenderTest, ObjectsThatCannotBeDrawnAsAskedLeaveTheRestOfTheFrameRight) {
    struct Case {
        const char* name;
        std::function<void(Shape&)> spoil;
        std::uint32_t atSpoiled;  // pixel at (10, 10), on the spoiled object's place
    };
    const std::vector<Case> cases = {
        {"scaled to nothing across", [](Shape& s) { s.setScaleX(0); }, 0xFFFFFFFF},
        {"scaled to nothing down", [](Shape& s) { s.setScaleY(0); }, 0xFFFFFFFF},
        {"scaled without end", [](Shape& s) { s.setScaleX(std::numeric_limits<double>::infinity()); }, 0xFFFFFFFF},
        {"placed at infinity", [](Shape& s) { s.setX(std::numeric_limits<double>::infinity()); }, 0xFFFFFFFF},
        {"glowing and too wide for a halo, half transparent",
         [](Shape& s) {
             s.setScaleX(500);
             s.setX(-4000);
             s.setAlpha(0.5);
             s.setFilters({std::make_shared<GlowFilter>(0xFF0000)});
         },
         0xFF808080},
    };
    korvel::testing::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto stage = Stage::create(60, 20);
        auto spoiled = std::make_shared<Shape>();
        spoiled->graphics().beginFill(0x000000);
        spoiled->graphics().drawRect(0, 0, 20, 20);
        c.spoil(*spoiled);
        stage->addChild(spoiled);
        auto after = std::make_shared<Shape>();
        after->graphics().beginFill(0x0000FF);
        after->graphics().drawRect(40, 0, 20, 20);
        stage->addChild(after);
        auto img = renderToBitmap(*stage, dir / "spoiled.png");
        ASSERT_TRUE(img);
        EXPECT_TRUE(near(img->getPixel32(10, 10), c.atSpoiled));
        EXPECT_TRUE(near(img->getPixel32(50, 10), 0xFF0000FF)) << "what comes after is drawn";
    }
}
