/*
 * Drives a complete sample form through a headless window with typed text and key presses, and
 * checks what reaches the form. The fixture makes a 640 by 560 window and puts a fresh form on its
 * stage with the e-mail field focused. From there the tests cover submission by keyboard,
 * rendering to PNG at two scales, and the release of controls over many cycles. Results are read
 * after a frame has run, and the test that builds a form also disposes of it.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>

#include "platform/display/Keyboard.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "platform/window/HeadlessWindow.hpp"
#include "SampleFormFixture.hpp"
#include "UiTestSupport.hpp"

using namespace platform::ui;
namespace display = platform::display;
using display::Keyboard;
using platform::window::HeadlessWindow;

class SampleFormTest : public korvel::testing::UiTest {
protected:
    std::shared_ptr<HeadlessWindow> window(double scale = 1) {
        platform::window::WindowOptions o;
        o.width = 640;
        o.height = 560;
        o.stopLoopOnClose = false;
        auto w = HeadlessWindow::create(o);
        w->stage()->setContentsScaleFactor(scale);
        return w;
    }
    // Sets the form up on the window and focuses the e-mail field.
    std::shared_ptr<korvel::testing::SampleForm> open(const std::shared_ptr<HeadlessWindow>& w) {
        auto f = korvel::testing::buildSampleForm();
        w->stage()->addChild(f->app);
        w->frame();
        FocusManager::forStage(*w->stage())->setFocus(f->email);
        w->frame();
        return f;
    }
};

TEST_F(SampleFormTest, FilledInAndSubmittedByKeyboardAlone) {
    auto w = window();
    auto f = open(w);
    // Both fields are still empty here. The error this leaves on the e-mail field is what the
    // valid submission further down has to clear.
    w->key(Keyboard::ENTER);
    w->frame();
    EXPECT_EQ(f->submitted, 0) << "empty fields do not pass";
    EXPECT_EQ(f->email->errorString(), "This field is required.");
    w->type("jane@example.org");
    w->key(Keyboard::TAB);
    w->type("s3cret");
    w->key(Keyboard::TAB);
    w->key(Keyboard::SPACE);
    w->frame();
    EXPECT_TRUE(f->remember->selected()) << "Tab reached the check box and Space ticked it";
    // The focus runs from e-mail to password to check box, so one Tab with Shift leads from the
    // check box back to the password field.
    display::InputModifiers shift;
    shift.shift = true;
    w->key(Keyboard::TAB, shift);
    w->key(Keyboard::ENTER);
    w->frame();
    ASSERT_EQ(f->submitted, 1) << "Enter in the password field submits";
    EXPECT_EQ(f->email->text(), "jane@example.org");
    EXPECT_EQ(f->password->text(), "s3cret");
    EXPECT_EQ(f->email->errorString(), std::nullopt) << "the valid run cleared the error";
    // The form holds its alert weakly. Locking it keeps the object alive after it closes, so that
    // its stage can still be asked for below.
    auto alert = f->alert.lock();
    ASSERT_TRUE(alert && alert->stage());
    w->key(Keyboard::ENTER);
    w->frame();
    ASSERT_EQ(f->answers, (std::vector<std::string>{"OK"})) << "Enter answers the alert's first button";
    EXPECT_FALSE(alert->stage());
    f->dispose();
}

TEST_F(SampleFormTest, RendersSharplyAtOneAndTwoDevicePixelsPerUnit) {
    // The real text engine: this picture is for a person to look at.
    setTextLayoutEngineForTests(nullptr);
    for (double scale : {1.0, 2.0}) {
        auto w = window(scale);
        auto f = open(w);
        w->type("jane@example.org");
        w->key(Keyboard::TAB);
        w->type("s3cret");
        f->remember->setSelected(true);
        f->separate->setSelected(true);
        f->notify->setSelected(true);
        w->frame();
        const std::string plain = (std::filesystem::path(KORVEL_BINARY_DIR) / "ui-sample-form").string();
        // The form alone goes to "@1x.png" or "@2x-form.png"; the picture with the alert goes to
        // "@1x-alert.png" or "@2x.png".
        ASSERT_TRUE(w->renderToPng(plain + (scale == 1 ? "@1x.png" : "@2x-form.png")));
        f->submit();
        w->frame();
        const std::string path = plain + (scale == 1 ? "@1x-alert.png" : "@2x.png");
        ASSERT_TRUE(w->renderToPng(path));
        auto* surface = w->stage()->surface();
        // At scale 2 the surface has to be 1280 by 1120 although the window was still asked for as
        // 640 by 560.
        EXPECT_EQ(cairo_image_surface_get_width(surface), int(640 * scale)) << "drawn at the device's pixels";
        EXPECT_EQ(cairo_image_surface_get_height(surface), int(560 * scale));
        std::cout << "sample form at scale " << scale << ": " << path << "\n";
        f->dispose();
    }
}

TEST_F(SampleFormTest, AThousandBuildAndDisposeCyclesLeaveNothingBehind) {
    auto w = window();
    // Counted after the window exists, so controls that belong to the window itself do not look
    // like leaks.
    const auto baseline = UIControl::liveCount();
    for (int i = 0; i < 1000; ++i) {
        auto f = korvel::testing::buildSampleForm();
        w->stage()->addChild(f->app);
        w->frame();
        FocusManager::forStage(*w->stage())->setFocus(f->password);
        w->type("x");
        f->email->setText("jane@example.org");
        f->submit();
        w->frame();
        // Odd cycles answer the alert before the form is disposed of; even cycles dispose of it
        // with the alert still open, so both ways out must release the pop-up.
        if (i % 2) w->key(Keyboard::ENTER);
        f->dispose();
        w->frame();
    }
    EXPECT_EQ(UIControl::liveCount(), baseline) << "every control of every cycle is gone";
    EXPECT_EQ(PopUpManager::popUpCount(), 0);
}
