/*
 * Keeps one authenticated connection to a firewall: connect, authentication request, verify
 * request, then periodic keep-alives. auth() asks HandshakePacer for a connect, and from there
 * transport events drive the state: connectHandler sends the first request, socketDataHandler
 * reads each reply and moves on, and setState tells the listeners and arms or ends the wait for an
 * answer. Errors and time-outs meet in State::NetworkError, which tears the connection down and,
 * unless the sign-in was refused, starts a timer that calls auth() again with the stored
 * credentials. Polling is driven by frame numbers, so an idle socket can sleep without losing its
 * rhythm.
 */
#include "qorxScripts/socket/KorvelSocket.hpp"

#include <chrono>
#include <ctime>
#include <exception>
#include <filesystem>
#include <limits>

#include <fmt/format.h>

#include "core/logging/Logger.hpp"
#include "core/logging/LoggerImpl.hpp"
#include "core/logging/Trace.hpp"
#include "core/logging/targets/FileTarget.hpp"
#include "core/logging/targets/SysPrintTarget.hpp"
#include "platform/fs/AtomicFile.hpp"
#include "platform/fs/File.hpp"
#include "platform/net/NetErrors.hpp"
#include "platform/net/NetEvents.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "qorxScripts/socket/Randomizer.hpp"
#include "qorxScripts/socket/SocketTimeline.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"
#include "shared/qorxScripts/utils/SharedQorxUtils.hpp"

namespace qorxScripts::socket {

using platform::runtime::ByteArray;
using platform::runtime::Event;
using platform::runtime::Timer;
using platform::runtime::TimerEvent;
using shared::qorxScripts::utils::SharedQorxUtils;

namespace {

// Fills the field between the user name and the password in a request body.
const std::string SECOND_FIELD = "default";

std::string boolText(bool b) { return b ? "true" : "false"; }

// The logs and traces show a state by its number, which support reads them by.
std::string stateText(KorvelSocket::State state) { return std::to_string(static_cast<int>(state)); }

std::string nowText() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    return buf;
}

double millisSince(std::chrono::steady_clock::time_point started) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

// Serves as the id that labels a socket in logs and traces. It is no key: two sockets made within
// the same millisecond carry the same number.
double epochMillis() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// Padding for the fixed-width fields. The request header takes 80 bytes from it too, so FIELD_SIZE
// must not fall below 80.
constexpr std::uint8_t ZEROS[KorvelSocket::FIELD_SIZE] = {};

// Writes exactly FIELD_SIZE bytes: a text of 5 bytes is followed by FIELD_SIZE - 5 zeros, and one
// that fills the field has no zero after it. A longer text throws before anything is written.
void writeField(ByteArray& out, std::string_view text, const char* what) {
    if (text.size() > KorvelSocket::FIELD_SIZE) {
        throw FieldTooLongError(fmt::format("The {} is longer than {} bytes", what, KorvelSocket::FIELD_SIZE));
    }
    out.writeBytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    // Every byte after the text is zero, whatever the field is to hold.
    out.writeBytes(ZEROS, KorvelSocket::FIELD_SIZE - text.size());
}

}  // namespace

KorvelSocket::KorvelSocket(std::string host, std::optional<int> port, std::optional<std::string> localIp,
                           std::optional<valueObjects::NetworkSettingsVO> networkSettings)
    : host_(std::move(host)),
      port_(port.value_or(0)),
      localIp_(localIp && !localIp->empty() ? std::move(localIp) : std::nullopt),
      id_(epochMillis()),
      networkSettings_(std::move(networkSettings)) {
    // Drawn once per socket, so every keep-alive timer it makes later ticks at the same interval.
    // A missing bound counts as 0, and without the flag the member's default stands.
    if (networkSettings_ && networkSettings_->randomizeSocketKeepAliveTimer) {
        keepAliveInterval_ = Randomizer::range(networkSettings_->socketKeepAliveTimerMin.value_or(0),
                                               networkSettings_->socketKeepAliveTimerMax.value_or(0));
    }
    if (networkSettings_ && networkSettings_->randomizeSocketReconnectTimer) {
        reconnectInterval_ = Randomizer::range(networkSettings_->socketReconnectTimerMin.value_or(0),
                                               networkSettings_->socketReconnectTimerMax.value_or(0));
    }
    resetFrameSkip();
    text_ = fmt::format("[KorvelSocket host={} id={:.0f}]", host_, id_);
}

KorvelSocket::~KorvelSocket() {
    // Gives the descriptor back to the pacer's count in case the connection did not end through
    // connectionEnds(); a slot left unreleased would take room from waiting connects for good.
    if (descriptorSlot_) descriptorSlot_->release();
    cancelPendingConnect();
    endHandshakeAccounting();
    // The listeners point at this object, so they come off before it goes, in case something else
    // still holds a timer.
    for (auto* timer : {&keepAliveTimer_, &keepAliveTimeout_, &answerTimeout_, &reconnectTimer_}) {
        if (*timer) (*timer)->removeAllEventListeners();
    }
    disposeLogger();
}

std::string KorvelSocket::toString() const { return text_; }

void KorvelSocket::output(const std::string& text) const {
    if (core::logging::Trace::reads()) core::logging::Trace::trace(text);
}

// Callers on busy paths ask this first, so that they do not build a text which neither the log nor
// the trace would take.
bool KorvelSocket::tracing() const { return logger_ || core::logging::Trace::reads(); }

void KorvelSocket::both(const std::string& text) {
    output(text);
    logInfo(text);
}

std::string KorvelSocket::timerText(const Timer* timer) const {
    if (!timer) return "null";
    return fmt::format("[Timer delay={} running={}]", platform::runtime::numberToString(timer->delay()),
                       boolText(timer->running()));
}

