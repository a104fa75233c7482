// A partial repaint must leave exactly the pixels a full render of the same scene draws. Every test
// here renders the stage as a window would (partially when it can) and compares the surface with
// the scene drawn afresh and whole into a bitmap.
#include <cstring>
#include <functional>
#include <random>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/display/Bitmap.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TextField.hpp"
#include "support/VirtualTime.hpp"

#include <cairo.h>

using namespace platform::display;

namespace {

// The stage's scene drawn whole into a new bitmap, as a full render would draw it.
BitmapDataPtr freshFullRender(const Stage& stage) {
    // The bitmap takes the size of the stage's surface and starts as opaque stage colour, so the
    // scene has to be scaled by the contents factor to fill it: at factor 2 a stage of 200 by 120
    // is drawn over 400 by 240 pixels. Nothing is read from the surface, so a stale pixel there
    // cannot reach the reference.
    PixelRect all = stage.surfaceRect();
    auto out = std::make_shared<BitmapData>(all.width, all.height, true, 0xFF000000u | stage.color());
    double s = stage.contentsScaleFactor();
    out->draw(stage, Matrix(s, 0, 0, s, 0, 0));
    return out;
}

// Renders what changed and compares the surface with a fresh full render.
::testing::AssertionResult rendersAsWhole(Stage& stage) {
    // This comes first, because it brings the surface up to date, by a partial repaint where the
    // stage chooses one. Callers read lastRepaint and lastRepaintWasFull afterwards, and drawing
    // the reference must not disturb those.
    stage.renderIfNeeded();
    auto full = freshFullRender(stage);
    cairo_surface_t* got = stage.surface();
    cairo_surface_t* want = full->surface();
    int w = cairo_image_surface_get_width(got), h = cairo_image_surface_get_height(got);
    if (w != full->width() || h != full->height())
        return ::testing::AssertionFailure() << "surface size " << w << "x" << h;
    int differing = 0, firstX = -1, firstY = -1;
    std::uint32_t g0 = 0, w0 = 0;
    for (int y = 0; y < h; ++y) {
        // Each row start uses its own surface's stride, since cairo may pad rows and the two
        // surfaces need not be padded alike.
        const unsigned char* gr = cairo_image_surface_get_data(got) + y * cairo_image_surface_get_stride(got);
        const unsigned char* wr = cairo_image_surface_get_data(want) + y * cairo_image_surface_get_stride(want);
        for (int x = 0; x < w; ++x) {
            std::uint32_t a, b;
            // Copying the four bytes reads a pixel without casting the byte pointer to a wider
            // type, which the aliasing rules do not allow.
            std::memcpy(&a, gr + 4 * x, 4);
            std::memcpy(&b, wr + 4 * x, 4);
            // The comparison is exact, with no tolerance: antialiased edges have to come out the
            // same bit for bit when drawn under a repaint clip.
            if (a == b) continue;
            // The count runs on to the end, while the position and both values are kept for the
            // first difference, in row order.
            if (differing++ == 0) firstX = x, firstY = y, g0 = a, w0 = b;
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << fmt::format(
               "{} pixels differ from a full render; first at ({}, {}): 0x{:08X}, full render 0x{:08X}; last "
               "repaint {} rects, full: {}",
               differing, firstX, firstY, g0, w0, stage.lastRepaint().size(), stage.lastRepaintWasFull());
}

// The alpha belongs to the fill, not to the object, so a translucent rectangle made here does not
// turn its object into a translucent group.
ShapePtr filledRect(double x, double y, double w, double h, std::uint32_t color, double alpha = 1) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(color, alpha);
    s->graphics().drawRect(0, 0, w, h);
    s->graphics().endFill();
    s->setX(x);
    s->setY(y);
    return s;
}

// A background of overlapping stripes, so that a stale pixel anywhere shows.
void addBackdrop(Stage& stage) {
    // The steps of 17.25 and 9.5 put most stripe edges between pixels, and at 60 percent opacity
    // the overlaps blend, so drawing twice over old pixels gives a different colour. The colours
    // stay within 24 bits: the last one is 0xD75E04.
    for (int i = 0; i < 8; ++i)
        stage.addChild(filledRect(i * 17.25, i * 9.5, 90, 30, 0x203040 + 0x1A2B1C * std::uint32_t(i), 0.6));
}

// Overlapping rectangles would be counted twice here, so the sum equals the repainted area only
// for a list without overlaps.
std::int64_t areaOf(const std::vector<PixelRect>& rects) {
    std::int64_t sum = 0;
    for (const auto& r : rects) sum += r.area();
    return sum;
}

}  // namespace

class PartialRepaintTest : public korvel::testing::VirtualTimeTest {};

// Each story builds a scene, renders it, changes it once and checks that the partial repaint
// matches a full render, at scale 1 and at scale 2.
TEST_F(PartialRepaintTest, EachKindOfChangeRepaintsWhatAFullRenderWouldDraw) {
    struct Story {
        const char* name;
        const char* why;
        // Building and changing are split so that the caller can render in between. The change
        // keeps its objects by shared pointer, because the locals of the builder are gone when it
        // runs.
        std::function<std::function<void()>(Stage&)> build;  // returns the change
    };
    auto tile = std::make_shared<BitmapData>(4, 4, false, 0xFFFFFFFF);
    tile->setPixel32(0, 0, 0xFF000000);
    tile->setPixel32(3, 3, 0xFFAA0000);
    const std::vector<Story> stories = {
        {"move by a fraction of a pixel", "antialiased edges at the old place must be cleared",
         [](Stage& st) {
             // The left edge moves from 20.3 to 21.05: column 20 was 70 percent covered and must
             // end up with none of it, so rounding the old box inwards would leave a faint line.
             auto s = filledRect(20.3, 20.7, 30.4, 12.2, 0x0055AA);
             st.addChild(s);
             return [s] { s->setX(21.05), s->setY(20.45); };
         }},
        {"hairline at a fractional position moves", "a hairline is one device pixel wide whatever the scale",
         [](Stage& st) {
             auto s = std::make_shared<Shape>();
             // Thickness 0 asks for the hairline. The horizontal scale squeezes its run to 0.3 *
             // 40.3 = 12.09 units, but not its width, so damage reckoned from a scaled thickness
             // would come out too small.
             s->graphics().lineStyle(0, 0xAA0000);
             s->graphics().moveTo(0, 0);
             s->graphics().lineTo(40.3, 17.9);
             s->setX(10.5);
             s->setY(30.25);
             s->setScaleX(0.3);
             st.addChild(s);
             return [s] { s->setY(50.8); };
         }},
        {"miter corner goes away", "a sharp miter join reaches far past half the line's thickness",
         [](Stage& st) {
             auto s = std::make_shared<Shape>();
             // At the top corner the legs run 30 across and 40 down, so half the angle has a sine
             // of 0.6 and the tip reaches 3 / 0.6 = 5 units above the point, not 3. The limit of
             // 10 is far from cutting it off.
             s->graphics().lineStyle(6, 0x00AA00, 1, false, LineScaleMode::NORMAL, CapsStyle::SQUARE, JointStyle::MITER, 10);
             s->graphics().moveTo(10, 60);
             s->graphics().lineTo(40, 20);
             s->graphics().lineTo(70, 60);
             st.addChild(s);
             return [s] { s->graphics().clear(); };
         }},
        {"pixel-hinted line shifts by less than a pixel", "hinting moves points up to a device pixel",
         [](Stage& st) {
             auto s = std::make_shared<Shape>();
             s->graphics().lineStyle(1, 0x333333, 1, true);
             s->graphics().drawRect(0, 0, 50.5, 20.5);
             s->setX(30.6);
             s->setY(40.4);
             st.addChild(s);
             return [s] { s->setX(30.2); };
         }},
        {"child removed from a translucent container", "the group of a translucent parent is clipped in device pixels",
         [](Stage& st) {
             auto box = std::make_shared<Sprite>();
             box->setAlpha(0.5);
             box->setX(15.5);
             auto a = filledRect(0, 0, 40, 40, 0xFF0000), b = filledRect(25.3, 25.3, 40, 40, 0x0000FF);
             box->addChild(a);
             box->addChild(b);
             st.addChild(box);
             // Taking b away uncovers the part of a beneath it, from 25.3 to 40 each way. That
             // part has to be blended again at half opacity within the group, and not a second
             // time over what is there.
             return [box, b] { box->removeChild(b); };
         }},
        {"rotated object turns", "the old and new places are rotated boxes, repainted as their bounding boxes",
         [](Stage& st) {
             auto s = filledRect(60, 40, 50, 8, 0x884400);
             s->setRotation(30);
             st.addChild(s);
             return [s] { s->setRotation(75.5); };
         }},
        {"list scrolls inside its scroll rectangle", "rows move under a clip that cuts them at fractional edges",
         [](Stage& st) {
             auto viewport = std::make_shared<Sprite>();
             viewport->setX(10.5);
             viewport->setY(12.25);
             viewport->setScrollRect(Rectangle(0, 0, 120, 70.5));
             // Rows lie 13.3 apart and are 12 high. The view first shows 0 to 70.5, so rows 0 to
             // 5; after the scroll it shows 37.7 to 108.2, so rows 2 to 8, with the first and the
             // last of them cut.
             for (int i = 0; i < 20; ++i) viewport->addChild(filledRect(0, i * 13.3, 120, 12, 0x101010 * std::uint32_t(i % 15)));
             st.addChild(viewport);
             return [viewport] { viewport->setScrollRect(Rectangle(0, 37.7, 120, 70.5)); };
         }},
        {"row leaves the visible part of a scroll rectangle", "only the visible part of a clipped child is damaged",
         [](Stage& st) {
             auto viewport = std::make_shared<Sprite>();
             viewport->setScrollRect(Rectangle(0, 0, 100, 50));
             viewport->setY(30);
             // The row spans 40 to 60 and the rectangle ends at 50, so its upper half alone is
             // visible. The change takes it out altogether, and what must be repainted is the
             // strip from 70 to 80 on the stage.
             auto row = filledRect(0, 40, 100, 20, 0x00AAAA);
             viewport->addChild(row);
             st.addChild(viewport);
             return [row] { row->setY(200); };
         }},
        {"glowing object moves", "the halo reaches past the object by the blur, in device pixels",
         [](Stage& st) {
             auto s = filledRect(40.5, 40.5, 30, 20, 0xECECEC);
             s->setFilters({std::make_shared<GlowFilter>(0x27A5EC, 1, 8, 8, 2, 3)});
             st.addChild(s);
             return [s] { s->setX(47.25); };
         }},
        {"child of a glowing sprite changes colour", "a halo depends on everything its object draws",
         [](Stage& st) {
             auto button = std::make_shared<Sprite>();
             button->setX(30);
             button->setY(30);
             auto face = filledRect(0, 0, 60, 25, 0xDDDDDD);
             button->addChild(face);
             button->addChild(filledRect(5, 5, 10, 10, 0x333333));
             button->setFilters({std::make_shared<GlowFilter>(0xFF8800, 1, 6, 6)});
             st.addChild(button);
             return [face] {
                 // The new face runs from -4 to 66 where the old one ran from 0 to 60. The halo
                 // therefore grows on both sides, and the damage has to be taken from the whole
                 // sprite with its blur, not from the face alone.
                 face->graphics().clear();
                 face->graphics().beginFill(0x2266AA);
                 face->graphics().drawRect(-4, 0, 70, 25);
             };
         }},
        {"glow removed", "the halo's old pixels must go", [](Stage& st) {
             auto s = filledRect(50, 30, 30, 30, 0x444444);
             s->setFilters({std::make_shared<GlowFilter>(0x00FF00, 1, 10, 10)});
             st.addChild(s);
             // The old reach of the halo must be recorded before the filter list is emptied; the
             // bounds without it would miss the outer ring.
             return [s] { s->setFilters({}); };
         }},
        {"overlapping siblings swap", "a change of order shows only where they overlap",
         [](Stage& st) {
             // The two share the area from 55.5 to 80 across and 45.5 to 70 down, and that is
             // where a change of order can be seen.
             auto a = filledRect(30, 30, 50, 40, 0xAA0000), b = filledRect(55.5, 45.5, 50, 40, 0x00AA00);
             st.addChild(a);
             st.addChild(b);
             return [&st, a, b] { st.swapChildren(a, b); };
         }},
        {"child raised to the top", "setChildIndex changes the order like a swap", [](Stage& st) {
             auto a = filledRect(30, 30, 50, 40, 0xAA0000), b = filledRect(55.5, 45.5, 50, 40, 0x00AA00);
             st.addChild(a);
             st.addChild(b);
             return [&st, a] { st.setChildIndex(a, 1); };
         }},
        {"hidden and shown", "hiding repaints the old place, showing the new", [](Stage& st) {
             auto a = filledRect(30, 30, 50, 40, 0xAA0000);
             st.addChild(a);
             // The move happens while the object is hidden, so the place to clear is the one it
             // had when last drawn, from 30 to 80, and the place to draw is 80 to 130.
             return [a] {
                 a->setVisible(false);
                 a->setX(80);
                 a->setVisible(true);
             };
         }},
        {"text shrinks under auto-size", "the field's old box is repainted although the model changed first",
         [](Stage& st) {
             auto t = std::make_shared<TextField>();
             t->setDefaultTextFormat(TextFormat("_sans", 13, 0x102030));
             t->setAutoSize(TextFieldAutoSize::Right);
             t->setText("A long label that will shrink");
             t->setX(10.5);
             t->setY(20.25);
             st.addChild(t);
             return [t] { t->setText("Short"); };
         }},
        {"bitmap's pixels change while it is shown", "a bitmap does not know where it is drawn unless told",
         [tile](Stage& st) {
             // One tile is shown in two ways, by a bitmap scaled six times and as the fill of a
             // shape. The change touches neither object, so both have to learn of it through the
             // shared pixels.
             auto b = std::make_shared<Bitmap>(tile);
             b->setX(100.5);
             b->setY(20);
             b->setScaleX(6);
             b->setScaleY(6);
             st.addChild(b);
             auto fill = std::make_shared<Shape>();
             fill->graphics().beginBitmapFill(tile);
             fill->graphics().drawRect(0, 0, 30, 30);
             fill->setX(20);
             fill->setY(70);
             st.addChild(fill);
             return [tile] { tile->fillRect(Rectangle(1, 1, 2, 2), 0xFF00AA00); };
         }},
        {"object scaled to nothing", "a collapsed transform draws nothing and must not stop the rest of the frame",
         [](Stage& st) {
             auto a = filledRect(20, 20, 40, 40, 0xAA0000), b = filledRect(70, 20, 40, 40, 0x0000AA);
             st.addChild(a);
             st.addChild(b);
             // A scale of 0 gives a matrix with no inverse, and cairo puts a context handed one
             // into an error state in which later drawing has no effect. Moving b in the same
             // frame shows whether the rest is still drawn.
             return [a, b] {
                 a->setScaleX(0);
                 b->setX(75);
             };
         }},
    };
    // Margins given in device pixels, such as those for hairlines and hinting, cover half as many
    // stage units at scale 2, so a mix-up of the two units can pass at scale 1 and fail here.
    for (double scale : {1.0, 2.0}) {
        for (const auto& story : stories) {
            SCOPED_TRACE(fmt::format("{} at scale {}: {}", story.name, scale, story.why));
            // A new stage for every story makes its first render a full one and keeps one story's
            // objects out of the next.
            auto stage = Stage::create(200, 120);
            stage->setContentsScaleFactor(scale);
            // The backdrop goes in before the story's own objects, so it lies beneath them and
            // shows through where they leave.
            addBackdrop(*stage);
            auto change = story.build(*stage);
            // A failure here stops the test, since a scene that is wrong before the change says
            // nothing about the change.
            ASSERT_TRUE(rendersAsWhole(*stage));
            change();
            EXPECT_TRUE(rendersAsWhole(*stage));
            // Without this check a stage that redrew everything each time would pass the
            // comparison.
            EXPECT_FALSE(stage->lastRepaintWasFull()) << "a small change should not repaint the whole surface";
        }
    }
}

TEST_F(PartialRepaintTest, OneCellOfAGridRepaintsAboutItsOwnArea) {
    auto stage = Stage::create(400, 300);
    std::vector<ShapePtr> cells;
    for (int i = 0; i < 200; ++i) {
        // Twenty columns of 20 by ten rows of 30 fill the stage exactly; the cells are one unit
        // smaller each way, so neighbours do not touch. The integer division picks the row: cell
        // 47 is in column 7, row 2, at (140, 60).
        cells.push_back(filledRect((i % 20) * 20, (i / 20) * 30, 19, 29, 0x808080));
        stage->addChild(cells.back());
    }
    stage->renderIfNeeded();
    EXPECT_TRUE(stage->lastRepaintWasFull()) << "the first render draws everything";
    // Clearing and drawing again are two changes with the same box, which must add up to one
    // cell's area and not to two.
    cells[47]->graphics().clear();
    cells[47]->graphics().beginFill(0xFF0000);
    cells[47]->graphics().drawRect(0, 0, 19, 29);
    ASSERT_TRUE(rendersAsWhole(*stage));
    ASSERT_FALSE(stage->lastRepaintWasFull());
    // The cell with its margin on each side.
    const double margin = 2 * DisplayObject::DAMAGE_MARGIN_PX;
    // This is an upper bound, since a tighter repaint is welcome. Units and pixels agree because
    // the stage is left at its default scale.
    EXPECT_LE(areaOf(stage->lastRepaint()), (19 + margin) * (29 + margin));

    // Nothing changed: nothing drawn.
    EXPECT_FALSE(stage->renderIfNeeded());

    // Most of the surface changes: one full render instead of clipping around it.
    for (int i = 0; i < 150; ++i) cells[i]->setAlpha(0.5);
    // The 150 cells of 551 pixels make 82,650 of the surface's 120,000, so about 69 percent has
    // changed.
    ASSERT_TRUE(rendersAsWhole(*stage));
    EXPECT_TRUE(stage->lastRepaintWasFull());
}

TEST_F(PartialRepaintTest, ChangesOffTheStageOrOutOfViewDrawNothing) {
    auto stage = Stage::create(100, 100);
    auto viewport = std::make_shared<Sprite>();
    viewport->setScrollRect(Rectangle(0, 0, 100, 50));
    // The row starts at 80, past the end of the view at 50, and the change below moves it
    // sideways, so it stays out of sight before and after.
    auto below = filledRect(0, 80, 50, 10, 0xFF0000);
    viewport->addChild(below);
    stage->addChild(viewport);
    auto loose = filledRect(0, 0, 10, 10, 0x00FF00);
    // This uses up the changes made by building the scene, so that a render in the loop can be due
    // to the case alone.
    stage->renderIfNeeded();
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    for (const Case& c : std::vector<Case>{
             {"a shape on no stage is redrawn", [&] { loose->setX(5); }},
             {"a row below the scroll rectangle moves", [&] { below->setX(20); }},
             {"an object past the surface's edge moves", [&] {
                  // Adding and rendering are part of the setup here; the move from 500 to 600,
                  // both past an edge at 100, is what gets judged.
                  auto far = filledRect(500, 500, 10, 10, 0);
                  stage->addChild(far);
                  stage->renderIfNeeded();
                  far->setX(600);
              }}}) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_FALSE(stage->renderIfNeeded()) << "nothing visible changed";
    }
}

