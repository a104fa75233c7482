#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/ui/controls/LayoutGroup.hpp"

namespace shared::qorxScripts::ui::utils {

// The translucent grey sheet laid over a container while the application waits. It shows
// nothing of its own and ends nothing by itself: the time-out and whether the wait can be
// cancelled only record what its creator asked for.
class BusyState : public platform::ui::LayoutGroup {
public:
    using Seconds = std::chrono::duration<double>;

    BusyState() = default;

    bool isCancelable() const { return _isCancelable; }
    bool setIsCancelable(bool v);
    Seconds timeout() const { return _timeout; }
    // A NaN always counts as a change.
    Seconds setTimeout(Seconds v);
    const std::optional<std::string>& ipTestingMessage() const { return _ipTestingMessage; }
    const std::optional<std::string>& setIpTestingMessage(std::optional<std::string> v);

    std::string className() const override { return "BusyState"; }

protected:
    void initialize() override;

private:
    bool _isCancelable = false;
    Seconds _timeout{30};
    std::optional<std::string> _ipTestingMessage;
};

}  // namespace shared::qorxScripts::ui::utils