void KorvelSocket::resetFrameSkip() {
    // Settings that lack the value give 0, which means a poll in every frame; DEFAULT_FRAME_SKIP
    // applies only when there are no settings at all.
    frameSkip = networkSettings_ ? networkSettings_->frameSkipInit.value_or(0) : DEFAULT_FRAME_SKIP;
}

// ---- starting and stopping

void KorvelSocket::auth(const std::optional<std::string>& user, const platform::runtime::Secret& password) {
    // The checks throw to the caller with the state, listeners and stored credentials untouched. A
    // port that was not given is 0 and passes here.
    if (port_ < 0 || port_ > 65535) throw platform::net::SecurityError(TEXT_INVALID_PORT);
    // Refused before anything changes: a text cut to its field would be a different password.
    if (user && user->size() > FIELD_SIZE) {
        throw FieldTooLongError(fmt::format("The user name for {} is longer than {} bytes", host_, FIELD_SIZE));
    }
    if (password.size() > FIELD_SIZE) {
        throw FieldTooLongError(fmt::format("The password for {} is longer than {} bytes", host_, FIELD_SIZE));
    }
    // A missing user name shows as "null" in the logs but is sent as an empty field.
    const std::string userText = user.value_or("null");
    output(fmt::format("auth: {}:{} user={}", host_, port_, userText));
    logInfo("auth: host=" + host_ + " user=" + userText);
    // Both flags must be cleared before connecting: a leftover isAuthRefused would turn the next
    // network error into a refusal, and a leftover stopByUser would make reConnect() give up.
    isAuthRefused = false;
    stopByUser = false;
    resetFrameSkip();
    configureListeners();
    // Kept beyond this call because reConnect() signs in again with them, and writeRequest reads
    // them when the connection is up.
    user_ = user;
    password_ = password;
    startConnect();
}

void KorvelSocket::startConnect() {
    // An earlier request or handshake is given up first, so the socket has at most one place in
    // the pacer's queue and one among the open handshakes.
    cancelPendingConnect();
    endHandshakeAccounting();
    SocketTimeline::mark(this, SocketTimeline::Mark::ConnectAsked);
    // If the pacer admits the connect at once, the callback runs before this assignment, and the
    // empty result that is then assigned leaves no pending ticket. Otherwise the ticket stays
    // until the callback clears it or the connect is cancelled.
    pendingConnect_ = HandshakePacer::instance().requestConnect(*this, [this] {
        SocketTimeline::mark(this, SocketTimeline::Mark::Connecting);
        pendingConnect_.reset();
        // Bytes left from an earlier connection would be read as the beginning of the new reply.
        reader_.reset();
        // Open while the handshake runs on its TLS thread, which lets go of the slot as it
        // ends; a connect that fails at once, or a socket closed first, lets go of it here.
        openSlot_ = HandshakePacer::instance().handshakeStarted();
        // Set before connect(), so that the end of the handshake cannot come before the hook. It
        // holds the slot itself and the socket only as a bare address for the timeline, so it does
        // not depend on the socket's members.
        setHandshakeEndHook([slot = openSlot_, self = static_cast<const void*>(this)] {
            SocketTimeline::mark(self, SocketTimeline::Mark::HandshakeEnded);
            slot->release();
        });
        // Frames before the connect did not count: the socket was not polling.
        countFrames();
        connect(host_, port_);
        // connect() may already have failed when it returns. Only an open socket is counted as
        // holding a descriptor; connectionEnds() or the destructor gives it back.
        if (isOpen()) {
            descriptorSlot_ = HandshakePacer::instance().descriptorTaken();
        } else {
            endHandshakeAccounting();
        }
    });
}

void KorvelSocket::cancelPendingConnect() {
    if (!pendingConnect_) return;
    HandshakePacer::instance().cancel(*pendingConnect_);
    pendingConnect_.reset();
}

void KorvelSocket::endHandshakeAccounting() {
    if (!openSlot_) return;
    // The TLS thread may have released the slot already; a second release changes nothing, because
    // the slot lowers the count only once.
    openSlot_->release();
    openSlot_.reset();
}

// auth() adds these five at every connect and stopInternal() takes them off through
// removeListeners(), so the two lists must stay the same.
void KorvelSocket::configureListeners() {
    addEventListener(CLOSE, this, &KorvelSocket::closeHandler);
    addEventListener(CONNECT, this, &KorvelSocket::connectHandler);
    addEventListener(IO_ERROR, this, &KorvelSocket::ioErrorHandler);
    addEventListener(SECURITY_ERROR, this, &KorvelSocket::securityErrorHandler);
    addEventListener(SOCKET_DATA, this, &KorvelSocket::socketDataHandler);
}

void KorvelSocket::removeListeners() {
    removeEventListener(CLOSE, this, &KorvelSocket::closeHandler);
    removeEventListener(CONNECT, this, &KorvelSocket::connectHandler);
    removeEventListener(IO_ERROR, this, &KorvelSocket::ioErrorHandler);
    removeEventListener(SECURITY_ERROR, this, &KorvelSocket::securityErrorHandler);
    removeEventListener(SOCKET_DATA, this, &KorvelSocket::socketDataHandler);
}

void KorvelSocket::stopByUserAction() {
    // Holds a reference for the length of the call, because a listener told of the stop may drop
    // the last one outside. The handlers below that dispatch events do the same.
    auto self = sharedAs<KorvelSocket>();
    logInfo("stop: host=" + host_);
    // Set before the state changes, so that a reconnect timer firing afterwards ends without a new
    // connect.
    stopByUser = true;
    setState(State::UserClosed);
}

