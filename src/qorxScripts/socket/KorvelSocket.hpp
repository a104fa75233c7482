#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/net/SecureSocket.hpp"
#include "platform/runtime/ByteArray.hpp"
#include "platform/runtime/Secret.hpp"
#include "platform/runtime/Timer.hpp"
#include "qorxScripts/socket/HandshakePacer.hpp"
#include "qorxScripts/socket/ReplyReader.hpp"
#include "qorxScripts/valueObjects/NetworkSettingsVO.hpp"

namespace core::logging {
class LoggerImpl;
}

namespace qorxScripts::socket {

// A user name or password that does not fit its 128-byte field of the request: the record is
// refused rather than cut into a different password. The text names the field and the host.
class FieldTooLongError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The connection to one firewall: a TLS socket that speaks the firewall's authentication
// exchange. auth() connects, sends the authentication request (command 400) and, unless the
// firewall refuses, the verify request (401); once authorised it sends a keep-alive (302) at its
// keep-alive interval. After a network error it reconnects when its reconnect interval has
// passed; a refusal or a stop by the user ends it for good. Every step is announced by an event
// of the socket's own (types are the constants' names, plain events without data).
//
// No answer is awaited for ever: a request (400, 401 or a keep-alive) that is not answered within
// ANSWER_TIMEOUT_MS is a network error. The transport is polled on every frameSkip-th frame only,
// and connects and handshakes are paced over frames by the HandshakePacer.
//
// Create it with std::make_shared: listeners and timers reach it through its life token, and it
// keeps itself alive while it runs its own events. Main thread only.
class KorvelSocket : public platform::net::SecureSocket {
public:
    static constexpr std::size_t FIELD_SIZE = 128;
    static constexpr std::int16_t COMMAND_AUTHENTICATION = 400;
    static constexpr std::int16_t COMMAND_VERIFY = 401;
    static constexpr std::int16_t COMMAND_KEEP_ALIVE = 302;
    static constexpr std::int32_t REQUEST_BODY_LENGTH = 396;
    static constexpr std::uint32_t MAGIC = 0x524D4331;  // "RMC1"
    static constexpr double ANSWER_TIMEOUT_MS = 10000;
    static constexpr std::int32_t DEFAULT_KEEP_ALIVE_INTERVAL_MS = 30000;
    static constexpr std::int32_t DEFAULT_RECONNECT_INTERVAL_MS = 20000;
    static constexpr std::int32_t DEFAULT_FRAME_SKIP = 10;

    static inline const std::string AUTH_CONNECTED = "AUTH_CONNECTED";
    static inline const std::string AUTH_REQUEST1_SEND = "AUTH_REQUEST1_SEND";
    static inline const std::string AUTH_VERIFY_REQUEST_SEND = "AUTH_VERIFY_REQUEST_SEND";
    static inline const std::string AUTH_OK = "AUTH_OK";
    static inline const std::string AUTH_NETWORK_ERROR = "AUTH_NETWORK_ERROR";
    static inline const std::string AUTH_REFUSED = "AUTH_REFUSED";
    static inline const std::string AUTH_USERCLOSED = "AUTH_USERCLOSED";
    static inline const std::string AUTH_STATUS_CHANGE = "AUTH_STATUS_CHANGE";
    static inline const std::string AUTH_KEEPALIVE_OK = "AUTH_KEEPALIVE_OK";
    static inline const std::string AUTH_TRYING_RECONNECT = "AUTH_TRYING_RECONNECT";
    // Never dispatched: the status text while a keep-alive answer is awaited.
    static inline const std::string AUTH_KEEPALIVE_SEND = "AUTH_KEEPALIVE_SEND";
    static inline const std::string BAD_STATE = "BAD state!";

    // The connection states; the logs show them by their numbers.
    enum class State : int {
        Idle = 0,
        Connected = 1,
        AuthRequestSent = 2,
        VerifyRequestSent = 3,
        Authorised = 4,
        NetworkError = 5,
        Refused = 6,
        UserClosed = 7,
    };
    // Whether a keep-alive awaits its answer.
    enum class KeepAliveState : int { Idle = 0, Sent = 1 };

    // Prepares the socket; does not connect. An empty localIp counts as none.
    KorvelSocket(std::string host, std::optional<int> port, std::optional<std::string> localIp,
                 std::optional<valueObjects::NetworkSettingsVO> networkSettings);
    ~KorvelSocket() override;

    // Starts an attempt with these credentials, kept for reconnects. Throws SecurityError for a
    // port outside 0 to 65535 and FieldTooLongError for a text longer than its field; nothing
    // has changed then.
    void auth(const std::optional<std::string>& user, const platform::runtime::Secret& password);
    // The user's stop: state 7, no reconnect.
    void stopByUserAction();
    // Makes the socket inert until its stop: every listener goes (its own transport handlers
    // too, so nothing it hears moves it on or reaches anyone), a connect waiting for the pacer is
    // cancelled, it no longer counts as an open handshake, and no reconnect starts. Cheap, so a
    // whole list can be let go of in one frame and stopped by stopByUserAction() over later ones.
    void silence();
    // Closes the transport (IOError when it is closed already), stops the keep-alive, state 0.
    void stopByError();
    // The socket's status text for the connection watcher.
    std::string getStatus() const;
    State getState() const { return state_; }
    KeepAliveState getKeepAliveState() const { return keepAliveState_; }
    // Enters a state and announces it (its own event, then AUTH_STATUS_CHANGE; Idle has no
    // event of its own).
    void setState(State state);
    void setKeepAliveState(KeepAliveState state) { keepAliveState_ = state; }

    bool isDebug() const { return isDebug_; }
    void setIsDebug(bool on);
    // One line of the per-socket debug log while it is on.
    void logInfo(const std::string& text);