TEST_F(PartialRepaintTest, WindowsTakeTheAreaDrawnSinceTheyLastLooked) {
    auto stage = Stage::create(100, 80);
    auto a = filledRect(10, 10, 10, 10, 0xFF0000);
    stage->addChild(a);
    stage->renderIfNeeded();
    // Taking the area also empties it, and the second call below must find nothing. A window that
    // dropped the result would miss those pixels until they changed again.
    auto first = stage->takeRepaintedArea();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], stage->surfaceRect()) << "the first render is all new";
    EXPECT_TRUE(stage->takeRepaintedArea().empty()) << "taken once";

    // Two renders before the window looks again: it gets both areas.
    a->setX(60);
    // Rendering between the moves matters: the square is really drawn at (60, 10), so the window
    // must be told of that place too. Without this render the two moves would join into one
    // repaint.
    stage->renderIfNeeded();
    a->setY(50);
    stage->renderIfNeeded();
    auto taken = stage->takeRepaintedArea();
    PixelRect covered;
    for (const auto& r : taken) covered = covered.unionWith(r);
    for (PixelRect place : {PixelRect(10, 10, 10, 10), PixelRect(60, 10, 10, 10), PixelRect(60, 50, 10, 10)})
        EXPECT_TRUE(covered.contains(place)) << place.toString() << " was repainted";
    // The surface has 8,000 pixels; the two renders together have to stay below that, so gathering
    // areas must not fall back to reporting the whole.
    EXPECT_LT(areaOf(taken), stage->surfaceRect().area());

    // A resize draws everything again.
    stage->setSize(120, 80);
    stage->renderIfNeeded();
    EXPECT_EQ(stage->takeRepaintedArea(), std::vector<PixelRect>{stage->surfaceRect()});
}