// Quiets the socket without closing it: connection and state stay as they are, and no event is
// sent. Every listener comes off, those of outside objects included.
void KorvelSocket::silence() {
    cancelPendingConnect();
    endHandshakeAccounting();
    // reConnect() ends at this flag; the timers' own listeners stay until the stop, but none of
    // them runs meanwhile: a list of ten thousand let go of would otherwise go on sending its
    // keep-alives while it waits for its stops.
    stopByUser = true;
    for (auto* timer : {&keepAliveTimer_, &keepAliveTimeout_, &answerTimeout_, &reconnectTimer_}) {
        if (*timer) (*timer)->stop();
    }
    removeAllEventListeners();
}

// Closes without a reconnect and without an error event of its own; listeners get only
// AUTH_STATUS_CHANGE. lastError is kept, so getStatus() can still name the reason in the Idle
// state.
void KorvelSocket::stopByError() {
    auto self = sharedAs<KorvelSocket>();
    cancelPendingConnect();
    endHandshakeAccounting();
    close();
    stopKeepAlive();
    setState(State::Idle);
}

// The common way down for errors, refusals and user stops. It works from any stage, as each step
// copes with a timer, slot or ticket that is not there. The state is left to the caller.
void KorvelSocket::stopInternal(bool reconnect) {
    logInfo("stopInternal: host=" + host_ + " reconnect=" + boolText(reconnect));
    cancelPendingConnect();
    if (isOpen()) close();
    endHandshakeAccounting();
    stopKeepAlive();
    stopAnswerTimeout();
    stopReconnectTimer();
    removeListeners();
    reader_.reset();
    if (!reconnect) return;
    both(fmt::format("start reconnect timer of {} this={:.0f}", host_, id_));
    stopReconnectTimer();
    // Fires once. If the new attempt fails as well, its NetworkError state comes back here and
    // arms the next one, so attempts go on at this interval until one succeeds, is refused or the
    // user stops.
    reconnectTimer_ = std::make_shared<Timer>(reconnectInterval_, 1);
    reconnectTimer_->addEventListener(TimerEvent::TIMER_COMPLETE, this, &KorvelSocket::reConnect);
    reconnectTimer_->start();
}

void KorvelSocket::stopReconnectTimer() {
    if (!reconnectTimer_) {
        output("stop reconnect timer of " + host_ + " which doesnt exist");
        return;
    }
    both("stop reconnect timer of " + host_ + " timer=" + timerText(reconnectTimer_.get()) + " this=" + toString() +
         " current status =" + boolText(reconnectTimer_->running()));
    reconnectTimer_->stop();
    reconnectTimer_->removeEventListener(TimerEvent::TIMER_COMPLETE, this, &KorvelSocket::reConnect);
    reconnectTimer_.reset();
}

void KorvelSocket::reConnect(Event& event) {
    auto self = sharedAs<KorvelSocket>();
    output("reconnect " + host_);
    logInfo("reConnect: host=" + host_ + " called by timer=" + timerText(dynamic_cast<const Timer*>(event.target())));
    // silence() sets this flag too, so a socket that was let go of does not come back.
    if (stopByUser) {
        both(fmt::format("reConnect cancelled, stopped by user: host={} this={:.0f}", host_, id_));
        return;
    }
    // auth() can throw and so can a listener; caught here, the exception is logged instead of
    // travelling into the timer's dispatch. No further attempt is armed in that case.
    try {
        dispatchEvent(AUTH_TRYING_RECONNECT);
        auth(user_, password_);
    } catch (const std::exception& e) {
        SharedQorxUtils::logException(e, std::string("KorvelSocket.reConnect"));
    }
}

// ---- states

void KorvelSocket::setState(State n) {
    // The state is stored before any event goes out, so a listener that asks getStatus() sees the
    // new one. AUTH_STATUS_CHANGE follows the specific event for every state, also for those
    // without a case.
    auto self = sharedAs<KorvelSocket>();
    state_ = n;
    if (tracing()) output("Present state: " + stateText(n));
    // A state that awaits no reply ends any wait for one; 2 and 3 start their own.
    stopAnswerTimeout();
    switch (n) {
        case State::Connected:
            lastError.clear();
            dispatchEvent(AUTH_CONNECTED);
            break;
        case State::AuthRequestSent:
            lastError.clear();
            armAnswerTimeout();
            dispatchEvent(AUTH_REQUEST1_SEND);
            break;
        case State::VerifyRequestSent:
            lastError.clear();
            armAnswerTimeout();
            dispatchEvent(AUTH_VERIFY_REQUEST_SEND);
            break;
        case State::Authorised:
            lastError.clear();
            dispatchEvent(AUTH_OK);
            // From here polls are rarer. Without settings the skip equals the frame rate, so a
            // loop at 30 frames per second polls every 30 frames, about once a second.
            frameSkip = networkSettings_ ? networkSettings_->frameSkipConnected.value_or(0)
                                         : static_cast<int>(platform::runtime::FrameLoop::instance().frameRate());
            break;
        case State::NetworkError:
            lastError = "network error";
            // After a refusal a transport error is reported as a refusal as well and starts no
            // reconnect, which would only repeat the same credentials.
            if (isAuthRefused) {
                stopInternal(false);
                dispatchEvent(AUTH_REFUSED);
            } else {
                stopInternal(true);
                dispatchEvent(AUTH_NETWORK_ERROR);
            }
            break;
        case State::Refused:
            lastError = "refused";
            // Set before the stop, so that an error event that follows from the closing still
            // counts as a refusal.
            isAuthRefused = true;
            stopInternal(false);
            dispatchEvent(AUTH_REFUSED);
            break;
        case State::UserClosed:
            lastError = "user closed";
            stopInternal(false);
            dispatchEvent(AUTH_USERCLOSED);
            break;
        default: break;
    }
    dispatchEvent(AUTH_STATUS_CHANGE);
}

