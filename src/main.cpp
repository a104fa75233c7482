#include <csignal>
#include <cstdio>
#include <exception>

#include "platform/runtime/FrameLoop.hpp"

namespace {
volatile std::sig_atomic_t gStopSignal = 0;
void onSignal(int signal) { gStopSignal = signal; }
}  // namespace

int main() {
    try {
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        std::signal(SIGHUP, onSignal);
        auto& loop = platform::runtime::FrameLoop::instance();
        loop.addEventListener(platform::runtime::Event::ENTER_FRAME, [&loop](platform::runtime::Event&) {
            if (gStopSignal) loop.stop(0);
        });
        std::printf("Korvel started (headless frame loop at %g fps); end it with Ctrl-C.\n", loop.frameRate());
        std::fflush(stdout);
        return loop.run();
    } catch (const std::exception& e) {
        std::printf("Error : %s\n", e.what());
        return -1;
    }
}
