#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::sys {

// A user-facing alert asked for by code that knows nothing of windows.
struct AlertRequest {
    std::string title;
    std::string text;
    std::vector<std::string> buttons;  // empty: one "OK" button
    // Called once with the index of the button chosen (-1 when dismissed without a choice).
    std::function<void(int)> onAnswer;
};

// The one place through which non-UI code shows an alert. Until the UI kit installs the real
// pop-up, the headless service records every request and writes it to standard error.
class AlertService {
public:
    virtual ~AlertService() = default;
    virtual void show(AlertRequest request) = 0;

    static std::shared_ptr<AlertService> current();
    // Installs the service that every later show() goes to; null restores the headless one.
    static void install(std::shared_ptr<AlertService> service);
};

}  // namespace platform::sys