// Random scenes under random changes: every frame's partial repaint must match a full render.
class RandomScene {
public:
    // The order is fixed: drawing picks from two tiles, and placing an object picks from the
    // containers, so both lists need entries before the first addSomething. The same seed repeats
    // the scene in the same build, and an extra random draw anywhere shifts everything after it.
    // The distributions and the order of evaluating arguments may differ between standard
    // libraries and compilers.
    RandomScene(Stage& stage, unsigned seed) : stage_(stage), rng_(seed) {
        tiles_.push_back(std::make_shared<BitmapData>(3, 3, true, 0xFF336699));
        tiles_.push_back(std::make_shared<BitmapData>(5, 2, false, 0xFFEEDD00));
        tiles_[0]->setPixel32(1, 1, 0x80FF0000);
        containers_.push_back(stage_.sharedAs<DisplayObjectContainer>());
        for (int i = 0; i < 40; ++i) addSomething();
    }

    // One to four changes, as between two frames.
    void mutate() {
        int n = 1 + pick(4);
        for (int i = 0; i < n; ++i) mutateOnce();
    }

private:
    // Gives 0 to n - 1 with both ends possible; n must be at least 1, so callers check any list
    // that may be empty.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    bool chance(double p) { return uniform(0, 1) < p; }
    std::uint32_t colour() { return std::uniform_int_distribution<std::uint32_t>(0, 0xFFFFFF)(rng_); }
    // Positions on and a little off the stage, rarely whole numbers.
    double coordinate(double size) { return uniform(-30, size + 10); }

