#include "TlsTestClient.hpp"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <stdexcept>
#include <thread>

#include <fmt/format.h>

namespace tools::sim::testing {

using Clock = std::chrono::steady_clock;

TlsTestClient::TlsTestClient(const std::string& caFile, const std::string& address, int port) {
    mbedtls_net_init(&net_);
    mbedtls_ssl_init(&ssl_);
    mbedtls_ssl_config_init(&conf_);
    mbedtls_x509_crt_init(&ca_);
    mbedtls_entropy_init(&entropy_);
    mbedtls_ctr_drbg_init(&drbg_);
    if (mbedtls_ctr_drbg_seed(&drbg_, mbedtls_entropy_func, &entropy_, nullptr, 0) != 0 ||
        mbedtls_x509_crt_parse_file(&ca_, caFile.c_str()) != 0 ||
        mbedtls_ssl_config_defaults(&conf_, MBEDTLS_SSL_IS_CLIENT, MBEDTLS_SSL_TRANSPORT_STREAM,
                                    MBEDTLS_SSL_PRESET_DEFAULT) != 0) {
        throw std::runtime_error("TLS client setup failed");
    }
    mbedtls_ssl_conf_authmode(&conf_, MBEDTLS_SSL_VERIFY_REQUIRED);
    mbedtls_ssl_conf_ca_chain(&conf_, &ca_, nullptr);
    mbedtls_ssl_conf_rng(&conf_, mbedtls_ctr_drbg_random, &drbg_);
    if (mbedtls_ssl_setup(&ssl_, &conf_) != 0 || mbedtls_ssl_set_hostname(&ssl_, address.c_str()) != 0) {
        throw std::runtime_error("TLS client setup failed");
    }
    const int rc = mbedtls_net_connect(&net_, address.c_str(), std::to_string(port).c_str(), MBEDTLS_NET_PROTO_TCP);
    if (rc != 0) throw std::runtime_error(fmt::format("connect to {}:{} failed (-0x{:04x})", address, port, -rc));
    const int one = 1;
    ::setsockopt(net_.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    mbedtls_net_set_nonblock(&net_);
    mbedtls_ssl_set_bio(&ssl_, &net_, mbedtls_net_send, mbedtls_net_recv, nullptr);
}

TlsTestClient::~TlsTestClient() {
    mbedtls_ssl_free(&ssl_);
    mbedtls_ssl_config_free(&conf_);
    mbedtls_x509_crt_free(&ca_);
    mbedtls_ctr_drbg_free(&drbg_);
    mbedtls_entropy_free(&entropy_);
    mbedtls_net_free(&net_);
}

namespace {
void waitFor(int fd, short events, Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd p{fd, events, 0};
    ::poll(&p, 1, int(std::max<long long>(0, left)));
}
}  // namespace

int TlsTestClient::handshake(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const int rc = mbedtls_ssl_handshake(&ssl_);
        if (rc != MBEDTLS_ERR_SSL_WANT_READ && rc != MBEDTLS_ERR_SSL_WANT_WRITE) return rc;
        if (Clock::now() > deadline) return MBEDTLS_ERR_SSL_TIMEOUT;
        waitFor(net_.fd, rc == MBEDTLS_ERR_SSL_WANT_READ ? POLLIN : POLLOUT, deadline);
    }
}

std::uint32_t TlsTestClient::verifyFlags() const { return mbedtls_ssl_get_verify_result(&ssl_); }

void TlsTestClient::write(const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (done < bytes.size()) {
        const int rc = mbedtls_ssl_write(&ssl_, bytes.data() + done, bytes.size() - done);
        if (rc > 0) {
            done += std::size_t(rc);
        } else if (rc == MBEDTLS_ERR_SSL_WANT_WRITE || rc == MBEDTLS_ERR_SSL_WANT_READ) {
            if (Clock::now() > deadline) throw std::runtime_error("TLS write timed out");
            waitFor(net_.fd, POLLOUT, deadline);
        } else {
            throw std::runtime_error(fmt::format("TLS write failed (-0x{:04x})", -rc));
        }
    }
}

TlsTestClient::ReadResult TlsTestClient::read(std::size_t count, std::chrono::milliseconds timeout) {
    ReadResult r;
    const auto deadline = Clock::now() + timeout;
    unsigned char buf[4096];
    while (r.bytes.size() < count) {
        const int rc = mbedtls_ssl_read(&ssl_, buf, sizeof buf);
        if (rc > 0) {
            r.bytes.insert(r.bytes.end(), buf, buf + rc);
            ++r.reads;
            continue;
        }
        if (rc == MBEDTLS_ERR_SSL_WANT_READ) {
            if (Clock::now() > deadline) break;
            waitFor(net_.fd, POLLIN, deadline);
            continue;
        }
        r.end = rc == MBEDTLS_ERR_SSL_PEER_CLOSE_NOTIFY ? End::CloseNotify
                : rc == 0 || rc == MBEDTLS_ERR_SSL_CONN_EOF || rc == MBEDTLS_ERR_NET_CONN_RESET ? End::Eof
                                                                                               : End::Error;
        break;
    }
    return r;
}

TlsTestClient::ReadResult TlsTestClient::readNow() { return read(SIZE_MAX, std::chrono::milliseconds(0)); }

}  // namespace tools::sim::testing
