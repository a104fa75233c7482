#include <cstdio>
#include <exception>

#include "app/ApplicationMain.hpp"
#include "platform/runtime/MainThread.hpp"
#include "views/ProductViews.hpp"

int main(int argc, char** argv) {
    platform::runtime::setMainThread();
    try {
        views::installProductViews();
        return app::ApplicationMain::main(argc, argv);
    } catch (const std::exception& e) {
        std::printf("Error : %s\n", e.what());
        return -1;
    }
}