    void draw(Graphics& g) {
        // The old drawing goes first, so the new one replaces it, and the damage has to cover
        // both.
        g.clear();
        int kind = pick(6);
        if (kind == 0) {
            g.beginFill(colour(), chance(0.3) ? uniform(0.2, 1) : 1);
            g.drawRect(uniform(-5, 5), uniform(-5, 5), uniform(1, 60), uniform(1, 40));
        } else if (kind == 1) {
            // One in three of these outlines is a hairline, whose width does not follow the
            // object's scale.
            g.lineStyle(pick(3) == 0 ? 0 : uniform(0.5, 6), colour(), 1, chance(0.4));
            g.beginFill(colour());
            g.drawRoundRect(0, 0, uniform(5, 60), uniform(5, 40), uniform(0, 12));
        } else if (kind == 2) {
            g.beginFill(colour(), uniform(0.3, 1));
            g.drawCircle(uniform(-5, 5), uniform(-5, 5), uniform(1, 25));
        } else if (kind == 3) {
            const std::string joints[] = {JointStyle::MITER, JointStyle::ROUND, JointStyle::BEVEL};
            const std::string caps[] = {CapsStyle::NONE, CapsStyle::ROUND, CapsStyle::SQUARE};
            g.lineStyle(pick(4) == 0 ? 0 : uniform(1, 9), colour(), 1, chance(0.3), LineScaleMode::NORMAL, caps[pick(3)],
                        joints[pick(3)], uniform(1, 10));
            g.moveTo(uniform(-10, 10), uniform(-10, 10));
            // The condition draws a new number on each pass, so the count is not fixed in advance:
            // two segments are certain, a third follows with a chance of 2 in 3, and a fourth
            // after that with 1 in 3.
            for (int i = 0; i < 2 + pick(3); ++i) g.lineTo(uniform(-30, 30), uniform(-30, 30));
        } else if (kind == 4) {
            Matrix m;
            m.createGradientBox(uniform(10, 60), uniform(10, 40), uniform(0, 3));
            g.beginGradientFill(chance(0.5) ? GradientType::LINEAR : GradientType::RADIAL, {colour(), colour()},
                                {1, uniform(0, 1)}, {0, 255}, m);
            g.drawEllipse(0, 0, uniform(5, 60), uniform(5, 40));
        } else {
            g.beginBitmapFill(tiles_[pick(2)], std::nullopt, true, chance(0.5));
            g.drawRect(0, 0, uniform(4, 40), uniform(4, 30));
        }
    }

