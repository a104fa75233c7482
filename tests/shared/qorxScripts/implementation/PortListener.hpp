#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvel::testing {

// A TCP port on a loopback address that accepts connections and keeps them, for the port probes.
// A closed port is one that was bound once and let go: connecting to it is refused.
class PortListener {
public:
    explicit PortListener(const std::string& address = "127.0.0.1", int port = 0) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const int yes = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, address.c_str(), &a.sin_addr);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0) {
            throw std::runtime_error("cannot listen on " + address);
        }
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~PortListener() {
        for (int c : accepted_) ::close(c);
        if (fd_ >= 0) ::close(fd_);
    }
    PortListener(const PortListener&) = delete;
    PortListener& operator=(const PortListener&) = delete;

    int port() const { return port_; }
    // Accepts what is waiting; returns how many connections were accepted so far.
    std::size_t accept() {
        for (int c; (c = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) accepted_.push_back(c);
        return accepted_.size();
    }
    // Whether the client ended the accepted connection.
    bool closedByClient(std::size_t index) const {
        char byte;
        const ssize_t n = ::recv(accepted_.at(index), &byte, 1, MSG_PEEK);
        return n == 0;
    }

    // A port on the address where nothing listens.
    static int closedPort(const std::string& address = "127.0.0.1") {
        PortListener once(address);
        return once.port();
    }

private:
    int fd_ = -1;
    int port_ = 0;
    std::vector<int> accepted_;
};

}  // namespace korvel::testing
