#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/controls/Label.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "shared/qorxScripts/utils/IPChecker.hpp"
#include "shared/views/popups/IPChangeLog.hpp"

namespace shared::views::others {

// "(Detected IP: …)" on the firewall list: owns the public-IP checker, shows each outcome (the
// address in blue, a failure in red), raises the checker's three events again on itself, keeps
// the log of address changes that its owner feeds (newest first) and opens it when clicked.
// An empty or malformed address in an answer counts as a failed check: the last good address
// stays, and the label raises "event-ip-check-failed" instead of passing it on.
class IPLabel : public platform::ui::Label {
public:
    static inline const std::string DEFAULT_TEXT = "(Detected IP: ";
    static inline const std::string INVALID_ADDRESS_MESSAGE = "Invalid address received!";

    IPLabel();

    int defaultIPCheckInterval() const;
    int setDefaultIPCheckInterval(int seconds);
    const std::optional<std::string>& ip() const { return _ip; }
    // Puts "<local date and time>: <text>\n" in front of the log.
    void updateChangeLog(const std::string& text);
    // Stops and drops the checker; an open change log stays open.
    void dispose() override;

    // Today's local date and time as the log writes it; tests fix it.
    static std::function<std::string()>& localTimestamp();

    std::shared_ptr<qorxScripts::utils::IPChecker> ipChecker;
    popups::IPChangeLogPtr ipChangeLog;
    std::string ipChangeLogInfo;

    void onClick(platform::runtime::Event&);
    void onChangeLogClosed(platform::runtime::Event&);
    void onIPCheckRequested(platform::runtime::Event&);
    void onIPCheckReceived(shared::qorxScripts::events::GeneralEvent&);
    void onIPCheckReturnedWithError(shared::qorxScripts::events::GeneralEvent&);

    std::string className() const override { return "IPLabel"; }

private:
    void listenToChecker(bool on);
    int _defaultIPCheckInterval = -1;
    std::optional<std::string> _ip;
};

}  // namespace shared::views::others
