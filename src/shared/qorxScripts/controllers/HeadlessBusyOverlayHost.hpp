#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Lifetime.hpp"
#include "shared/qorxScripts/interfaces/IBusyOverlay.hpp"

namespace shared::qorxScripts::controllers {

// The busy overlay without a screen: it records what was shown and removed, and its buttons can
// be pressed from code. What the buttons do is the overlay's: the normal form's Cancel raises the
// request-cancel event, the connection-check form calls its handlers once.
class HeadlessBusyOverlayHost : public interfaces::IBusyOverlayHost {
public:
    class Overlay : public interfaces::IBusyOverlay {
    public:
        explicit Overlay(interfaces::BusyOverlayOptions options) : options_(std::move(options)) {}
        void dispose() override;
        bool disposed() const { return disposed_; }
        const interfaces::BusyOverlayOptions& options() const { return options_; }
        // The Cancel button; false when the overlay shows none or is gone.
        bool pressCancel();
        // The Skip button of the connection-check form; false when there is none.
        bool pressSkip();

    private:
        friend class HeadlessBusyOverlayHost;
        interfaces::BusyOverlayOptions options_;
        bool disposed_ = false;
        std::vector<std::string>* journal_ = nullptr;
        std::weak_ptr<void> hostLife_;
    };

    std::shared_ptr<interfaces::IBusyOverlay> show(const interfaces::BusyOverlayOptions& options) override;

    // "show 30s cancelable", "show 'message'", "remove", in order.
    const std::vector<std::string>& journal() const { return journal_; }
    // The overlay on screen, or null.
    std::shared_ptr<Overlay> current() const;

private:
    std::vector<std::string> journal_;
    std::weak_ptr<Overlay> last_;
    platform::runtime::LifeGuard life_;
};

}  // namespace shared::qorxScripts::controllers
