// A real window on a virtual X display: the test starts Xvfb itself, clicks into the window and
// presses a key with xdotool, checks that the stage saw both, moves a small shape and checks in a
// screenshot (saved beside the build's other test output) that the window shows the repainted parts.
// A second test fills in the controls kit's sample form and submits it by keyboard alone, then
// answers the alert it shows.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/display/BitmapData.hpp"
#include "platform/collections/ArrayCollection.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/display/MouseEvent.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/ui/controls/GridView.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "platform/ui/style/Theme.hpp"
#include "platform/window/SdlWindow.hpp"
#include "platform/ui/SampleFormFixture.hpp"
#include "support/VirtualTime.hpp"

extern char** environ;

using namespace platform::display;
using namespace platform::window;
using platform::runtime::Event;

namespace {

std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return {};
}

pid_t spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0].c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

int runToEnd(const std::vector<std::string>& args) {
    pid_t pid = spawn(args);
    if (pid < 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An Xvfb on a display number it picks itself; gone with the object.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const std::string& xvfb) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = spawn({xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x600x24", "-nolisten", "tcp"});
        close(fds[1]);
        if (pid_ < 0) {
            close(fds[0]);
            return;
        }
        // Xvfb writes the number once it accepts clients.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (poll(&p, 1, 15000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace

class XvfbSmokeTest : public korvel::testing::VirtualTimeTest {
protected:
    // The programs the tests need, or a reason to skip.
    std::string xvfb = findProgram("Xvfb"), xdotool = findProgram("xdotool"), import = findProgram("import");

    void useDisplay(const VirtualDisplay& x) {
        setenv("DISPLAY", x.display().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    // The X server delivers asynchronously: frames until the condition holds (not for a time),
    // a bounded number of times.
    template <class F>
    bool pumpUntil(SdlWindow& window, F&& done) {
        for (int i = 0; i < 100 && !done(); ++i) {
            SDL_WaitEventTimeout(nullptr, 100);
            window.frame();
        }
        return done();
    }
    void screenshot(const std::string& name) {
        if (import.empty()) {
            std::cout << "imagemagick's import is missing: no screenshot taken\n";
            return;
        }
        auto shot = std::filesystem::path(KORVEL_BINARY_DIR) / name;
        EXPECT_EQ(runToEnd({import, "-window", "root", shot.string()}), 0);
        EXPECT_TRUE(std::filesystem::exists(shot));
    }
};

TEST_F(XvfbSmokeTest, RealWindowSeesAClickAndAKeyFromOutside) {
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (package xvfb); the real-window smoke test cannot run";
    if (xdotool.empty()) GTEST_SKIP() << "xdotool is not installed; nothing can click into the window";

    VirtualDisplay x(xvfb);
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    useDisplay(x);

    WindowOptions options;
    options.title = "Korvel smoke";
    options.width = 400;
    options.height = 300;
    options.stopLoopOnClose = false;
    auto window = SdlWindow::create(options);
    ASSERT_NE(window->x11WindowId(), 0u);

    auto target = std::make_shared<Sprite>();
    target->graphics().beginFill(0x27A5EC);
    target->graphics().drawRect(0, 0, 400, 300);
    target->graphics().beginFill(0xFFFFFF);
    target->graphics().drawRoundRect(150, 110, 100, 80, 16);
    target->setName("target");
    window->stage()->addChild(target);
    auto marker = std::make_shared<Shape>();
    marker->graphics().beginFill(0xFF0000);
    marker->graphics().drawRect(0, 0, 30, 30);
    marker->setX(20);
    marker->setY(20);
    window->stage()->addChild(marker);
    bool clicked = false, keyed = false;
    double clickX = -1, clickY = -1;
    target->on<MouseEvent>(MouseEvent::CLICK, [&](MouseEvent& e) {
        clicked = true;
        clickX = e.stageX;
        clickY = e.stageY;
    });
    window->stage()->on<KeyboardEvent>(KeyboardEvent::KEY_DOWN, [&](KeyboardEvent& e) {
        if (e.keyCode == 65) keyed = true;
    });

    // Frames until the window has shown the stage once.
    for (int i = 0; i < 50 && window->presentedFrames() == 0; ++i) window->frame();
    ASSERT_GT(window->presentedFrames(), 0u);

    std::string id = std::to_string(window->x11WindowId());
    ASSERT_EQ(runToEnd({xdotool, "mousemove", "--window", id, "200", "150"}), 0);
    ASSERT_EQ(runToEnd({xdotool, "click", "1"}), 0);
    ASSERT_EQ(runToEnd({xdotool, "key", "a"}), 0);
    pumpUntil(*window, [&] { return clicked && keyed; });
    EXPECT_TRUE(clicked) << "the click did not reach the stage";
    EXPECT_NEAR(clickX, 200, 1);
    EXPECT_NEAR(clickY, 150, 1);
    EXPECT_TRUE(keyed) << "the key did not reach the stage";

    // A small move repaints and uploads only its old and new places; the window shows both.
    marker->setX(330);
    marker->setY(240);
    auto presented = window->presentedFrames();
    window->frame();
    ASSERT_EQ(window->presentedFrames(), presented + 1);
    EXPECT_FALSE(window->stage()->lastRepaintWasFull());

    if (!import.empty()) {
        auto shot = std::filesystem::path(KORVEL_BINARY_DIR) / "window-smoke.png";
        EXPECT_EQ(runToEnd({import, "-window", id, shot.string()}), 0);
        auto image = BitmapData::fromPngFile(shot.string());
        ASSERT_TRUE(image) << "the screenshot could not be read";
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
    window->removeEventListener(token);
    EXPECT_TRUE(window->requestClose());
    EXPECT_TRUE(window->closed());
}

TEST_F(XvfbSmokeTest, SampleFormIsFilledInAndSubmittedByKeyboardAlone) {
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (package xvfb); the real-window smoke test cannot run";
    if (xdotool.empty()) GTEST_SKIP() << "xdotool is not installed; nothing can type into the window";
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
    ASSERT_TRUE(pumpUntil(*window, [&] { return form->email->hasFocus(); })) << "Tab did not reach the e-mail field";
    ASSERT_EQ(runToEnd({xdotool, "type", "--delay", "20", "jane@example.org"}), 0);
    ASSERT_TRUE(pumpUntil(*window, [&] { return form->email->text() == "jane@example.org"; }))
        << "typed: " << form->email->text();
    ASSERT_EQ(runToEnd({xdotool, "key", "Tab"}), 0);
    ASSERT_TRUE(pumpUntil(*window, [&] { return form->password->hasFocus(); }));
    ASSERT_EQ(runToEnd({xdotool, "type", "--delay", "20", "s3cret"}), 0);
    ASSERT_TRUE(pumpUntil(*window, [&] { return form->password->text() == "s3cret"; }));
    ASSERT_EQ(runToEnd({xdotool, "key", "Return"}), 0);
    ASSERT_TRUE(pumpUntil(*window, [&] {
        auto a = form->alert.lock();
        return a && a->stage() && a->isCreated();
    })) << "Enter did not submit the form";
    EXPECT_EQ(form->submitted, 1);
    screenshot("window-sample-form.png");
    ASSERT_EQ(runToEnd({xdotool, "key", "Return"}), 0);
    ASSERT_TRUE(pumpUntil(*window, [&] { return !form->answers.empty(); })) << "Enter did not answer the alert";
    EXPECT_EQ(form->answers, (std::vector<std::string>{"OK"}));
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
    auto hosts = std::make_shared<platform::collections::ArrayCollection<std::string>>(
        std::vector<std::string>{"fw-charlie", "fw-alpha", "fw-delta", "fw-bravo"});
    auto name = std::make_shared<platform::ui::GridViewColumn>("Name", nullptr, 150);
    auto length = std::make_shared<platform::ui::GridViewColumn>(
        "Length", [](const Value& v) { return std::to_string(v.asString().size()); });
    auto grid = std::make_shared<platform::ui::GridView>(
        hosts, std::make_shared<platform::ui::GridView::Columns>(std::vector<platform::ui::GridViewColumnPtr>{name, length}));
    grid->setSize(600, 400);
    grid->setSortableColumns(true);
    grid->setResizableColumns(true);
    window->stage()->addChild(grid);
    ASSERT_TRUE(pumpUntil(*window, [&] { return window->presentedFrames() > 0 && grid->headerRendererAt(0); }));

    const std::string id = std::to_string(window->x11WindowId());
    const auto edge = grid->headerRendererAt(0)->localToGlobal({150, 8});
    const auto at = [](double v) { return std::to_string(int(std::lround(v))); };
    ASSERT_EQ(runToEnd({xdotool, "mousemove", "--window", id, at(edge.x), at(edge.y)}), 0);
    ASSERT_EQ(runToEnd({xdotool, "mousedown", "1"}), 0);
    ASSERT_TRUE(pumpUntil(*window, [&] { return grid->resizingColumn(); })) << "the press did not take the divider";
    ASSERT_EQ(runToEnd({xdotool, "mousemove", "--window", id, at(edge.x + 40), at(edge.y)}), 0);
    ASSERT_EQ(runToEnd({xdotool, "mousemove", "--window", id, at(edge.x + 80), at(edge.y)}), 0);
    ASSERT_EQ(runToEnd({xdotool, "mouseup", "1"}), 0);
    ASSERT_TRUE(pumpUntil(*window, [&] { return !grid->resizingColumn(); }));
    EXPECT_NEAR(name->width().value_or(0), 230, 2) << "the column takes the width where the divider was let go";
    ASSERT_TRUE(pumpUntil(*window, [&] { return grid->columnWidths().size() == 2 && grid->columnWidths()[1] < 400; }));

    const auto header = grid->headerRendererAt(0)->localToGlobal({40, 8});
    ASSERT_EQ(runToEnd({xdotool, "mousemove", "--window", id, at(header.x), at(header.y)}), 0);
    ASSERT_EQ(runToEnd({xdotool, "click", "1"}), 0);
    ASSERT_TRUE(pumpUntil(*window, [&] { return grid->sortedColumn() == name; })) << "the click did not sort";
    EXPECT_EQ(hosts->toArray(), (std::vector<std::string>{"fw-alpha", "fw-bravo", "fw-charlie", "fw-delta"}));
    screenshot("window-grid.png");
    grid->dispose();
    window->close();
}
