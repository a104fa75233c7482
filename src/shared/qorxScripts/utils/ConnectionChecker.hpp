#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/Socket.hpp"
#include "platform/runtime/Lifetime.hpp"

namespace shared::qorxScripts::utils {

// Does a TCP connection to an address and port open within a time-out? While it waits it shows
// the connection-check overlay ("Checking Connection To " + address + ":" + port, with Skip and
// Cancel) and reports the outcome once to the result function; a connection that opens is closed
// at once. One probe at a time: a new check supersedes the running one without a report.
class ConnectionChecker {
public:
    // success, "address:port", a third value, isCancelled.
    using ResultFunction = std::function<void(bool success, const std::string& ipPort, std::optional<bool> third,
                                              std::optional<bool> isCancelled)>;
    // The busy overlay the checker shows, reached through two functions so that the checker needs
    // nothing of the screens: show the connection-check form, and remove whatever overlay is up.
    struct Overlay {
        std::function<void(const std::string& message, std::function<void()> skip, std::function<void()> cancel)> show;
        std::function<void()> remove;
    };

    explicit ConnectionChecker(Overlay overlay = {});
    ~ConnectionChecker();
    ConnectionChecker(const ConnectionChecker&) = delete;
    ConnectionChecker& operator=(const ConnectionChecker&) = delete;

    // A time-out of 0 means timeoutCheck (10000 ms). A silent probe shows no overlay and reports to
    // the result function, address and port of the last probe that was not silent. A null result
    // function only ends the probe that runs.
    void checkConnection(const std::string& ip, int port, ResultFunction listenerFunction, int timeoutMs = 0,
                         bool silent = false);
    // The overlay's Skip: counts as a closed port.
    void skipTesting();
    // The overlay's Cancel: (false, "", false, true), and nothing more afterwards.
    void cancelTesting();
    void skipOrCancelTestingProcess();
    void returnReponse(bool success);

    std::shared_ptr<platform::net::Socket> socket;
    ResultFunction listenerFunction;
    std::string usedIP;
    int usedPort = 0;
    int timeoutCheck = 10000;

private:
    void configureListeners(bool add, const std::shared_ptr<platform::net::Socket>& probe);
    void finish(bool success);
    void removeOverlay();

    Overlay overlay_;
    platform::runtime::ListenerToken connectToken_, ioErrorToken_, securityErrorToken_;
    platform::runtime::LifeGuard life_;
};

}  // namespace shared::qorxScripts::utils
