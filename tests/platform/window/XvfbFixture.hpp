#pragma once

// A real window on a virtual X display, for the tests that drive one from outside: an Xvfb the
// test starts itself, xdotool to click and type into the window, imagemagick's import for
// screenshots saved beside the build's other test output. Each program that is missing makes the
// test skip with the package to install.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/window/SdlWindow.hpp"
#include "support/VirtualTime.hpp"

extern char** environ;

namespace korvel::testing {

inline std::string findProgram(const std::string& name) {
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

inline pid_t spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0].c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

inline int runToEnd(const std::vector<std::string>& args) {
    pid_t pid = spawn(args);
    if (pid < 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An Xvfb on a display number it picks itself; gone with the object.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const std::string& xvfb, const std::string& screen = "800x600x24") {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = spawn({xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp"});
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
