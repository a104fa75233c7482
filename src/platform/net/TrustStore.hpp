#pragma once

#include <memory>
#include <string>

#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/ssl.h>
#include <mbedtls/x509_crt.h>

namespace platform::net {

// The trusted root certificates of the program and the TLS client set-up built on them. The roots
// are the file named by SSL_CERT_FILE when it is set, otherwise the system bundle. Verification is
// never switched off; a root file that cannot be read leaves the store empty, so that every peer
// is refused.
class TrustStore {
public:
    static constexpr const char* SYSTEM_BUNDLE = "/etc/ssl/certs/ca-certificates.crt";

    // The path in force now (SSL_CERT_FILE or the system bundle).
    static std::string trustedRootsPath();

    // The client set-up for the roots in force now; loaded once per path and file version and
    // shared by every secure socket (main thread only).
    static std::shared_ptr<TrustStore> current();

    ~TrustStore();
    TrustStore(const TrustStore&) = delete;
    TrustStore& operator=(const TrustStore&) = delete;

    const mbedtls_ssl_config* config() const { return &config_; }
    bool loaded() const { return loaded_; }
    const std::string& path() const { return path_; }

private:
    explicit TrustStore(std::string path);

    std::string path_;
    bool loaded_ = false;
    mbedtls_entropy_context entropy_;
    mbedtls_ctr_drbg_context drbg_;
    mbedtls_x509_crt roots_;
    mbedtls_ssl_config config_;
};

// Whether the certificate names the host: for an IP address, an iPAddress entry of its
// subjectAltName equal to the address, or a dNSName entry or the subject's CN equal to the dotted
// text; for a name, a dNSName entry (with a leading "*." wildcard of one label) or the CN.
bool certificateMatchesHost(const mbedtls_x509_crt& certificate, const std::string& host);

}  // namespace platform::net
