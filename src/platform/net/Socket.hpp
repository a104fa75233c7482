#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/FrameHook.hpp"
#include "platform/net/NetEvents.hpp"
#include "platform/runtime/ByteArray.hpp"
#include "platform/runtime/EventDispatcher.hpp"

namespace platform::net {

// A non-blocking TCP client polled from the frame loop. connect() starts the attempt and returns;
// the outcome, the data and the end arrive as events raised by poll(), which the socket runs on
// every frame while it holds a connection (a subclass may override onEnterFrame to poll less
// often). Events: "connect"; "socketData" (ProgressEvent, bytesLoaded = new bytes); "close" (the
// peer ended the stream or the connection broke, raised after that poll's data was delivered);
// "ioError" (IOErrorEvent: "Invalid host", "Connection failed", or a TLS layer's text).
// Multi-byte values are big-endian; 16- and 32-bit reads are signed; a read of more bytes than
// are available throws runtime::EOFError and consumes nothing.
class Socket : public runtime::EventDispatcher {
public:
    static inline const runtime::EventType<runtime::Event>& CONNECT = runtime::Event::CONNECT;
    static inline const runtime::EventType<runtime::Event>& CLOSE = runtime::Event::CLOSE;
    static inline const runtime::EventType<ProgressEvent>& SOCKET_DATA = ProgressEvent::SOCKET_DATA;
    static inline const runtime::EventType<IOErrorEvent>& IO_ERROR = IOErrorEvent::IO_ERROR;
    static inline const runtime::EventType<SecurityErrorEvent>& SECURITY_ERROR = SecurityErrorEvent::SECURITY_ERROR;

    static inline const std::string TEXT_INVALID_HOST = "Invalid host";
    static inline const std::string TEXT_CONNECTION_FAILED = "Connection failed";
    static inline const std::string TEXT_INVALID_CERTIFICATE = "Invalid certificate";
    static inline const std::string TEXT_INVALID_PORT = "Invalid socket port number specified.";
    static inline const std::string TEXT_INVALID_SOCKET = "Operation attempted on invalid socket.";

    static constexpr int DEFAULT_TIMEOUT_MS = 20000;
    static constexpr std::size_t READ_CHUNK = 4096;

    Socket();
    ~Socket() override;

    // Closes what the socket holds, then starts a connection attempt. Throws SecurityError for a
    // port outside 0 to 65535; a host that cannot be resolved raises "ioError" "Invalid host"
    // before returning. A host name is resolved before connect returns.
    void connect(const std::string& host, int port);
    // Throws IOError "Operation attempted on invalid socket." when nothing is open.
    void close();
    bool connected() const { return connected_; }
    // A connection or attempt is open.
    bool isOpen() const { return fd_ >= 0; }

    // Connect time-out in ms, on the frame loop's clock; it also bounds the TLS handshake.
    int timeout() const { return timeoutMs_; }
    void setTimeout(int ms) { timeoutMs_ = ms; }
    void setTimeout(std::chrono::milliseconds timeout) { setTimeout(static_cast<int>(timeout.count())); }

    const std::string& host() const { return host_; }
    int port() const { return port_; }

    // Writes go to the output buffer; flush() sends it (throws IOError when nothing is open).
    void writeByte(int v);
    void writeBoolean(bool v) { writeByte(v ? 1 : 0); }
    void writeShort(int v);
    void writeInt(std::int32_t v);
    void writeUnsignedInt(std::uint32_t v);
    void writeUTFBytes(const std::string& text);
    void writeBytes(const runtime::ByteArray& bytes, std::size_t offset = 0, std::size_t length = 0);
    void flush();
    // While held, what flush() sends waits in the kernel for the release, which sends it at
    // once: the parts of one message flushed one after the other (each its own record on a TLS
    // connection) leave in one segment, at one pass of the network stack. Only once connected.
    void holdSends(bool hold);

    std::size_t bytesAvailable() const { return input_.bytesAvailable(); }
    std::int8_t readByte() { return input_.readByte(); }
    std::uint8_t readUnsignedByte() { return input_.readUnsignedByte(); }
    bool readBoolean() { return input_.readBoolean(); }
    std::int16_t readShort() { return input_.readShort(); }
    std::uint16_t readUnsignedShort() { return input_.readUnsignedShort(); }
    std::int32_t readInt() { return input_.readInt(); }
    std::uint32_t readUnsignedInt() { return input_.readUnsignedInt(); }
    std::string readUTFBytes(std::size_t length);
    // length 0 reads everything available.
    void readBytes(runtime::ByteArray& target, std::size_t offset = 0, std::size_t length = 0);

