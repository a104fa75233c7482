#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace shared::qorxScripts::interfaces {

// How the application's one modal busy overlay is shown: the normal form (a progress over
// timeout seconds, with "Cancel" when cancelable, which raises the request-cancel event) or the
// connection-check form (a message with "Skip" and "Cancel" calling the two handlers, each
// dropped after its call).
struct BusyOverlayOptions {
    int timeout = 0;
    bool isCancelable = false;
    std::optional<std::string> ipTestingMessage;
    std::function<void()> skipHandler;
    std::function<void()> cancelHandler;
};

// One overlay on screen; dispose() stops its timer, drops its handlers and takes it off screen.
class IBusyOverlay {
public:
    virtual ~IBusyOverlay() = default;
    virtual void dispose() = 0;
};

// Puts overlays on screen. The shared views install theirs; until then a headless host records.
class IBusyOverlayHost {
public:
    virtual ~IBusyOverlayHost() = default;
    virtual std::shared_ptr<IBusyOverlay> show(const BusyOverlayOptions& options) = 0;
};

}  // namespace shared::qorxScripts::interfaces