    DisplayObjectPtr makeObject() {
        DisplayObjectPtr o;
        // Of ten kinds, four are shapes, two sprites, two text fields and two bitmaps. The number
        // is used again below to keep filters off the new sprites.
        int kind = pick(10);
        if (kind < 4) {
            auto s = std::make_shared<Shape>();
            draw(s->graphics());
            o = s;
        } else if (kind < 6) {
            auto s = std::make_shared<Sprite>();
            if (chance(0.5)) draw(s->graphics());
            // The sprite can be picked as a parent from now on, although it has no parent itself
            // yet.
            containers_.push_back(s);
            o = s;
        } else if (kind < 8) {
            auto t = std::make_shared<TextField>();
            t->setDefaultTextFormat(TextFormat("_sans", uniform(7, 16), colour()));
            if (chance(0.5)) t->setAutoSize(TextFieldAutoSize::Left);
            else t->setWidth(uniform(10, 80)), t->setHeight(uniform(8, 30));
            t->setText(randomText());
            texts_.push_back(t);
            o = t;
        } else {
            auto b = std::make_shared<Bitmap>(tiles_[pick(2)], chance(0.5));
            b->setScaleX(uniform(1, 8));
            b->setScaleY(uniform(1, 8));
            bitmaps_.push_back(b);
            o = b;
        }
        o->setX(coordinate(stage_.stageWidth()));
        o->setY(coordinate(stage_.stageHeight()));
        if (chance(0.2)) o->setRotation(uniform(-180, 180));
        if (chance(0.2)) o->setAlpha(uniform(0, 1));
        // Kinds 4 and 5 are the sprites, which may come to hold many objects, so no halo is put on
        // them at creation.
        if (kind != 4 && kind != 5 && chance(0.1)) o->setFilters({glow()});
        // This list keeps every object alive after it leaves the tree, so later changes can alter
        // it off the stage or bring it back.
        all_.push_back(o);
        return o;
    }