std::string KorvelSocket::getStatus() const {
    switch (state_) {
        // lastError is cleared by the states from Connected to Authorised, so text in it means
        // that the latest attempt ended in an error, a refusal or a stop.
        case State::Idle: return lastError.empty() ? "not authed" : "closed, error = " + lastError;
        case State::Connected: return AUTH_CONNECTED;
        case State::AuthRequestSent: return AUTH_REQUEST1_SEND;
        case State::VerifyRequestSent: return AUTH_VERIFY_REQUEST_SEND;
        case State::Authorised: return keepAliveState_ == KeepAliveState::Sent ? AUTH_KEEPALIVE_SEND : AUTH_OK;
        case State::NetworkError: return AUTH_NETWORK_ERROR;
        case State::Refused: return AUTH_REFUSED;
        default: return BAD_STATE;
    }
}

void KorvelSocket::armAnswerTimeout() {
    // One timer per socket, armed again for each request: a new one per answer would cost an
    // allocation and a listener at every request of ten thousand sockets.
    if (!answerTimeout_) {
        answerTimeout_ = std::make_shared<Timer>(ANSWER_TIMEOUT_MS, 1);
        answerTimeout_->addEventListener(TimerEvent::TIMER_COMPLETE, this, &KorvelSocket::answerTimedOut);
    }
    // Reset before the start, so each request gets the full waiting time whatever was left of the
    // previous one.
    answerTimeout_->reset();
    answerTimeout_->start();
}

void KorvelSocket::stopAnswerTimeout() {
    if (answerTimeout_) answerTimeout_->reset();
}

void KorvelSocket::answerTimedOut(Event&) {
    auto self = sharedAs<KorvelSocket>();
    output("answer timeout");
    logInfo(fmt::format("networkerror, no answer to the request within {} ms", ANSWER_TIMEOUT_MS));
    // NetworkError closes the connection and arms a reconnect, so a peer that accepts the
    // connection but stays silent is tried again.
    stopAnswerTimeout();
    setState(State::NetworkError);
}

// ---- transport events

void KorvelSocket::connectHandler(Event& event) {
    auto self = sharedAs<KorvelSocket>();
    output("connectHandler: " + event.toString());
    logInfo("connectHandler: " + event.toString() + " state=" + stateText(state_));
    // The handshake is over, so its place goes to a waiting connect even if the TLS thread's hook
    // has not run yet.
    endHandshakeAccounting();
    SocketTimeline::mark(this, SocketTimeline::Mark::Connected);
    // NetworkError belongs here because the state stays at that value through the reconnect wait
    // and the new connect; it changes only when the connection is up.
    switch (state_) {
        case State::Idle:
        case State::NetworkError:
        case State::UserClosed:
            setState(State::Connected);
            // The request goes out between the two states, so listeners hear AUTH_CONNECTED before
            // it and AUTH_REQUEST1_SEND after it. The second state starts the wait for the reply.
            sendAuthRequest();
            setState(State::AuthRequestSent);
            break;
        case State::Connected:
            both("bad state! already connected, socket is reset to 0");
            stopInternal(true);
            break;
        default: break;
    }
}

// Moves everything that has arrived into reader_, where the parts of a reply collect until it is
// complete.
void KorvelSocket::takeReceived() {
    const std::size_t n = bytesAvailable();
    if (n == 0) return;
    ByteArray received;
    readBytes(received, 0, n);
    reader_.append(received.bytes().data(), received.bytes().size());
}

// What the bytes mean depends on the state alone. A reply may come in pieces: an incomplete one
// leaves state and answer timer untouched, so the whole reply has to arrive within
// ANSWER_TIMEOUT_MS of its request.
void KorvelSocket::socketDataHandler(Event& event) {
    auto self = sharedAs<KorvelSocket>();
    if (tracing())
        both("socketDataHandler: " + event.toString() + " state=" + stateText(state_) + "this=" + toString());
    try {
        switch (state_) {
            case State::AuthRequestSent: {
                takeReceived();
                const auto status = readAuthResponse();
                if (!status) return;  // the rest of the reply is still on its way
                // Only positive values refuse here: 1 ends in Refused, while 0 or -1 goes on to
                // the verify request.
                if (*status >= 1) {
                    setState(State::Refused);
                } else {
                    sendVerifyRequest();
                    SocketTimeline::mark(this, SocketTimeline::Mark::VerifySent);
                    // Starts a new full wait, now for the verify reply.
                    setState(State::VerifyRequestSent);
                }
                break;
            }
            case State::VerifyRequestSent: {
                takeReceived();
                const auto code = readVerifyResponse();
                if (!code) return;
                // Stricter than the first reply: here any value but 0 refuses, negative ones
                // included.
                if (*code != 0) {
                    setState(State::Refused);
                } else {
                    SocketTimeline::mark(this, SocketTimeline::Mark::Authorised);
                    // This ends the answer timer; from here on, the keep-alive started next
                    // watches for a dead peer.
                    setState(State::Authorised);
                    startKeepAlive();
                }
                break;
            }
            case State::Authorised: {
                if (tracing()) both("got data while 4(keepalive)");
                takeReceived();
                // The content of a keep-alive answer is not examined: any data at all counts as a
                // sign of life, and it is dropped so that the reader does not grow.
                reader_.discardPending();
                if (keepAliveState_ == KeepAliveState::Sent) {
                    stopKeepAliveTimeout();
                    keepAliveState_ = KeepAliveState::Idle;
                } else {
                    both("data in state 4 while no keep-alive was pending");
                }
                dispatchEvent(AUTH_KEEPALIVE_OK);
                break;
            }
            default:
                // No reply is awaited in the remaining states, so data here means that the two
                // sides are out of step; the connection is dropped and made anew.
                both("bad state! already connected, I will close socket!");
                stopInternal(true);
                break;
        }
    } catch (const std::exception& e) {
        // Covers the listeners called from the states above as well. The exception is logged and
        // goes no further, and the connection is left in the state it had reached.
        logInfo("critical while datahandler");
        logInfo(e.what());
        logInfo(core::logging::callStackText());
        output(std::string("socketDataHandler: ") + e.what());
        output("socketDataHandler: " + core::logging::callStackText());
    }
}

