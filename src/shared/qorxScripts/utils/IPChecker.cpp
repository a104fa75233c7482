/*
 * Asks a configured service for the caller's public address and announces the outcome as events,
 * one request at a time. check() drops the request in progress, starts an idle timer and loads the
 * URL; the loader's events then lead to a received address or to performErrorHandlers(). Both ends
 * release the loader through handleServiceListeners(false) and normally arm a timer for the next
 * check, so checking continues by itself. A timeout rechecks at once, and dispose() or disable()
 * breaks the cycle until check() or restart() is called.
 */
#include "shared/qorxScripts/utils/IPChecker.hpp"

#include <arpa/inet.h>

#include <chrono>
#include <random>

#include <fmt/format.h>

#include "core/logging/Logger.hpp"
#include "platform/net/NetEvents.hpp"
#include "platform/runtime/Lifetime.hpp"
#include "platform/runtime/Xml.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "shared/qorxScripts/ui/errorConsole/ErrorConsole.hpp"
#include "shared/qorxScripts/utils/HalvoricAccess.hpp"
#include "shared/qorxScripts/valueObjects/URLDescriptorVO.hpp"

namespace shared::qorxScripts::utils {

using core::logging::Logger;
using platform::net::URLLoader;
using platform::runtime::Value;
using ui::errorConsole::ErrorConsole;

namespace {

constexpr const char* kInvalidAnswer = "Invalid answer!";

std::string trimmed(const std::string& text) {
    const char* blanks = " \t\n\v\f\r";
    const auto first = text.find_first_not_of(blanks);
    // Text made only of blanks ends here, so the last search below is sure to find a character.
    // For "\n ab " the first index is 2 and the last is 3, giving a length of 2.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool isAddress(const std::string& text) {
    // Sixteen bytes hold an IPv6 address, the larger of the two forms. inet_pton accepts numeric
    // addresses only, so a host name fails both tests.
    unsigned char buffer[16];
    return inet_pton(AF_INET, text.c_str(), buffer) == 1 || inet_pton(AF_INET6, text.c_str(), buffer) == 1;
}

double randomUnit() {
    // Seeded once, on first use, and shared by the checkers in the process.
    static std::mt19937_64 generator{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

}  // namespace

IPChecker::IPChecker() = default;

IPChecker::~IPChecker() { dispose(); }

// Time and a random number make each URL different, so a cache has no stored answer for it.
// Fifteen significant digits print a 13-digit millisecond count without an exponent. The
// configured address must not carry a query of its own, since "?_=" is appended directly.
std::string IPChecker::buildRequestUrl() const {
    const double nowMs =
        std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
    return valueObjects::URLDescriptorVO::IP_CHECK().value_or("") + "?_=" + fmt::format("{:.15g}", nowMs) +
           "&r=" + fmt::format("{:.15g}", randomUnit());
}

void IPChecker::announce(const std::string& type, const Value& data) {
    dispatchEvent(std::make_shared<events::GeneralEvent>(type, data));
}

void IPChecker::check() {
    dismissCheck();
    if (!valueObjects::URLDescriptorVO::IP_CHECK()) {
        // The request is announced even though none is sent, so listeners see the same
        // requested-then-failed pair as for a network failure. The error path also arms the timer,
        // so an address configured later is picked up.
        announce(EVENT_IP_CHECK_REQUESTED, Value());
        performErrorHandlers("IP check attempt failed: no public-IP address is configured", "Network error!");
        return;
    }
    platform::net::URLRequest request(buildRequestUrl());
    runIdleTimeoutTimer();
    request.method = "GET";
    request.maxBodyBytes = MAX_ANSWER_BYTES;
    request.requestHeaders = {{"Cache-Control", "no-cache, no-store, must-revalidate"},
                              {"Pragma", "no-cache"},
                              {"If-Modified-Since", "Thu, 01 Jan 1970 00:00:00 GMT"}};
    announce(EVENT_IP_CHECK_REQUESTED, Value());
    httpService = std::make_shared<URLLoader>();
    // The listeners must be in place before load() so that no outcome is missed.
    handleServiceListeners(true);
    httpService->load(request);
}

void IPChecker::dismissCheck() {
    if (!httpService) return;
    // The loader is closed while the pointer is still held, because the next call resets it.
    httpService->close();
    handleServiceListeners(false);
}

// Removal is the common end of a check: it also drops the loader and stops the idle timer. A
// repeated removal returns early, so the error path can call it after dismissCheck().
void IPChecker::handleServiceListeners(bool add) {
    if (add) {
        httpService->addEventListener(URLLoader::COMPLETE, this, &IPChecker::onReportPostSuccess);
        httpService->addEventListener(URLLoader::IO_ERROR, this, &IPChecker::onReportPostError);
        httpService->addEventListener(URLLoader::SECURITY_ERROR, this, &IPChecker::onSecurityError);
        return;
    }
    if (!httpService) return;
    httpService->removeEventListener(URLLoader::COMPLETE, this, &IPChecker::onReportPostSuccess);
    httpService->removeEventListener(URLLoader::IO_ERROR, this, &IPChecker::onReportPostError);
    httpService->removeEventListener(URLLoader::SECURITY_ERROR, this, &IPChecker::onSecurityError);
    httpService.reset();
    clearIdleTimeoutTimer();
}

void IPChecker::runIdleTimeoutTimer() {
    // The old timer is cancelled first, so at most one idle timeout is pending.
    clearIdleTimeoutTimer();
    idleTimeoutTimer = platform::runtime::callLater(*this, IDLE_TIMEOUT_MS, [this] { idleTimeoutTimerHandler(); });
}

void IPChecker::clearIdleTimeoutTimer() {
    platform::runtime::clearTimeout(idleTimeoutTimer);
    idleTimeoutTimer = 0;
}

void IPChecker::idleTimeoutTimerHandler() {
    clearIdleTimeoutTimer();
    dismissCheck();
    // Re-arming is turned off because check() follows immediately. While the server stays silent,
    // a new request therefore starts after each idle timeout, not after the longer automatic
    // interval.
    performErrorHandlers("IP check attempt failed on timeout", "Timeout - Rechecking", false);
    check();
}

void IPChecker::initiateAutoCheckTimer() {
    clearAutoCheckTimer();
    // An interval of 0 turns automatic checks off. Other values are seconds: 60 becomes 60000 ms.
    // The timer fires once and is armed again when a check ends.
    if (defaultIPCheckInterval == 0) return;
    autoCheckTimer =
        platform::runtime::callLater(*this, defaultIPCheckInterval * 1000.0, [this] { autoCheckTimerHandle(); });
}

void IPChecker::clearAutoCheckTimer() {
    platform::runtime::clearTimeout(autoCheckTimer);
    autoCheckTimer = 0;
}

void IPChecker::autoCheckTimerHandle() {
    clearAutoCheckTimer();
    check();
}

// Fills exactly one field of the result: serverError, address or fault.
IPChecker::Answer IPChecker::readAnswer(const std::string& body) {
    // An answer that is no XML, has no root or no usable address is a failed check: announcing an
    // empty or made-up address would pass for a change of the workstation's address.
    HalvoricAccess answer;
    try {
        answer = HalvoricAccess::parse(body);
    } catch (const platform::runtime::XmlParseError&) {
        return {.fault = "an answer that is not XML"};
    }
    if (!answer.hasNode("root")) return {.fault = "an answer without root"};
    auto root = answer.node("root");
    if (root.hasNode("ErrorMessage")) {
        std::string error = root.node("ErrorMessage").innerData();
        // An ErrorMessage element that is present but empty is not an error, and reading goes on
        // to the address.
        if (!error.empty()) return {.serverError = std::move(error)};
    }
    // A missing caller_address gives empty text through the tolerant accessor, and isAddress()
    // then rejects it.
    std::string address = trimmed(root.node("caller_address").innerData());
    if (!isAddress(address)) return {.fault = "an answer without a valid caller address"};
    return {.address = std::move(address)};
}

void IPChecker::onReportPostSuccess(platform::runtime::Event&) {
    // The body is read and turned into separate strings before the loader is released further
    // down.
    const auto answer = readAnswer(httpService ? httpService->data() : std::string());
    if (answer.serverError) {
        // Listeners get the server's own text here, while other failures announce a short fixed
        // label. This path also skips the error console and the error log.
        announce(EVENT_IP_CHECK_FAILED, Value(*answer.serverError));
        handleServiceListeners(false);
        initiateAutoCheckTimer();
        return;
    }
    if (!answer.address) {
        performErrorHandlers("IP check attempt failed on " + answer.fault, kInvalidAnswer);
        return;
    }
    Logger::info("Detected using IP: " + *answer.address);
    announce(EVENT_IP_CHECK_IP_RECEIVED, Value(*answer.address));
    handleServiceListeners(false);
    initiateAutoCheckTimer();
}

void IPChecker::onReportPostError(platform::net::ErrorEvent& event) {
    performErrorHandlers("IP check attempt failed on I/O error: " + event.text(), "Network error!");
}

void IPChecker::onSecurityError(platform::net::ErrorEvent& event) {
    performErrorHandlers("IP check attempt failed on security error: " + event.text(), "Security error!");
}

// The long message goes to the console and the log, the short data to the listeners. Callers pass
// rearm as false when a new check follows at once or when checking is to stop.
void IPChecker::performErrorHandlers(const std::string& message, const std::string& data, bool rearm) {
    ErrorConsole::error(message);
    Logger::error("> ERROR: " + message);
    announce(EVENT_IP_CHECK_FAILED, Value(data));
    handleServiceListeners(false);
    if (rearm) initiateAutoCheckTimer();
}

void IPChecker::disable() {
    dispose();
    // dispose() has already stopped the request and the timer, so this only logs and announces the
    // state, and no new timer is armed.
    performErrorHandlers("IP check is now disabled.", "Disabled!", false);
}

// The object stays usable afterwards, which restart() depends on.
void IPChecker::dispose() {
    dismissCheck();
    clearAutoCheckTimer();
}

void IPChecker::restart() {
    dispose();
    check();
}

}  // namespace shared::qorxScripts::utils
