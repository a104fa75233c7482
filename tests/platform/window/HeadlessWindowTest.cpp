/*
 * Drives a HeadlessWindow in process, covering frame pacing, presenting, closing, window state,
 * synthetic input and PNG output, then checks how SDL key symbols turn into key codes. The frame
 * test attaches its window to the loop and moves the fixture's virtual clock, so its frame counts
 * follow from simulated milliseconds. The other window tests call the window's own methods and
 * read counters or a log straight afterwards, so they rely on events being dispatched before the
 * call returns. The key map test is a plain table and needs neither window nor clock.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/display/Keyboard.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/display/MouseEvent.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/TextEvent.hpp"
#include "platform/window/HeadlessWindow.hpp"
#include "platform/window/SdlKeyMap.hpp"
#include "support/VirtualTime.hpp"

#include <SDL.h>

using namespace platform::window;
using namespace platform::display;
using platform::runtime::Event;

class HeadlessWindowTest : public korvel::testing::VirtualTimeTest {};

TEST_F(HeadlessWindowTest, StartsAsTheProgramWindowAndRendersOnlyChangedFrames) {
    // Created without options, so the four checks below pin the defaults for size, colour and
    // frame rate.
    auto w = HeadlessWindow::create();
    EXPECT_EQ(w->stage()->stageWidth(), 1128);
    EXPECT_EQ(w->stage()->stageHeight(), 768);
    EXPECT_EQ(w->stage()->color(), 0xFFFFFFu);
    EXPECT_DOUBLE_EQ(w->stage()->frameRate(), 30);
    // Attached before the clock moves, so that advancing it yields frames for this window.
    w->attachToFrameLoop();

    int frames = 0;
    w->stage()->addEventListener(Event::ENTER_FRAME, [&](Event&) { ++frames; });
    advance(1000);
    // 30 frames a second over 1000 ms gives 30; the tolerance of one allows for a frame that falls
    // on either end of the interval.
    EXPECT_NEAR(frames, 30, 1);
    // Nothing changed after the first frame, so one render only.
    EXPECT_EQ(w->presentedFrames(), 1u);
    auto s = std::make_shared<Sprite>();
    s->graphics().beginFill(0xFF0000);
    s->graphics().drawRect(0, 0, 10, 10);
    w->stage()->addChild(s);
    // 100 ms holds about three frames, yet the count rises by just one: the new child is drawn
    // once and the later frames find nothing changed.
    advance(100);
    EXPECT_EQ(w->presentedFrames(), 2u);
    // A change made in a frame listener shows in that frame.
    w->stage()->addEventListener(Event::ENTER_FRAME, [&](Event&) { s->setX(s->x() + 1); });
    // Three frames fall into these 100 ms and each moves the sprite by a pixel, so the count goes
    // from 2 to 5. Were each move shown one frame late, it would be 4.
    advance(100);
    EXPECT_EQ(w->presentedFrames(), 5u);
}

TEST_F(HeadlessWindowTest, CloseRequestCanBeCancelledAndClosingStopsTheLoop) {
    auto w = HeadlessWindow::create();
    int requests = 0, closes = 0;
    bool allow = false;
    // The listener captures allow by reference, so the same listener first refuses the close and
    // later lets it through.
    w->addEventListener(Event::CLOSING, [&](Event& e) {
        ++requests;
        if (!allow) e.preventDefault();
    });
    w->addEventListener(Event::CLOSE, [&](Event&) { ++closes; });
    // userCloses() returns whether the window really closed. Asking twice shows that a refused
    // request leaves the window open and able to be asked again.
    EXPECT_FALSE(w->userCloses());
    EXPECT_FALSE(w->userCloses());
    EXPECT_EQ(requests, 2);
    EXPECT_FALSE(w->closed());
    EXPECT_FALSE(loop().stopRequested());
    allow = true;
    EXPECT_TRUE(w->userCloses());
    EXPECT_TRUE(w->closed());
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(loop().stopRequested());
    // Closing a closed window does nothing: CLOSE is not dispatched a second time and closes stays
    // at 1.
    w->close();
    EXPECT_EQ(closes, 1);
}

TEST_F(HeadlessWindowTest, MinimiseShowAttentionAndScreenSaver) {
    WindowOptions options;
    options.title = "Korvel 3";
    options.minWidth = 1128;
    options.minHeight = 768;
    auto w = HeadlessWindow::create(options);
    EXPECT_EQ(w->title(), "Korvel 3");
    EXPECT_EQ(w->minWidth(), 1128);
    std::vector<std::string> log;
    w->addEventListener(NativeWindow::MINIMIZE, [&](Event& e) { log.push_back(e.type()); });
    w->addEventListener(NativeWindow::SHOW, [&](Event& e) { log.push_back(e.type()); });
    w->simulateShow();  // not minimised: no event
    w->minimize();
    EXPECT_TRUE(w->minimized());
    // Already minimised, so this adds no second "minimize" to the log.
    w->minimize();
    w->restore();
    EXPECT_EQ(log, (std::vector<std::string>{"minimize", "show"}));
    w->requestAttention(true);
    EXPECT_EQ(w->attentionRequests(), 1);
    EXPECT_TRUE(w->lastAttentionCritical());
    w->setScreenSaverInhibited(true);
    EXPECT_TRUE(w->screenSaverInhibited());
    // Closing also lifts the screen saver inhibition, although nobody switched it off.
    w->close();
    EXPECT_FALSE(w->screenSaverInhibited());
}

TEST_F(HeadlessWindowTest, SyntheticInputReachesTheStage) {
    WindowOptions options;
    options.width = 200;
    options.height = 100;
    auto w = HeadlessWindow::create(options);
    auto button = std::make_shared<Sprite>();
    button->graphics().beginFill(0);
    button->graphics().drawRect(0, 0, 50, 50);
    // type() and key() below name no target, so the button itself has to hold the focus: it is
    // tab-enabled and clicked before the typing starts. The click at (10, 10) lies inside its 50
    // by 50 square.
    button->setTabEnabled(true);
    w->stage()->addChild(button);
    std::vector<std::string> log;
    button->addEventListener(MouseEvent::CLICK, [&](Event&) { log.push_back("click"); });
    button->addEventListener(MouseEvent::MOUSE_WHEEL, [&](Event& e) {
        log.push_back("wheel" + std::to_string(dynamic_cast<MouseEvent&>(e).delta));
    });
    button->addEventListener(KeyboardEvent::KEY_DOWN, [&](Event& e) {
        auto& k = dynamic_cast<KeyboardEvent&>(e);
        // Logs key code, character code and shift state: a typed B becomes "down66:66S", while a
        // lower-case a becomes "down65:97".
        log.push_back("down" + std::to_string(k.keyCode) + ":" + std::to_string(k.charCode) + (k.shiftKey ? "S" : ""));
    });
    button->addEventListener(TextEvent::TEXT_INPUT, [&](Event& e) { log.push_back("text:" + dynamic_cast<TextEvent&>(e).text); });
    w->click(10, 10);
    w->wheel(10, 10, -2);
    // The string mixes the cases on purpose: a letter gives a key press and then its text, the
    // euro sign gives text without a key press, and the line break gives key 13 without text.
    w->type("aB€\n");
    w->key(Keyboard::ESCAPE);
    EXPECT_EQ(log, (std::vector<std::string>{"click", "wheel-2", "down65:97", "text:a", "down66:66S", "text:B", "text:€",
                                             "down13:13", "down27:27"}));

    auto path = std::filesystem::path(KORVEL_BINARY_DIR) / "headless-window.png";
    EXPECT_TRUE(w->renderToPng(path.string()));
    EXPECT_TRUE(std::filesystem::exists(path));
    // A folder that does not exist makes the call return false instead of throwing.
    EXPECT_FALSE(w->renderToPng("/nonexistent-folder/x.png"));
}

TEST(SdlKeyMapTest, MapsToTheDisplayLayersNumbering) {
    // One key symbol with its shift state and what the map must return for it. In the rows below,
    // location 1 goes with left-hand keys, 2 with right-hand ones, 3 with the keypad and 0 with
    // the rest.
    struct Case {
        SDL_Keycode sym;
        bool shift;
        std::uint32_t code, location, charCode;
    };
    // A letter's key code is that of its capital whatever the shift state, while charCode carries
    // the case: SDLK_a gives 65 with 'a', SDLK_z with shift gives 90 with 'Z'. Keypad digits have
    // codes of their own but the same characters, and SDLK_MENU stands for a key without a
    // mapping, which yields zeros.
    for (const Case& c : std::vector<Case>{{SDLK_RETURN, false, 13, 0, 13},
                                           {SDLK_KP_ENTER, false, 13, 3, 13},
                                           {SDLK_ESCAPE, false, 27, 0, 27},
                                           {SDLK_AC_BACK, false, 0x4000010E, 0, 0},
                                           {SDLK_TAB, false, 9, 0, 9},
                                           {SDLK_BACKSPACE, false, 8, 0, 8},
                                           {SDLK_LEFT, false, 37, 0, 0},
                                           {SDLK_UP, false, 38, 0, 0},
                                           {SDLK_RIGHT, false, 39, 0, 0},
                                           {SDLK_DOWN, false, 40, 0, 0},
                                           {SDLK_PAGEUP, false, 33, 0, 0},
                                           {SDLK_PAGEDOWN, false, 34, 0, 0},
                                           {SDLK_HOME, false, 36, 0, 0},
                                           {SDLK_END, false, 35, 0, 0},
                                           {SDLK_DELETE, false, 46, 0, 127},
                                           {SDLK_a, false, 65, 0, 'a'},
                                           {SDLK_z, true, 90, 0, 'Z'},
                                           {SDLK_5, false, 53, 0, '5'},
                                           {SDLK_KP_0, false, 96, 3, '0'},
                                           {SDLK_KP_9, false, 105, 3, '9'},
                                           {SDLK_KP_DIVIDE, false, 111, 3, '/'},
                                           {SDLK_SLASH, false, 191, 0, '/'},
                                           {SDLK_F1, false, 112, 0, 0},
                                           {SDLK_F12, false, 123, 0, 0},
                                           {SDLK_RSHIFT, false, 16, 2, 0},
                                           {SDLK_LCTRL, false, 17, 1, 0},
                                           {SDLK_LGUI, false, 15, 1, 0},
                                           {SDLK_MENU, false, 0, 0, 0}}) {
        auto k = SdlKeyMap::map(c.sym, c.shift);
        // The key's name is added to the message because all rows share these three lines; EXPECT
        // lets the remaining rows run after a mismatch.
        EXPECT_EQ(k.keyCode, c.code) << SDL_GetKeyName(c.sym);
        EXPECT_EQ(k.location, c.location) << SDL_GetKeyName(c.sym);
        EXPECT_EQ(k.charCode, c.charCode) << SDL_GetKeyName(c.sym);
    }
}