void KorvelSocket::closeHandler(Event& event) {
    auto self = sharedAs<KorvelSocket>();
    both("closeHandler: " + event.toString());
    both("socket closed by SecureSocket");
    // A close by the peer, an I/O error and a security error all end in this state, which decides
    // between a reconnect and a refusal.
    setState(State::NetworkError);
}

void KorvelSocket::ioErrorHandler(Event& event) {
    auto self = sharedAs<KorvelSocket>();
    both("ioErrorHandler: " + event.toString());
    setState(State::NetworkError);
}

void KorvelSocket::securityErrorHandler(Event& event) {
    auto self = sharedAs<KorvelSocket>();
    both("securityErrorHandler: " + event.toString());
    setState(State::NetworkError);
}

void KorvelSocket::sleepUntilNextPoll() {
    if (!polling()) return;
    if (connected() && !pollHasWork()) {
        // Connected and idle: its polls would find nothing until the peer sends, so it sleeps
        // until then; workArrived() wakes it for the poll frame that would have been next.
        idle_ = true;
        // The frame at which numFrames was 0, from which the poll rhythm is counted: counted
        // through frame 100 with numFrames at 4 gives 96.
        idleSince_ = countedThrough_ - static_cast<std::uint64_t>(std::max(0, numFrames));
        // In effect no poll until workArrived() sets one.
        pollAgainIn(std::numeric_limits<int>::max());
        return;
    }
    // With frameSkip 30 and 12 frames counted, the next poll comes in 18 frames. Once the count
    // has reached frameSkip, no sleep is set.
    if (numFrames < frameSkip) pollAgainIn(frameSkip - numFrames);
}

void KorvelSocket::workArrived() {
    if (!idle_) return;
    idle_ = false;
    const auto now = platform::runtime::FrameLoop::instance().frameCount();
    // At least 1, because it divides below. Rounding up finds the next frame of the old rhythm:
    // asleep since frame 96 with a skip of 30, work arriving in frame 150 gives 96 + 2 * 30 = 156.
    const auto skip = static_cast<std::uint64_t>(std::max(1, frameSkip));
    // The polls it slept through found nothing, as the ones it would have made: the next comes
    // in the same rhythm.
    std::uint64_t next = idleSince_ + (now > idleSince_ ? (now - idleSince_ + skip - 1) / skip * skip : 0);
    // Work that arrives in the very frame the count started from would give that frame again; it
    // waits one full skip instead, 126 in the example above.
    if (next <= idleSince_) next = idleSince_ + skip;
    pollInFrame(next);
}

void KorvelSocket::connectionEnds() {
    idle_ = false;
    // A turn still queued at the pacer finds this cleared and does nothing.
    replyTurnPending_ = false;
    countFrames();
    if (descriptorSlot_) {
        // Lowers the pacer's count of descriptors, which may let a waiting connect in.
        descriptorSlot_->release();
        descriptorSlot_.reset();
    }
}

void KorvelSocket::countFrames() {
    const auto now = platform::runtime::FrameLoop::instance().frameCount();
    // Frames count only while the socket polls, as a frame listener would count them.
    if (countedThrough_ < now && polling()) numFrames += static_cast<int>(now - countedThrough_);
    // Moves on even when the socket is not polling, so that those frames are never added later:
    // going from frame 100 to 130 adds 30 to numFrames while polling and nothing otherwise.
    countedThrough_ = now;
}

// Decides what this frame's wake-up is for: nothing yet, a handshake poll, a reply turn or an idle
// connection going to sleep. Handshake polls run right here, while reads and sends on a connected
// socket go through takeReplyTurn().
void KorvelSocket::onEnterFrame() {
    auto self = sharedAs<KorvelSocket>();
    try {
        // Waiting for its turn at the replies: the pacer calls it then.
        if (replyTurnPending_) {
            pollAgainIn(std::numeric_limits<int>::max());
            return;
        }
        countFrames();
        idle_ = false;
        if (numFrames < frameSkip) {
            // Nothing to do until the frame of the next poll: sleep through the ones between.
            sleepUntilNextPoll();
            return;
        }
        // Open but not yet connected means that the TLS handshake is still running.
        const bool handshaking = isOpen() && !connected();
        auto& pacer = HandshakePacer::instance();
        // Not admitted: the next frame asks again, frameSkip does not start over.
        if (handshaking && !pacer.tryHandshakeStep()) return;
        if (handshaking) {
            // Zeroed before the poll, so the next skip is counted from this frame even if a
            // listener closes or reconnects the socket during it.
            numFrames = 0;
            SocketTimeline::mark(this, SocketTimeline::Mark::HandshakePolled);
            const auto started = std::chrono::steady_clock::now();
            poll();
            pacer.stepTook(millisSince(started));
        } else if (pollHasWork()) {
            // Connected: a poll with nothing to read or send would only find that out. One with
            // something takes its turn in the frame's share of replies, or waits for a later
            // frame (frameSkip does not start over meanwhile).
            replyTurnPending_ = true;
            SocketTimeline::mark(this, SocketTimeline::Mark::ReplyTurnAsked);
            // The turn may run inside this call, so the pending flag has to be set before it. In
            // that case takeReplyTurn() has already arranged the next poll; only a queued turn
            // puts the socket to sleep here.
            if (!pacer.requestReplyTurn(*this, [this] { takeReplyTurn(); }))
                pollAgainIn(std::numeric_limits<int>::max());
            return;
        } else {
            numFrames = 0;
        }
        // A listener may have closed and reconnected the socket, or changed frameSkip.
        countFrames();
        sleepUntilNextPoll();
    } catch (const std::exception& e) {
        SharedQorxUtils::logException(e, std::string("KorvelSocket.this_onEnterFrame"));
    }
}

