#pragma once

#include <functional>
#include <optional>

namespace platform::sys {

// The size of a screen in pixels.
struct ScreenSize {
    int width = 0;
    int height = 0;
    bool operator==(const ScreenSize&) const = default;
};

// The main screen as the window layer sees it. The window installs a provider when it opens and
// removes it when it closes; without one (headless runs, tests) no screen is known. Every read
// asks the provider afresh, so another display or a rotated one shows at the next read. Main
// thread only.
class MainScreen {
public:
    using Provider = std::function<std::optional<ScreenSize>()>;

    MainScreen() = delete;

    // Absent when no provider is installed or it knows no screen.
    static std::optional<ScreenSize> size();
    // Installs the provider every later read goes to; an empty one removes it.
    static void setProvider(Provider provider);
};

}  // namespace platform::sys
