#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace korvel::testing {

// A TCP listener on 127.0.0.1 at a port the system chose, for a test whose peer only has to
// accept: it answers nothing. Closed with the object.
class LoopbackListener {
public:
    LoopbackListener() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 4) != 0) return;
        socklen_t length = sizeof addr;
        if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &length) == 0) port_ = ntohs(addr.sin_port);
    }
    ~LoopbackListener() { ::close(fd_); }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // 0 when the listener could not be set up.
    std::uint16_t port() const { return port_; }
    // The next connection waiting, blocking until one comes; -1 on failure.
    int accept() const { return ::accept(fd_, nullptr, nullptr); }
    // The next connection waiting, or -1 at once when none is.
    int acceptWaiting() const { return ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK); }

private:
    int fd_;
    std::uint16_t port_ = 0;
};

}  // namespace korvel::testing