    GlowFilterPtr glow() {
        double blur = uniform(0, 10);
        return std::make_shared<GlowFilter>(colour(), uniform(0.3, 1), blur, blur, uniform(1, 3), 1 + pick(3));
    }

    std::string randomText() {
        // Some entries hold characters of more than one byte, and the widths range from narrow to
        // wide, so a new text usually changes the size of its box.
        static const char* const words[] = {"fw", "203.0.113.7", "Allow", "deny", "WWW", "ii", "Q", "—", "Ünï"};
        std::string s;
        // A new number is drawn on each pass: one word is certain, and a second, third and fourth
        // follow with chances of 3, 2 and 1 in 4.
        for (int i = 0; i < 1 + pick(4); ++i) s += std::string(i ? " " : "") + words[pick(9)];
        return s;
    }

    DisplayObjectContainerPtr someContainer() { return containers_[pick(int(containers_.size()))]; }

    void addSomething() {
        // The target is picked before the object is made. The other way round, a new sprite would
        // already be in the list and could be picked as its own parent, which addChild refuses
        // with an exception.
        auto target = someContainer();
        auto o = makeObject();
        // One more place than there are children, so the end of the list can be picked as well.
        target->addChildAt(o, pick(target->numChildren() + 1));
    }

    DisplayObjectPtr someObject() { return all_[pick(int(all_.size()))]; }

