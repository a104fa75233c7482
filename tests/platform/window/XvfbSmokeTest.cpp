// A real window on a virtual X display: the test starts Xvfb itself, clicks into the window and
// presses a key with xdotool, checks that the stage saw both, moves a small shape and checks in a
// screenshot (saved beside the build's other test output) that the window shows the repainted parts.
// A second test fills in the controls kit's sample form and submits it by keyboard alone, then
// answers the alert it shows.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/collections/ArrayCollection.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/display/MouseEvent.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/sys/MainScreen.hpp"
#include "platform/ui/SampleFormFixture.hpp"
#include "platform/ui/controls/GridView.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "platform/ui/style/Theme.hpp"
#include "platform/window/SdlWindow.hpp"
#include "platform/window/XvfbFixture.hpp"

using namespace platform::display;
using namespace platform::window;
using korvel::testing::runToEnd;
using korvel::testing::VirtualDisplay;
using platform::runtime::Event;

class XvfbSmokeTest : public korvel::testing::XvfbTest {};

TEST_F(XvfbSmokeTest, RealWindowSeesAClickAndAKeyFromOutside) {
    // Without Xvfb or xdotool the test is skipped, not failed. A missing import only leaves out
    // the screenshot part further down.
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (package xvfb); the real-window smoke test cannot run";
    if (xdotool.empty()) GTEST_SKIP() << "xdotool is not installed; nothing can click into the window";

    // Declared before the window, so C++ destroys the window first, while the display object still
    // exists.
    VirtualDisplay x(xvfb);
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    // Has to come before the window is created, since SDL picks its video driver and display from
    // the environment when video starts.
    useDisplay(x);

    WindowOptions options;
    options.title = "Korvel smoke";
    options.width = 400;
    options.height = 300;
    // Frames come from direct frame() calls here, and closing the window at the end leaves the
    // fixture's loop running.
    options.stopLoopOnClose = false;
    auto window = SdlWindow::create(options);
    ASSERT_NE(window->x11WindowId(), 0u);

    auto target = std::make_shared<Sprite>();
    // Blue fills the whole 400 by 300 stage. The white rounded rectangle spans x 150 to 250 and y
    // 110 to 190, so its middle (200, 150) serves both as the place to click and as a pixel to
    // check later.
    target->graphics().beginFill(0x27A5EC);
    target->graphics().drawRect(0, 0, 400, 300);
    target->graphics().beginFill(0xFFFFFF);
    target->graphics().drawRoundRect(150, 110, 100, 80, 16);
    target->setName("target");
    window->stage()->addChild(target);
    auto marker = std::make_shared<Shape>();
    // A red square covering 20 to 50 in both directions, well away from the click point, so it
    // does not take the click from the target.
    marker->graphics().beginFill(0xFF0000);
    marker->graphics().drawRect(0, 0, 30, 30);
    marker->setX(20);
    marker->setY(20);
    window->stage()->addChild(marker);
    bool clicked = false, keyed = false;
    // Start values outside the window, so that a click that never arrives also fails the position
    // checks.
    double clickX = -1, clickY = -1;
    target->addEventListener(MouseEvent::CLICK, [&](MouseEvent& e) {
        clicked = true;
        clickX = e.stageX;
        clickY = e.stageY;
    });
    // Listens on the stage, so the test does not depend on which object has the focus.
    window->stage()->addEventListener(KeyboardEvent::KEY_DOWN, [&](KeyboardEvent& e) {
        if (e.keyCode == 65) keyed = true;
    });

    // Frames until the window has shown the stage once.
    for (int i = 0; i < 50 && window->presentedFrames() == 0; ++i) window->frame();
    ASSERT_GT(window->presentedFrames(), 0u);

    std::string id = std::to_string(window->x11WindowId());
    // Coordinates are relative to the window. The pointer has to be in place first, because the
    // click and key commands that follow name no window.
    ASSERT_EQ(runToEnd({xdotool, "mousemove", "--window", id, "200", "150"}), 0);
    ASSERT_EQ(runToEnd({xdotool, "click", "1"}), 0);
    ASSERT_EQ(runToEnd({xdotool, "key", "a"}), 0);
    // The result is ignored on purpose: the separate checks below tell which of the two inputs
    // went missing.
    pumpUntil(*window, [&] { return clicked && keyed; });
    EXPECT_TRUE(clicked) << "the click did not reach the stage";
    EXPECT_NEAR(clickX, 200, 1);
    EXPECT_NEAR(clickY, 150, 1);
    EXPECT_TRUE(keyed) << "the key did not reach the stage";

    // A small move repaints and uploads only its old and new places; the window shows both.
    marker->setX(330);
    marker->setY(240);
    // Read after the move but before frame(), so the next check proves that exactly one frame
    // presented the change.
    auto presented = window->presentedFrames();
    window->frame();
    ASSERT_EQ(window->presentedFrames(), presented + 1);
    EXPECT_FALSE(window->stage()->lastRepaintWasFull());

    if (!import.empty()) {
        auto shot = std::filesystem::path(KORVEL_BINARY_DIR) / "window-smoke.png";
        // Captures this window by its id, not the whole screen, so pixel positions in the image
        // equal stage positions.
        EXPECT_EQ(runToEnd({import, "-window", id, shot.string()}), 0);
        auto image = BitmapData::fromPngFile(shot.string());
        // Must stop the test here, as the image is dereferenced for each spot below.
        ASSERT_TRUE(image) << "the screenshot could not be read";
        // Each spot is the middle of an area. The marker left 20 to 50, so (35, 35) must be blue
        // again; it now covers x 330 to 360 and y 240 to 270, so (345, 255) must be red.
        struct Spot {
            const char* what;
            int x, y;
            std::uint32_t rgb;
        } spots[] = {{"where the marker was", 35, 35, 0x27A5EC},
                     {"where it is now", 345, 255, 0xFF0000},
                     {"what did not change", 200, 150, 0xFFFFFF}};
        for (const auto& spot : spots) EXPECT_EQ(image->getPixel(spot.x, spot.y), spot.rgb) << spot.what;
    } else {
        std::cout << "imagemagick's import is missing: no screenshot taken\n";
    }

    // A cancelled close keeps the window; an allowed one closes it.
    auto token = window->addEventListener(Event::CLOSING, [](Event& e) { e.preventDefault(); });
    EXPECT_FALSE(window->requestClose());
    // With the one listener that refused gone, the same call now succeeds.
    window->removeEventListener(token);
    EXPECT_TRUE(window->requestClose());
    EXPECT_TRUE(window->closed());
}

