#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/runtime/FrameLoop.hpp"
#include "platform/runtime/Lifetime.hpp"
#include "platform/runtime/Timer.hpp"
#include "shared/qorxScripts/valueObjects/ConnectionVO.hpp"

namespace views::components {

// What the firewall list decides, apart from the controls that show it: the counter texts, the
// state filter and the connected count it follows, which buttons a selection enables, the
// firewalls an address change will reconnect, and the delays the screen arms. It knows no control
// and no stage, so that every rule here runs in a test on the virtual clock alone; the screen
// reads the loaded list and acts on the engine through the hooks. Main thread only.
class FirewallListsPresenter {
public:
    using ConnectionVO = shared::qorxScripts::valueObjects::ConnectionVO;
    using ConnectionVOPtr = shared::qorxScripts::valueObjects::ConnectionVOPtr;
    using Records = std::vector<ConnectionVOPtr>;

    static constexpr double START_DELAY_MS = 500;
    static constexpr double VIEW_MODE_DELAY_MS = 500;
    static constexpr double FILTER_REFRESH_MS = 600;
    static constexpr double IP_RESTART_DELAY_MS = 2000;
    static constexpr double RETURN_DELAY_MS = 1000;

    struct Hooks {
        // The records of the loaded list, held while they are read; null while no list is loaded.
        std::function<std::shared_ptr<const Records>()> listedRecords;
        // Asks the engine to connect one firewall an address-change restart held back.
        std::function<void(const ConnectionVOPtr&)> reconnect;
        // Applies the state filter to the shown rows again.
        std::function<void()> refreshFilter;
    };

    explicit FirewallListsPresenter(Hooks hooks);
    ~FirewallListsPresenter();
    FirewallListsPresenter(const FirewallListsPresenter&) = delete;
    FirewallListsPresenter& operator=(const FirewallListsPresenter&) = delete;

    // ---- state the screen shows under its own names
    bool isAutoConnect = true;
    std::optional<std::string> currentIP;
    std::optional<std::string> selectedStateFilterType;
    std::int32_t lastConnectedCount = 0;

    // ---- buttons
    struct ButtonStates {
        bool connect = false;
        bool disconnect = false;
        bool connectAll = false;
        bool disconnectAll = false;
        bool operator==(const ButtonStates&) const = default;
    };
    // The all-firewalls buttons need a row; the single ones a chosen firewall as well.
    static ButtonStates buttonStates(bool listHasRows, bool anySelected);

    // ---- counters
    static std::string connectedText(std::int32_t connected, std::int32_t total);
    static std::string countText(std::size_t count, bool bullet);
    struct PingCounts {
        bool disabled = false;
        std::size_t reachable = 0;
        std::size_t packetLoss = 0;
        std::size_t unreachable = 0;
    };
    struct PingTexts {
        // Shown alone in place of the three counts.
        std::optional<std::string> disabled{};
        std::string reachable{}, packetLoss{}, unreachable{};
        bool operator==(const PingTexts&) const = default;
    };
    static PingTexts pingTexts(const PingCounts& counts);
    // A new connected count. While a state filter is chosen the rows change state under it, so it
    // is applied again at once and once more when the count has been quiet for FILTER_REFRESH_MS;
    // "Connecting" rows leave the filter without the count moving.
    void followConnectedCount(std::int32_t connected);
    bool isFilterRefreshArmed() const { return refreshTimer_ != nullptr; }
    void resetRefreshTimer();

    // ---- state filter
    // "All" shows every state.
    void chooseStateFilter(const std::string& chosen);
    bool isDisconnectedFilter() const;

    // ---- grid columns
    static std::string stateText(const ConnectionVO& record);
    // Orders of the sortable columns: numbers as numbers, addresses octet by octet (an address
    // that is no dotted quad after every one that is, then as text).
    static int compareNumbers(std::int64_t a, std::int64_t b);
    static int compareAddresses(const std::optional<std::string>& a, const std::optional<std::string>& b);

    // ---- the restart after an address change
    // The change text when a received address differs from the known one and changes restart the
    // connections; nothing for the first address or an unchanged one.
    std::optional<std::string> addressChange(const std::string& address, bool reconnectIfChanges) const;
    // Holds the connected and connecting firewalls, before they are disconnected. A second change
    // while a restart waits keeps the first one's set: by now they are all disconnected.
    void holdRestartSet();
    // Reconnects the held firewalls still listed after IP_RESTART_DELAY_MS.
    void armRestart();
    bool isRestartPending() const { return restartTimeout_ != 0; }
    const Records& restartSet() const { return restartSet_; }
    // The user acted on this firewall (or on all of them) meanwhile: the restart leaves it alone.
    void leaveRestartSet(const ConnectionVOPtr& record);
    void dropRestartSet() { restartSet_.clear(); }

    // ---- reload
    // Refused (false) while one runs: the retriever keeps one pair of handlers.
    bool beginReload();
    // Whether one was running.
    bool endReload();
    bool isReloading() const { return reloading_; }

    // ---- view modes
    // A new switch; a delayed step of an older one sees it is no longer current.
    std::uint64_t switchViewMode() { return ++viewModeGeneration_; }
    std::uint64_t viewModeGeneration() const { return viewModeGeneration_; }

    // ---- delays
    // A step after delayMs, skipped once disposed and, when it needs a list, while none is loaded.
    void later(double delayMs, std::function<void()> step, bool needsList = true);
    std::size_t pendingDelays() const { return delays_.size(); }
    // Cancels every delay and the waiting restart with its set.
    void cancelDelays();
    void dispose();
    bool isDisposed() const { return disposed_; }
    bool hasList() const;

private:
    void restartConnections();

    Hooks hooks_;
    bool disposed_ = false;
    bool reloading_ = false;
    std::uint64_t viewModeGeneration_ = 0;
    std::unordered_set<platform::runtime::TimeoutId> delays_;
    platform::runtime::TimeoutId restartTimeout_ = 0;
    Records restartSet_;
    std::shared_ptr<platform::runtime::Timer> refreshTimer_;
    platform::runtime::ListenerToken refreshTimerToken_;
    platform::runtime::LifeGuard life_;
};

}  // namespace views::components