    // The object may be off the stage or under a hidden parent, and several cases do nothing when
    // it does not suit. Those idle changes count too: they must leave the surface matching.
    void mutateOnce() {
        auto o = someObject();
        switch (pick(16)) {
            case 0: o->setX(o->x() + uniform(-15, 15)); break;
            case 1: o->setY(o->y() + uniform(-15, 15)); break;
            // One time in ten the object collapses to nothing, and a later pass through this case
            // can bring it back.
            case 2: o->setScaleX(chance(0.1) ? 0 : uniform(0.2, 2.5)); break;
            case 3: o->setRotation(uniform(-180, 180)); break;
            case 4: o->setAlpha(chance(0.3) ? 1 : uniform(0, 1)); break;
            case 5: o->setVisible(!o->visible()); break;
            case 6:
                if (auto s = std::dynamic_pointer_cast<Shape>(o)) draw(s->graphics());
                else if (auto sp = std::dynamic_pointer_cast<Sprite>(o)) draw(sp->graphics());
                break;
            case 7:
                if (!texts_.empty()) texts_[pick(int(texts_.size()))]->setText(randomText());
                break;
            case 8: addSomething(); break;
            case 9:
                // The object stays in the list of all objects, so case 10 can put it back later,
                // together with what it holds.
                if (auto p = o->parent()) p->removeChild(o);
                break;
            case 10: {
                // Back in, or moved elsewhere, unless that would put it inside itself.
                auto target = someContainer();
                auto asContainer = std::dynamic_pointer_cast<DisplayObjectContainer>(o);
                // An object cannot go inside itself or anything it contains; the call would throw
                // and end the test, so such a pick is passed over.
                if (target.get() == o.get() || (asContainer && asContainer->contains(target))) break;
                // Within its own parent the last place is the one it leaves.
                int places = target->numChildren() + (o->parent() == target ? 0 : 1);
                target->addChildAt(o, pick(places));
                break;
            }
            case 11: {
                auto p = o->parent();
                // A lone child has no order to change. The partner picked for a swap may turn out
                // to be the object itself.
                if (p && p->numChildren() > 1) {
                    if (chance(0.5)) p->setChildIndex(o, pick(p->numChildren()));
                    else p->swapChildren(o, p->getChildAt(pick(p->numChildren())));
                }
                break;
            }
            case 12: {
                auto c = someContainer();
                if (c.get() == &stage_) break;
                if (c->scrollRect() && chance(0.7)) {
                    // The rectangle is changed in a copy and handed back through the setter, since
                    // the setter is where a change can be noticed. Small steps of this kind act
                    // like scrolling, while the other branch replaces or removes the clip.
                    Rectangle r = *c->scrollRect();
                    r.y += uniform(-20, 20);
                    r.x += uniform(-5, 5);
                    c->setScrollRect(r);
                } else {
                    c->setScrollRect(chance(0.3) ? std::nullopt
                                                 : std::optional<Rectangle>(Rectangle(uniform(-10, 10), uniform(-10, 10),
                                                                                      uniform(10, 80), uniform(10, 60))));
                }
                break;
            }
            case 13:
                // Halos over whole containers are costly to compute and few; the stories cover them.
                if (chance(0.5) || (std::dynamic_pointer_cast<DisplayObjectContainer>(o) && chance(0.8))) o->setFilters({});
                else o->setFilters({glow()});
                break;
            case 14:
                // The rectangle may run over the edge: on the tile three pixels wide, a start of 2
                // and a width of 2 go one column too far. The change shows wherever the tile is
                // used, in bitmaps and in fills alike.
                tiles_[pick(2)]->fillRect(Rectangle(pick(3), pick(2), 1 + pick(2), 1), 0xFF000000u | colour());
                break;
            case 15:
                // The tiles measure 3 by 3 and 5 by 2, so a swap can change the bitmap's box as
                // well as its pixels.
                if (!bitmaps_.empty()) bitmaps_[pick(int(bitmaps_.size()))]->setBitmapData(tiles_[pick(2)]);
                break;
        }
    }