    // One step of the connection: readiness, handshake, reading, outcome events, flushing.
    void poll();
    // Whether a poll now could find anything to do: always while connecting; once connected,
    // only when the descriptor became readable (or a poll left bytes to read or to send). The
    // frame's polls ask it, so an idle connection costs its poll no system call.
    bool pollHasWork();

    std::string className() const override { return "Socket"; }

protected:
    enum class Step { Done, WouldBlock, Failed };
    struct StepResult {
        Step step = Step::Done;
        std::string text;  // for Failed: the ioError text
    };
    enum class Io { Data, WouldBlock, End, Broken };
    struct IoResult {
        Io io = Io::WouldBlock;
        std::size_t count = 0;
        std::string text;
    };

    // The frame listener; the default polls on every frame. Failures are logged and the next
    // frame polls again.
    virtual void onEnterFrame();
    // From the frame listener: the next call comes `frames` frames from now instead of in the
    // next frame (a socket that polls on every tenth frame sleeps through the nine between).
    void pollAgainIn(int frames) {
        if (frames > 1) hook_.sleepFrames(static_cast<std::uint64_t>(frames));
    }
    // Whether the polling hook is attached: from a connect until the clean-up.
    bool polling() const { return hook_.attached(); }
    // Called as a connection is cleaned up, before its descriptor goes and its polling stops.
    virtual void connectionEnds() {}
    // Called on the main thread when a connected socket got something to do: its descriptor
    // became readable (found at the start of a frame, before the frame's polls) or a flush left
    // bytes unsent. A socket that sleeps while idle wakes for its next poll here.
    virtual void workArrived() {}
    // The next poll in frame number `frame` (the current one when called from workArrived at the
    // start of a frame).
    void pollInFrame(std::uint64_t frame) { hook_.wakeInFrame(frame); }

    // Transport hooks: plain TCP here, TLS in SecureSocket. beginTransport runs once the
    // descriptor is open, with the peer's address (a sockaddr of `length` bytes); true when the
    // transport has taken the descriptor over, which it then closes itself in endTransport (or
    // later), never the socket. A transport that connectsItself() makes the TCP connect to that
    // address itself (off the main thread: on loopback or a near network the connect call runs
    // the kernel's whole three-way handshake); otherwise the connect is under way by then.
    virtual bool connectsItself() const { return false; }
    virtual bool beginTransport(const void* address, unsigned length) {
        (void)address;
        (void)length;
        return false;
    }
    virtual StepResult handshakeStep() { return {}; }
    virtual IoResult receive(std::uint8_t* buffer, std::size_t size);
    virtual IoResult send(const std::uint8_t* data, std::size_t size);
    virtual void endTransport(bool orderly) { (void)orderly; }

    int fd() const { return fd_; }
    // For the destructor of a transport that owns the descriptor, before it lets go of it: the
    // socket stops watching the number and forgets it instead of closing it.
    void abandonDescriptor();

private:
    void cleanUp(bool orderly = false);
    void startPollingHook();
    void dispatchIoError(const std::string& text);
    // Sends what it can of the output buffer; returns false with a text on a failure.
    bool sendPending(std::string& error);
    void requireOpen() const;
    void watchReadable();
    void unwatchReadable();

    int fd_ = -1;
    bool transportOwnsFd_ = false;
    bool connected_ = false;
    bool handshakeDone_ = false;
    int timeoutMs_ = DEFAULT_TIMEOUT_MS;
    double connectTimeMs_ = 0;
    std::string host_;
    int port_ = 0;
    // Bumped by every connect and clean-up, so that a poll notices a listener closing or
    // reconnecting the socket under it.
    std::uint64_t generation_ = 0;
    // The connected descriptor is watched for readability (see pollHasWork); `readable_` is set
    // by the frame's readiness check, `moreToRead_` when a poll stopped reading before the end.
    std::uint64_t watchId_ = 0;
    bool readable_ = false;
    bool moreToRead_ = false;
    friend class Readiness;
    runtime::ByteArray input_;
    runtime::ByteArray output_;
    FrameHook hook_;
};

}  // namespace platform::net
