#pragma once

// A real window on a virtual X display, for the tests that drive one from outside: an Xvfb the
// test starts itself, xdotool to click and type into the window, imagemagick's import for
// screenshots saved beside the build's other test output. Each program that is missing makes the
// test skip with the package to install.
#include <filesystem>
#include <iostream>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/window/SdlWindow.hpp"
#include "support/VirtualTime.hpp"
#include "support/window/ExternalPrograms.hpp"

namespace korvel::testing {

class XvfbTest : public VirtualTimeTest {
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
    bool pumpUntil(platform::window::SdlWindow& window, F&& done) {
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

}  // namespace korvel::testing
