/*
 * Keeps the provider in a function-local static, built on first use, and tests it before calling,
 * since an empty std::function would throw.
 */
#include "platform/sys/MainScreen.hpp"

#include <utility>

namespace platform::sys {

namespace {
MainScreen::Provider& provider() {
    static MainScreen::Provider installed;
    return installed;
}
}  // namespace

std::optional<ScreenSize> MainScreen::size() {
    const auto& p = provider();
    if (!p) return std::nullopt;
    return p();
}

void MainScreen::setProvider(Provider p) { provider() = std::move(p); }

}  // namespace platform::sys