TEST_F(XvfbSmokeTest, SampleFormIsFilledInAndSubmittedByKeyboardAlone) {
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (package xvfb); the real-window smoke test cannot run";
    if (xdotool.empty()) GTEST_SKIP() << "xdotool is not installed; nothing can type into the window";
    // Done before any control is built, so that the form does not depend on what an earlier test
    // in the same process set up.
    platform::ui::Theme::resetForTests();

    VirtualDisplay x(xvfb);
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    useDisplay(x);
    WindowOptions options;
    options.title = "Korvel sample form";
    options.width = 640;
    options.height = 560;
    options.stopLoopOnClose = false;
    auto window = SdlWindow::create(options);
    auto form = korvel::testing::buildSampleForm();
    window->stage()->addChild(form->app);
    ASSERT_TRUE(pumpUntil(*window, [&] { return window->presentedFrames() > 0; }));

    const std::string id = std::to_string(window->x11WindowId());
    // Only the pointer over the window, for the keyboard to reach it; no click.
    ASSERT_EQ(runToEnd({xdotool, "mousemove", "--window", id, "20", "20"}), 0);
    ASSERT_EQ(runToEnd({xdotool, "key", "Tab"}), 0);
    // xdotool returns once its events are sent, not when the window has handled them. Each step
    // therefore waits for its effect; text typed before the focus has moved could land in the
    // wrong field.
    ASSERT_TRUE(pumpUntil(*window, [&] { return form->email->hasFocus(); })) << "Tab did not reach the e-mail field";
    // The delay spaces the keystrokes 20 ms apart.
    ASSERT_EQ(runToEnd({xdotool, "type", "--delay", "20", "jane@example.org"}), 0);
    ASSERT_TRUE(pumpUntil(*window, [&] { return form->email->text() == "jane@example.org"; }))
        << "typed: " << form->email->text();
    ASSERT_EQ(runToEnd({xdotool, "key", "Tab"}), 0);
    ASSERT_TRUE(pumpUntil(*window, [&] { return form->password->hasFocus(); }));
    ASSERT_EQ(runToEnd({xdotool, "type", "--delay", "20", "s3cret"}), 0);
    ASSERT_TRUE(pumpUntil(*window, [&] { return form->password->text() == "s3cret"; }));
    ASSERT_EQ(runToEnd({xdotool, "key", "Return"}), 0);
    // form->alert is a weak pointer, so lock() gives null while there is no alert. Being on the
    // stage and created is required too, because the next Return is meant for the alert.
    ASSERT_TRUE(pumpUntil(*window, [&] {
        auto a = form->alert.lock();
        return a && a->stage() && a->isCreated();
    })) << "Enter did not submit the form";
    // Exactly one submission, so the single Return was not handled twice.
    EXPECT_EQ(form->submitted, 1);
    // Taken while the alert is still open, so the picture shows the form with the alert.
    screenshot("window-sample-form.png");
    // The same key as before, but now the alert takes it and answers with "OK".
    ASSERT_EQ(runToEnd({xdotool, "key", "Return"}), 0);
    ASSERT_TRUE(pumpUntil(*window, [&] { return !form->answers.empty(); })) << "Enter did not answer the alert";
    EXPECT_EQ(form->answers, (std::vector<std::string>{"OK"}));
    // The form goes first, then the pop-up manager's state, and the window that showed them last.
    form->dispose();
    platform::ui::PopUpManager::resetForTests();
    window->close();
}

