#include <cstdio>
#include <exception>

#include "platform/runtime/FrameLoop.hpp"
#include "platform/sys/NativeApplication.hpp"

int main(int argc, char** argv) {
    try {
        auto& loop = platform::runtime::FrameLoop::instance();
        auto app = platform::sys::NativeApplication::getInstance();
        // SIGTERM and SIGHUP end the run cleanly; SIGINT asks to exit, which nothing refuses yet.
        app->installSignalHandlers();
        app->start(argc, argv);
        std::printf("Korvel started (headless frame loop at %g fps); end it with Ctrl-C.\n", loop.frameRate());
        std::fflush(stdout);
        return loop.run();
    } catch (const std::exception& e) {
        std::printf("Error : %s\n", e.what());
        return -1;
    }
}
