#include <cstdio>
#include <exception>

#include "app/ApplicationMain.hpp"
#include "app/KorvelContext.hpp"
#include "platform/runtime/MainThread.hpp"
#include "platform/sys/CoreDumps.hpp"
#include "views/ProductViews.hpp"

int main(int argc, char** argv) {
    // Before anything holds a password: no core dump may carry one.
    if (const auto failed = platform::sys::disableCoreDumps())
        std::fprintf(stderr, "Core dumps could not be switched off (%s)\n", failed->c_str());
    platform::runtime::setMainThread();
    try {
        // Everything process-wide for the run; it ends, top-down, before the static objects do.
        app::KorvelContext context;
        views::installProductViews();
        return app::ApplicationMain::main(argc, argv);
    } catch (const std::exception& e) {
        std::printf("Error : %s\n", e.what());
        return -1;
    }
}