    // One keep-alive step now, as if the keep-alive timer had fired.
    void forceUpdate();
    void startKeepAlive();
    void stopKeepAlive();
    void stopInternal(bool reconnect);
    // A connect-and-close probe of the firewall's address.
    void testNetwork();

    // The request writers and the reply readers of the exchange.
    void sendAuthRequest();
    void sendVerifyRequest();
    void sendKeepAliveRequest();
    std::optional<std::int16_t> readAuthResponse();
    std::optional<std::int32_t> readVerifyResponse();

    // The bytes of a request as they go on the wire: a 104-byte header, and for commands 400 and
    // 401 the 396-byte body. Throws FieldTooLongError for a text longer than its field.
    static platform::runtime::ByteArray encodeRequest(std::int16_t command, std::string_view user,
                                                      std::string_view password,
                                                      const std::optional<std::string>& localIp);
    // The four numbers of a dotted address, first octet first (see the parse rule in the .cpp).
    static std::array<std::int32_t, 4> ipStringToBytes(std::string_view text);

    const std::string& host() const { return host_; }
    int port() const { return port_; }
    const std::optional<std::string>& localIp() const { return localIp_; }
    bool isAuthRefused = false;
    bool stopByUser = false;
    // "network error", "refused" or "user closed" after those states; empty otherwise.
    std::string lastError;
    std::int32_t keepAliveInterval() const { return keepAliveInterval_; }
    std::int32_t reconnectInterval() const { return reconnectInterval_; }
    double id() const { return id_; }
    int frameSkip = DEFAULT_FRAME_SKIP;
    int numFrames = 0;

    std::string className() const override { return "KorvelSocket"; }
    std::string toString() const override;

protected:
    // The per-frame poll: only every frameSkip-th frame, connecting sockets as the pacer admits.
    void onEnterFrame() override;
    void connectionEnds() override;
    void workArrived() override;

private:
    void resetFrameSkip();
    // Brings numFrames up to the current frame: the socket sleeps through the frames between
    // its polls, so they are counted when it next runs.
    void countFrames();
    // After a frame's call: the next poll frame, or, connected with nothing to do, until woken.
    void sleepUntilNextPoll();
    void configureListeners();
    void removeListeners();
    void startConnect();
    void endHandshakeAccounting();
    void cancelPendingConnect();

    void connectHandler(platform::runtime::Event& event);
    void socketDataHandler(platform::runtime::Event& event);
    void closeHandler(platform::runtime::Event& event);
    void ioErrorHandler(platform::runtime::Event& event);
    void securityErrorHandler(platform::runtime::Event& event);
    void keepAliveTimerHandler(platform::runtime::Event& event);
    void keepAliveStep(const std::string& tickText);
    void networkerror(platform::runtime::Event& event);
    void answerTimedOut(platform::runtime::Event& event);
    void reConnect(platform::runtime::Event& event);
    void testNetworkFailed(platform::runtime::Event& event);

    void armAnswerTimeout();
    void stopAnswerTimeout();
    void stopKeepAliveTimeout();
    void stopReconnectTimer();
    // Takes every byte the transport has received into the reply reader.
    void takeReceived();
    void writeRequest(std::int16_t command, const char* what, const char* outputPrefix);
    void writeLocalIp(platform::runtime::ByteArray& body);
    void initFileLogger();
    void disposeLogger();
    void output(const std::string& text) const;
    // Whether a line of the socket reaches anyone: the trace output or its own debug log.
    bool tracing() const;
    void both(const std::string& text);
    std::string timerText(const platform::runtime::Timer* timer) const;

    std::string host_;
    // The socket's text form, made once: it goes into most lines the socket writes.
    std::string text_;
    int port_ = 0;
    std::optional<std::string> localIp_;
    bool isDebug_ = false;
    std::shared_ptr<platform::runtime::Timer> keepAliveTimer_;
    std::shared_ptr<platform::runtime::Timer> keepAliveTimeout_;
    // Armed since its last stop (it may have fired meanwhile).
    bool keepAliveTimeoutArmed_ = false;
    // The answer time-out of the authentication and verify requests.
    std::shared_ptr<platform::runtime::Timer> answerTimeout_;
    std::shared_ptr<platform::runtime::Timer> reconnectTimer_;
    std::shared_ptr<core::logging::LoggerImpl> logger_;
    std::int32_t keepAliveInterval_ = DEFAULT_KEEP_ALIVE_INTERVAL_MS;
    std::int32_t reconnectInterval_ = DEFAULT_RECONNECT_INTERVAL_MS;
    double id_ = 0;
    State state_ = State::Idle;
    KeepAliveState keepAliveState_ = KeepAliveState::Idle;
    std::optional<std::string> user_;
    platform::runtime::Secret password_;
    std::optional<valueObjects::NetworkSettingsVO> networkSettings_;
    ReplyReader reader_;
    // A connect that waits for the pacer, and this socket's place among the open handshakes.
    std::optional<HandshakePacer::Ticket> pendingConnect_;
    std::shared_ptr<HandshakePacer::OpenSlot> openSlot_;
    // Held while the socket has a descriptor, so that the pacer keeps some for the program.
    std::shared_ptr<HandshakePacer::OpenSlot> descriptorSlot_;
    // The frame through which numFrames has counted.
    std::uint64_t countedThrough_ = 0;
    // Sleeping until its connection has something to do, since the frame of its last poll.
    bool idle_ = false;
    std::uint64_t idleSince_ = 0;
    std::shared_ptr<platform::net::SecureSocket> probe_;
};

using KorvelSocketPtr = std::shared_ptr<KorvelSocket>;

}  // namespace qorxScripts::socket
