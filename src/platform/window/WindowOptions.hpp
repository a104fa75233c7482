#pragma once

#include <cstdint>
#include <string>

namespace platform::window {

// How the main window starts: the program's window is 1128 by 768, resizable, high-DPI aware,
// white, at 30 frames per second; its title comes from the application's metadata.
struct WindowOptions {
    std::string title;
    int width = 1128;
    int height = 768;
    bool resizable = true;
    bool allowHighDpi = true;
    double frameRate = 30;
    std::uint32_t background = 0xFFFFFF;
    // 0 for none.
    int minWidth = 0;
    int minHeight = 0;
    // Closing the window (a close request nobody prevented) stops the frame loop with code 0.
    bool stopLoopOnClose = true;
};

}  // namespace platform::window