    // Held by reference, so the stage has to be made before the scene and outlive its use.
    Stage& stage_;
    std::mt19937 rng_;
    std::vector<BitmapDataPtr> tiles_;
    std::vector<DisplayObjectPtr> all_;
    // The stage is the first entry and nothing is ever taken out, so a pick from this list always
    // finds something.
    std::vector<DisplayObjectContainerPtr> containers_;
    std::vector<std::shared_ptr<TextField>> texts_;
    std::vector<std::shared_ptr<Bitmap>> bitmaps_;
};

TEST_F(PartialRepaintTest, RandomScenesUnderRandomChangesMatchAFullRenderEveryFrame) {
    const int frames = 150;
    for (double scale : {1.0, 2.0}) {
        for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
            auto stage = Stage::create(180, 120);
            stage->setContentsScaleFactor(scale);
            // The factor keeps the twelve runs apart: seed 1 gives 7920 at scale 1 and 7921 at
            // scale 2, and seed 2 starts at 15839.
            RandomScene scene(*stage, seed * 7919 + unsigned(scale));
            ASSERT_TRUE(rendersAsWhole(*stage));
            // Counts the frames that were not repainted whole; with 150 frames at least 51 are
            // needed for the run to pass.
            int partial = 0;
            for (int frame = 0; frame < frames; ++frame) {
                scene.mutate();
                // It stops at the first mismatch, because a stale pixel would stay on the surface
                // and make later frames fail for the same cause. The message names the seed, scale
                // and frame needed to find it again.
                ASSERT_TRUE(rendersAsWhole(*stage)) << "seed " << seed << ", scale " << scale << ", frame " << frame;
                if (!stage->lastRepaintWasFull()) ++partial;
            }
            // A test of partial repaints that only ever repaints whole proves nothing.
            EXPECT_GT(partial, frames / 3) << "seed " << seed << ", scale " << scale;
        }
    }
}