void KorvelSocket::takeReplyTurn() {
    auto self = sharedAs<KorvelSocket>();
    // Closed, stopped or connected again since it asked: the turn has nothing left to do.
    if (!replyTurnPending_) return;
    replyTurnPending_ = false;
    SocketTimeline::mark(this, SocketTimeline::Mark::ReplyTurnTaken);
    try {
        // Brings the count up to this frame before it is zeroed, so the frames spent waiting for
        // the turn do not shorten the next skip.
        countFrames();
        numFrames = 0;
        // Checked again, because the turn may come frames after it was asked for and the work may
        // be gone.
        if (connected() && pollHasWork()) {
            const auto started = std::chrono::steady_clock::now();
            poll();
            HandshakePacer::instance().replyTook(millisSince(started));
        }
        // The poll may have run listeners that changed the connection or frameSkip, so the count
        // is brought up to date before the next sleep is worked out.
        countFrames();
        sleepUntilNextPoll();
    } catch (const std::exception& e) {
        SharedQorxUtils::logException(e, std::string("KorvelSocket.this_onEnterFrame"));
    }
}

// ---- keep-alive

void KorvelSocket::startKeepAlive() {
    logInfo("startKeepAlive");
    // A timer left from an earlier sign-in is taken down first; otherwise two would tick and send
    // side by side.
    if (keepAliveTimer_) {
        keepAliveTimer_->removeEventListener(TimerEvent::TIMER, this, &KorvelSocket::keepAliveTimerHandler);
        keepAliveTimer_->stop();
    }
    // A repeat count of 0 keeps it ticking until it is stopped. The first keep-alive goes out one
    // interval after the sign-in, not at once.
    keepAliveTimer_ = std::make_shared<Timer>(keepAliveInterval_, 0);
    keepAliveTimer_->addEventListener(TimerEvent::TIMER, this, &KorvelSocket::keepAliveTimerHandler);
    keepAliveTimer_->start();
    both("add timer of " + host_ + " timer=" + timerText(keepAliveTimer_.get()) + " this=" + toString());
}

void KorvelSocket::stopKeepAliveTimeout() {
    // The timer object is kept for the next keep-alive, so its presence says nothing about a
    // running wait; the flag does. The flag is set only after the timer has been made, which is
    // why it can be used below without a null check.
    if (!keepAliveTimeoutArmed_) return;
    if (tracing()) both(fmt::format("stop keepalive timeout of {} this={:.0f}", host_, id_));
    keepAliveTimeout_->reset();
    keepAliveTimeoutArmed_ = false;
}

void KorvelSocket::stopKeepAlive() {
    if (keepAliveTimer_) {
        both("stop keepalive timer of " + host_ + " timer=" + timerText(keepAliveTimer_.get()) + " this=" + toString() +
             " current status =" + boolText(keepAliveTimer_->running()));
        keepAliveTimer_->stop();
        keepAliveTimer_->removeEventListener(TimerEvent::TIMER, this, &KorvelSocket::keepAliveTimerHandler);
        keepAliveTimer_.reset();
    } else {
        both("stop keepalive timer of " + host_ + " which is null");
    }
    stopKeepAliveTimeout();
    // Cleared with the timers, so that the next connection does not begin with an answer still
    // owed.
    keepAliveState_ = KeepAliveState::Idle;
}

void KorvelSocket::keepAliveTimerHandler(Event& event) {
    auto self = sharedAs<KorvelSocket>();
    // The timer is described only when someone reads the text; otherwise the step gets an empty
    // one.
    keepAliveStep(tracing() ? timerText(dynamic_cast<const Timer*>(event.target())) : std::string());
}

// Sends a keep-alive now, outside the timer's rhythm. It follows the same rule as a tick: called
// while the socket is not authorised, it drops the connection and arms a reconnect.
void KorvelSocket::forceUpdate() {
    auto self = sharedAs<KorvelSocket>();
    keepAliveStep("ForceUpdate");
}