TEST_F(XvfbSmokeTest, AGridColumnIsResizedByDraggingAndTheGridSortedByAHeaderClick) {
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (package xvfb); the real-window smoke test cannot run";
    if (xdotool.empty()) GTEST_SKIP() << "xdotool is not installed; nothing can drag in the window";
    platform::ui::Theme::resetForTests();

    VirtualDisplay x(xvfb);
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    useDisplay(x);
    WindowOptions options;
    options.title = "Korvel grid";
    options.width = 600;
    options.height = 400;
    options.stopLoopOnClose = false;
    auto window = SdlWindow::create(options);

    using platform::runtime::Value;
    // Deliberately out of order, so that sorting has something to change. The test keeps its own
    // pointer to the collection to read the order back at the end.
    auto hosts = std::make_shared<platform::collections::ArrayCollection<std::string>>(
        std::vector<std::string>{"fw-charlie", "fw-alpha", "fw-delta", "fw-bravo"});
    // The explicit width of 150 fixes where the divider lies that is dragged below.
    auto name = std::make_shared<platform::ui::GridViewColumn>("Name", nullptr, 150);
    // Has no width of its own and shows a computed text: "fw-alpha" gives "8".
    auto length = std::make_shared<platform::ui::GridViewColumn>(
        "Length", [](const Value& v) { return std::to_string(v.asString().size()); });
    auto grid = std::make_shared<platform::ui::GridView>(
        hosts,
        std::make_shared<platform::ui::GridView::Columns>(std::vector<platform::ui::GridViewColumnPtr>{name, length}));
    grid->setSize(600, 400);
    grid->setSortableColumns(true);
    grid->setResizableColumns(true);
    window->stage()->addChild(grid);
    // Also waits for the first header renderer, which is dereferenced right after this.
    ASSERT_TRUE(pumpUntil(*window, [&] { return window->presentedFrames() > 0 && grid->headerRendererAt(0); }));

    const std::string id = std::to_string(window->x11WindowId());
    // The first column is 150 wide, so x 150 in its header is its right edge, the divider; y 8
    // lies within the header. Window and stage coordinates coincide, so the result can go to
    // xdotool.
    const auto edge = grid->headerRendererAt(0)->localToGlobal({150, 8});
    const auto at = [](double v) { return std::to_string(int(std::lround(v))); };
    ASSERT_EQ(runToEnd({xdotool, "mousemove", "--window", id, at(edge.x), at(edge.y)}), 0);
    // Press and release are separate commands, since a click would let go before the pointer
    // moves. The wait that follows makes sure the divider is held before the first move.
    ASSERT_EQ(runToEnd({xdotool, "mousedown", "1"}), 0);
    ASSERT_TRUE(pumpUntil(*window, [&] { return grid->resizingColumn(); })) << "the press did not take the divider";
    // The drag goes through a halfway point, 40 and then 80 pixels to the right, so it is seen as
    // movement and not as one jump.
    ASSERT_EQ(runToEnd({xdotool, "mousemove", "--window", id, at(edge.x + 40), at(edge.y)}), 0);
    ASSERT_EQ(runToEnd({xdotool, "mousemove", "--window", id, at(edge.x + 80), at(edge.y)}), 0);
    ASSERT_EQ(runToEnd({xdotool, "mouseup", "1"}), 0);
    ASSERT_TRUE(pumpUntil(*window, [&] { return !grid->resizingColumn(); }));
    // 150 plus the 80 dragged gives 230. value_or(0) turns a width that was never set into a
    // failure.
    EXPECT_NEAR(name->width().value_or(0), 230, 2) << "the column takes the width where the divider was let go";
    // Waits for the new layout: the second column had about 600 - 150 = 450 pixels and should now
    // have about 600 - 230 = 370, hence the limit of 400.
    ASSERT_TRUE(pumpUntil(*window, [&] { return grid->columnWidths().size() == 2 && grid->columnWidths()[1] < 400; }));

    // Computed again after the resize. At x 40 the point is far from the divider at 230, so the
    // click sorts instead of starting another drag.
    const auto header = grid->headerRendererAt(0)->localToGlobal({40, 8});
    ASSERT_EQ(runToEnd({xdotool, "mousemove", "--window", id, at(header.x), at(header.y)}), 0);
    ASSERT_EQ(runToEnd({xdotool, "click", "1"}), 0);
    ASSERT_TRUE(pumpUntil(*window, [&] { return grid->sortedColumn() == name; })) << "the click did not sort";
    // The order is read from the collection itself, so sorting in the grid reorders the shared
    // data, not just its display.
    EXPECT_EQ(hosts->toArray(), (std::vector<std::string>{"fw-alpha", "fw-bravo", "fw-charlie", "fw-delta"}));
    screenshot("window-grid.png");
    grid->dispose();
    window->close();
}

TEST_F(XvfbSmokeTest, TheOpenWindowTellsTheSizeOfTheScreenItIsOn) {
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (package xvfb); no screen to measure";
    // A screen taller than wide, so that width and height cannot be read the wrong way round.
    VirtualDisplay x(xvfb, "600x900x24");
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    useDisplay(x);
    EXPECT_EQ(platform::sys::MainScreen::size(), std::nullopt) << "no window, no screen";
    WindowOptions options;
    // The window's size differs from the screen's, so returning the window's own size would fail
    // the check inside the block.
    options.width = 300;
    options.height = 200;
    options.stopLoopOnClose = false;
    {
        // The window lives only in this block; its destruction, without an explicit close(), must
        // be enough to make the size unknown again.
        auto window = SdlWindow::create(options);
        EXPECT_EQ(platform::sys::MainScreen::size(), (platform::sys::ScreenSize{600, 900}));
    }
    EXPECT_EQ(platform::sys::MainScreen::size(), std::nullopt) << "a closed window leaves no provider behind";
}
