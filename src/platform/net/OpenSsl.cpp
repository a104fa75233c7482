#include "platform/net/OpenSsl.hpp"

#include <sys/socket.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <openssl/err.h>

namespace platform::net::openssl {

namespace {

int descriptorOf(BIO* bio) { return static_cast<int>(reinterpret_cast<std::intptr_t>(BIO_get_data(bio))); }

bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

int socketWrite(BIO* bio, const char* data, std::size_t size, std::size_t* written) {
    BIO_clear_retry_flags(bio);
    const ssize_t n = ::send(descriptorOf(bio), data, size, MSG_NOSIGNAL);
    if (n >= 0) {
        *written = static_cast<std::size_t>(n);
        return 1;
    }
    if (wouldBlock(errno)) BIO_set_retry_write(bio);
    return 0;
}

int socketRead(BIO* bio, char* buffer, std::size_t size, std::size_t* read) {
    BIO_clear_retry_flags(bio);
    const ssize_t n = ::recv(descriptorOf(bio), buffer, size, 0);
    if (n > 0) {
        *read = static_cast<std::size_t>(n);
        return 1;
    }
    // 0 without a retry flag is the end of the stream.
    if (n < 0 && wouldBlock(errno)) BIO_set_retry_read(bio);
    return 0;
}

long socketControl(BIO*, int command, long, void*) {
    // Writes go straight to the socket: there is nothing to flush, and no other control applies.
    return command == BIO_CTRL_FLUSH ? 1 : 0;
}

int socketCreate(BIO* bio) {
    BIO_set_init(bio, 1);
    return 1;
}

// Made once and never freed: every secure socket and test server of the process shares it.
const BIO_METHOD* socketMethod() {
    static BIO_METHOD* method = [] {
        BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "non-blocking socket");
        BIO_meth_set_write_ex(m, socketWrite);
        BIO_meth_set_read_ex(m, socketRead);
        BIO_meth_set_ctrl(m, socketControl);
        BIO_meth_set_create(m, socketCreate);
        return m;
    }();
    return method;
}

}  // namespace

BIO* newSocketBio(int fd) {
    BIO* bio = BIO_new(socketMethod());
    if (bio) BIO_set_data(bio, reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)));
    return bio;
}

std::string errorText(const std::string& fallback) {
    const int savedErrno = errno;
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code != 0) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        return buffer;
    }
    if (savedErrno != 0) return std::strerror(savedErrno);
    return fallback;
}

}  // namespace platform::net::openssl