void KorvelSocket::keepAliveStep(const std::string& tickText) {
    // Ten thousand keep-alives a half-minute: their lines are made only for someone who reads them.
    if (tracing())
        both("[" + nowText() + "]keepAlive of " + host_ + " state=" + stateText(state_) + " timer=" + tickText);
    if (state_ != State::Authorised) {
        both("bad keepalive state! socket is reset to 0");
        // Stops this timer too, so a tick in the wrong state happens once and the reconnect takes
        // over.
        stopInternal(true);
        return;
    }
    // An answer still awaited keeps its deadline: moving it at every tick would hide a dead peer
    // whenever the interval is shorter than the time-out.
    if (!(keepAliveState_ == KeepAliveState::Sent && keepAliveTimeoutArmed_ && keepAliveTimeout_->running())) {
        stopKeepAliveTimeout();
        // One timer per socket, armed again at each keep-alive.
        if (!keepAliveTimeout_) {
            keepAliveTimeout_ = std::make_shared<Timer>(ANSWER_TIMEOUT_MS, 1);
            keepAliveTimeout_->addEventListener(TimerEvent::TIMER_COMPLETE, this, &KorvelSocket::networkerror);
        }
        // Reached only when no answer is awaited under a running time-out, so the deadline counts
        // from the first unanswered request.
        keepAliveTimeout_->reset();
        keepAliveTimeout_->start();
        keepAliveTimeoutArmed_ = true;
    }
    // Sent at every tick, even while an earlier answer is still due. The first data to arrive
    // settles the wait for all of them.
    sendKeepAliveRequest();
    keepAliveState_ = KeepAliveState::Sent;
}

void KorvelSocket::networkerror(Event&) {
    auto self = sharedAs<KorvelSocket>();
    output("keep alive timeout");
    logInfo("networkerror, keep alive timeout");
    // Disarmed before the state changes. NetworkError then closes the connection and, if the
    // sign-in was not refused, arms the reconnect.
    stopKeepAliveTimeout();
    setState(State::NetworkError);
}

// ---- the exchange

std::array<std::int32_t, 4> KorvelSocket::ipStringToBytes(std::string_view text) {
    std::array<std::int32_t, 4> parts{0, 0, 0, 0};
    std::size_t start = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        if (start > text.size()) break;
        const std::size_t dot = text.find('.', start);
        const std::string_view part =
            text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        parts[i] = static_cast<std::int32_t>(platform::runtime::parseInt(part).value_or(0));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts;
}

ByteArray KorvelSocket::encodeRequest(std::int16_t command, std::string_view user, std::string_view password,
                                      const std::optional<std::string>& localIp) {
    // A keep-alive is a bare header with a body length of 0; user, password and address are left
    // out.
    const bool withBody = command != COMMAND_KEEP_ALIVE;
    ByteArray out;
    // Room for the whole request at once: a buffer grown step by step would leave copies of the
    // password behind in the blocks it outgrew (wiped as freed, but each a copy and a free).
    out.bytes().reserve(ReplyReader::HEADER_SIZE + (withBody ? REQUEST_BODY_LENGTH : 0));
    // The header adds up to 4 + 2 + 2 + 4 + 4 + 2 + 2 + 80 + 4 = 104 bytes. writeRequest() splits
    // the buffer at HEADER_SIZE, so a change to these writes has to keep the two equal.
    out.writeUnsignedInt(MAGIC);
    out.writeShort(command);
    out.writeShort(0);
    out.writeInt(withBody ? REQUEST_BODY_LENGTH : 0);
    out.writeInt(0);
    out.writeShort(0);
    out.writeShort(0);
    out.writeBytes(ZEROS, 80);
    out.writeInt(0);
    if (!withBody) return out;
    // The body is three fields of FIELD_SIZE, two integers and four address bytes, so 3 *
    // FIELD_SIZE + 12 must match the REQUEST_BODY_LENGTH announced in the header.
    writeField(out, user, "user name");
    writeField(out, SECOND_FIELD, "second field");
    writeField(out, password, "password");
    out.writeInt(0);
    out.writeInt(0);
    if (localIp) {
        const auto o = ipStringToBytes(*localIp);
        // Last octet first: the address read as a little-endian number.
        for (int i = 3; i >= 0; --i) out.writeByte(o[static_cast<std::size_t>(i)] & 0xFF);
    } else {
        for (int i = 0; i < 4; ++i) out.writeByte(0);
    }
    return out;
}

void KorvelSocket::writeLocalIp(ByteArray& body) {
    (void)body;
    try {
        if (localIp_) {
            const auto o = ipStringToBytes(*localIp_);
            output(fmt::format("sending client ip:{}{}{}{}", o[3] & 0xFF, o[2] & 0xFF, o[1] & 0xFF, o[0] & 0xFF));
        } else {
            output("not client ip is set");
        }
    } catch (const std::exception& e) {
        SharedQorxUtils::logException(e, std::string("KorvelSocket.writeLocalIp"));
    }
}

void KorvelSocket::writeRequest(std::int16_t command, const char* what, const char* outputPrefix) {
    // Declared outside the try, so that the wipe at the end also reaches it after a failed send.
    ByteArray bytes;
    try {
        bytes = encodeRequest(command, user_.value_or(""), password_.reveal(), localIp_);
        if (command != COMMAND_KEEP_ALIVE) writeLocalIp(bytes);
        const std::size_t header = ReplyReader::HEADER_SIZE;
        // Header and body are flushed apart, as the firewalls have always received them, but
        // leave together: one pass of the network stack for both.
        struct Held {
            // As a destructor ends the hold, the sends are let go even when a write or flush
            // throws; a hold left on would keep back later requests.
            KorvelSocket& socket;
            explicit Held(KorvelSocket& s) : socket(s) { socket.holdSends(true); }
            ~Held() { socket.holdSends(false); }
        };
        std::optional<Held> held;
        // A keep-alive has no body to wait for, so its single write is not held.
        if (bytes.length() > header) held.emplace(*this);
        writeBytes(bytes, 0, header);
        flush();
        if (bytes.length() > header) {
            writeBytes(bytes, header, bytes.length() - header);
            flush();
        }
    } catch (const std::exception& e) {
        // A failed send is logged, not passed on. The caller goes on to its waiting state, where
        // the answer or keep-alive time-out turns the missing reply into a network error.
        logInfo(what);
        logInfo(e.what());
        logInfo(core::logging::callStackText());
        output(std::string(outputPrefix) + e.what());
        output(std::string(outputPrefix) + core::logging::callStackText());
    }
    // The buffer held the password in clear.
    platform::runtime::wipe(bytes.bytes().data(), bytes.bytes().size());
}

