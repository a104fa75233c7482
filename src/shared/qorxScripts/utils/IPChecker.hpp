#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/NetEvents.hpp"
#include "platform/net/URLLoader.hpp"
#include "platform/runtime/EventDispatcher.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"

namespace shared::qorxScripts::utils {

// Learns the workstation's public address as the service's web server sees it: one GET to the
// IP-echo path per check, the answer announced as a GeneralEvent from the checker, an automatic
// re-check defaultIPCheckInterval seconds after each answer or failure (none when 0), and a request
// unanswered after 30 seconds abandoned and sent again at once. Every check raises "requested" and
// then exactly one of "received" (with the address) or "failed" (with a short text), unless it is
// abandoned first. Timers run on the frame loop's clock. Main thread only.
class IPChecker : public platform::runtime::EventDispatcher {
public:
    static inline const platform::runtime::EventType<events::GeneralEvent> EVENT_IP_CHECK_REQUESTED{
        "event-ip-check-requested"};
    static inline const platform::runtime::EventType<events::GeneralEvent> EVENT_IP_CHECK_IP_RECEIVED{
        "event-ip-check-ip-received"};
    static inline const platform::runtime::EventType<events::GeneralEvent> EVENT_IP_CHECK_FAILED{
        "event-ip-check-failed"};
    static constexpr double IDLE_TIMEOUT_MS = 30000;
    // The answer is one address in a few lines of XML; anything much longer is no answer.
    static constexpr std::uint64_t MAX_ANSWER_BYTES = 64 * 1024;

    IPChecker();
    ~IPChecker() override;

    // Abandons a running check and starts a new one.
    void check();
    // Closes and forgets the running request, if any, without an event.
    void dismissCheck();
    // Stops everything and announces "Disabled!" as a failure.
    void disable();
    // Stops everything silently.
    void dispose();
    void restart();

    void handleServiceListeners(bool add);
    void runIdleTimeoutTimer();
    void clearIdleTimeoutTimer();
    void idleTimeoutTimerHandler();
    void initiateAutoCheckTimer();
    void clearAutoCheckTimer();
    void autoCheckTimerHandle();
    void onReportPostSuccess(platform::runtime::Event& event);
    void onReportPostError(platform::net::ErrorEvent& event);
    void onSecurityError(platform::net::ErrorEvent& event);
    // The common failure path: error console, ERROR log line, the failed event, detach, re-arm.
    void performErrorHandlers(const std::string& message, const std::string& data, bool rearm = true);

    // The URL of one check: the echo path, "?_=" and the time in ms, "&r=" and a random number.
    std::string buildRequestUrl() const;

    // An answer of the echo path as read: the caller's address (IPv4 or IPv6, blanks around it
    // dropped), or the server's own error message, or neither, and then `fault` says why.
    struct Answer {
        std::optional<std::string> address = std::nullopt;
        std::optional<std::string> serverError = std::nullopt;
        std::string fault = {};
    };
    static Answer readAnswer(const std::string& body);

    // Seconds; written directly by the owner.
    int defaultIPCheckInterval = 0;
    std::shared_ptr<platform::net::URLLoader> httpService;
    platform::runtime::TimeoutId autoCheckTimer = 0;
    platform::runtime::TimeoutId idleTimeoutTimer = 0;

    std::string className() const override { return "IPChecker"; }

private:
    void announce(const std::string& type, const platform::runtime::Value& data);
};

}  // namespace shared::qorxScripts::utils
