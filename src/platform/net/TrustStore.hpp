#pragma once

#include <memory>
#include <string>

namespace platform::net {

namespace openssl {
struct TrustStoreAccess;
}

// The trusted root certificates of the program and the one TLS client set-up built on them,
// which every secure socket shares, so that the roots are read once and not once per firewall.
// The HTTP layer verifies its peers against the same roots with the same rule (each of libcurl's
// connections is given them as it starts), so that the web agents and the firewalls are trusted
// alike.
// The roots are the file named by SSL_CERT_FILE when it is set, otherwise the system bundle.
// Verification is never switched off; a root file that cannot be read leaves the store empty, so
// that every peer is refused.
//
// A peer's certificate must chain to one of the roots and name the host: an IP address only
// through an iPAddress entry of its subjectAltName; a host name through a dNSName entry (a
// leading "*." stands for one whole label), or through the subject's CN when the certificate has
// no subjectAltName at all.
class TrustStore {
public:
    static constexpr const char* SYSTEM_BUNDLE = "/etc/ssl/certs/ca-certificates.crt";

    // What tells one state of a root file from another.
    struct RootsVersion {
        std::string path;
        long long mtime = 0;
        long long ctime = 0;
        long long size = 0;
        unsigned long long device = 0;
        unsigned long long inode = 0;
        friend bool operator==(const RootsVersion&, const RootsVersion&) = default;
    };

    // The path in force now (SSL_CERT_FILE or the system bundle).
    static std::string trustedRootsPath();

    // The set-up for the roots in force now. It is made again only when the path changed or the
    // file was changed or replaced (size, times or inode), so that roots taken out of the file
    // stop counting for the next connection; otherwise every caller shares the same one, held by
    // the live network part. Safe from any thread.
    static std::shared_ptr<TrustStore> current();

    ~TrustStore();
    TrustStore(const TrustStore&) = delete;
    TrustStore& operator=(const TrustStore&) = delete;

    bool loaded() const { return loaded_; }
    const std::string& path() const { return path_; }

private:
    friend struct openssl::TrustStoreAccess;
    friend class NetContext;
    struct Native;

    explicit TrustStore(std::string path);

    std::string path_;
    bool loaded_ = false;
    std::unique_ptr<Native> native_;
};

}  // namespace platform::net