void KorvelSocket::sendAuthRequest() {
    writeRequest(COMMAND_AUTHENTICATION, "critical while sendauthrequest", "sendAuthRequest: ");
}

void KorvelSocket::sendVerifyRequest() { writeRequest(COMMAND_VERIFY, "critical while verify", "sendVerifyRequest: "); }

void KorvelSocket::sendKeepAliveRequest() {
    writeRequest(COMMAND_KEEP_ALIVE, "critical while sendkeepalive", "sendKeepAliveRequest: ");
}

// An empty result means that the reply is not complete yet: the bytes stay in the reader and the
// next data event tries again.
std::optional<std::int16_t> KorvelSocket::readAuthResponse() {
    auto reply = reader_.takeAuthenticationReply();
    if (!reply) {
        logInfo(fmt::format("authentication reply incomplete: {} of {} bytes", reader_.pending(),
                            ReplyReader::AUTHENTICATION_REPLY_SIZE));
        return std::nullopt;
    }
    output(std::to_string(reply->status) + ":" + reply->block);
    return reply->status;
}

// Works like readAuthResponse(). Only the code decides the outcome; the other fields of the reply
// are just traced.
std::optional<std::int32_t> KorvelSocket::readVerifyResponse() {
    auto reply = reader_.takeVerifyReply();
    if (!reply) {
        logInfo(
            fmt::format("verify reply incomplete: {} of {} bytes", reader_.pending(), ReplyReader::VERIFY_REPLY_SIZE));
        return std::nullopt;
    }
    output(std::to_string(reply->field18) + ":" + reply->block);
    output(std::to_string(reply->field100) + ":" + std::to_string(reply->code));
    return reply->code;
}

// ---- debug log

void KorvelSocket::setIsDebug(bool on) {
    // Switching on twice keeps the logger there is. If making it failed, logger_ is still empty
    // and the next switch-on tries again.
    if (on && !logger_) initFileLogger();
    if (!on && logger_) disposeLogger();
    isDebug_ = on;
}

void KorvelSocket::initFileLogger() {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(platform::fs::File::applicationStorageDirectoryPath()) /
                            valueObjects::ConstantsKorvelVO::LOCAL_ZELQ_DIRECTORY / "logs";
    // A folder or log file that cannot be made costs the log, not the connection: the error is
    // reported and the socket works on without a logger.
    try {
        platform::fs::makeFolders(folder.string());
        auto logger = core::logging::Logger::create(6, host_);
        logger->addTarget(std::make_shared<core::logging::targets::SysPrintTarget>(6, true, false, true));
        logger->addTarget(std::make_shared<core::logging::targets::FileTarget>(
            folder.string() + "/",
            core::logging::targets::FileTargetOptions{
                .filename = "log_" + host_ + ".log", .numLogFiles = 0, .logLevel = 6, .printTime = true}));
        // Stored last, so a logger whose targets could not all be added is not used.
        logger_ = std::move(logger);
    } catch (const std::exception& e) {
        SharedQorxUtils::logException(e, std::string("KorvelSocket.initFileLogger"));
    }
}

void KorvelSocket::disposeLogger() {
    if (!logger_) return;
    logger_->dispose(true);
    logger_.reset();
}

void KorvelSocket::logInfo(const std::string& text) {
    // Without a logger the text has been built for nothing, which is why busy callers check
    // tracing() first.
    if (!logger_) return;
    // Called in the middle of state changes and sends, so an error in logging must not break off
    // the step around it.
    try {
        logger_->info(fmt::format("KorvelSocket={:.0f}: {}", id_, text));
    } catch (const std::exception& e) {
        SharedQorxUtils::logException(e, std::string("KorvelSocket.logInfo"));
    }
}

// ---- probe

void KorvelSocket::testNetwork() {
    logInfo("testNetwork by creating a new socket");
    // A second socket tries the same host and port while the connection of this one stays as it
    // is. It bypasses the pacer and counts towards none of its limits.
    probe_ = std::make_shared<platform::net::SecureSocket>();
    probe_->addEventListener(IO_ERROR, this, &KorvelSocket::testNetworkFailed);
    probe_->addEventListener(SECURITY_ERROR, this, &KorvelSocket::testNetworkFailed);
    probe_->connect(host_, port_);
    // The probe sends no request and is closed as soon as connect() returns with it open. Success
    // is therefore silent; only an error event leads to a reaction.
    if (probe_ && probe_->isOpen()) probe_->close();
}

void KorvelSocket::testNetworkFailed(Event& event) {
    auto self = sharedAs<KorvelSocket>();
    if (auto* probe = dynamic_cast<platform::net::SecureSocket*>(event.currentTarget())) {
        // Both come off at the first error, so one probe cannot report a failure twice.
        probe->removeEventListener(IO_ERROR, this, &KorvelSocket::testNetworkFailed);
        probe->removeEventListener(SECURITY_ERROR, this, &KorvelSocket::testNetworkFailed);
    }
    logInfo("testNetworkFailed");
    output("testNetworkFailedHandler: " + event.toString());
    // The probe's failure is taken as this socket's own: its connection is closed and a reconnect
    // armed, as after any network error.
    setState(State::NetworkError);
}

}  // namespace qorxScripts::socket
