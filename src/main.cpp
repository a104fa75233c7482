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
        // Everything process-wide for the run. It is never ended: at exit the run's objects still
        // hold one another (a request in flight, its token and the service that sent it), and the
        // system takes back what they hold; the static objects that run at exit still find it.
        [[maybe_unused]] static app::KorvelContext& context = *new app::KorvelContext();
        views::installProductViews();
        return app::ApplicationMain::main(argc, argv);
    } catch (const std::exception& e) {
        std::printf("Error : %s\n", e.what());
        return -1;
    }
}
