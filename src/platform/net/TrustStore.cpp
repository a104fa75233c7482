#include "platform/net/TrustStore.hpp"

#include <arpa/inet.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <map>

#include <mbedtls/asn1.h>
#include <mbedtls/oid.h>

#include "platform/runtime/Diagnostics.hpp"

namespace platform::net {

namespace {

std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool nameMatches(const std::string& pattern, const std::string& host) {
    const std::string p = lower(pattern), h = lower(host);
    if (p == h) return true;
    if (p.size() > 2 && p.compare(0, 2, "*.") == 0) {
        auto dot = h.find('.');
        return dot != std::string::npos && dot > 0 && h.substr(dot) == p.substr(1);
    }
    return false;
}

struct FileVersion {
    std::string path;
    long long mtime = 0;
    long long size = 0;
    friend bool operator==(const FileVersion&, const FileVersion&) = default;
};

FileVersion versionOf(const std::string& path) {
    struct stat st {};
    FileVersion v{path};
    if (::stat(path.c_str(), &st) == 0) {
        v.mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
        v.size = static_cast<long long>(st.st_size);
    }
    return v;
}

}  // namespace

std::string TrustStore::trustedRootsPath() {
    const char* env = std::getenv("SSL_CERT_FILE");
    if (env && *env) return env;
    return SYSTEM_BUNDLE;
}

std::shared_ptr<TrustStore> TrustStore::current() {
    static std::shared_ptr<TrustStore> store;
    static FileVersion version;
    FileVersion now = versionOf(trustedRootsPath());
    if (!store || !(now == version)) {
        store.reset(new TrustStore(now.path));
        version = now;
    }
    return store;
}

TrustStore::TrustStore(std::string path) : path_(std::move(path)) {
    mbedtls_entropy_init(&entropy_);
    mbedtls_ctr_drbg_init(&drbg_);
    mbedtls_x509_crt_init(&roots_);
    mbedtls_ssl_config_init(&config_);
    static const char personal[] = "korvel-secure-socket";
    if (mbedtls_ctr_drbg_seed(&drbg_, mbedtls_entropy_func, &entropy_,
                              reinterpret_cast<const unsigned char*>(personal), sizeof personal - 1) != 0) {
        runtime::diagnosticError("TLS random generator could not be seeded");
    }
    int parsed = mbedtls_x509_crt_parse_file(&roots_, path_.c_str());
    // A positive result counts certificates that failed to parse; the rest are usable.
    loaded_ = parsed >= 0 && roots_.version != 0;
    if (!loaded_) runtime::diagnosticWarning("No trusted root certificates could be read from " + path_);
    mbedtls_ssl_config_defaults(&config_, MBEDTLS_SSL_IS_CLIENT, MBEDTLS_SSL_TRANSPORT_STREAM,
                                MBEDTLS_SSL_PRESET_DEFAULT);
    mbedtls_ssl_conf_rng(&config_, mbedtls_ctr_drbg_random, &drbg_);
    // The chain is verified during the handshake; the result is read afterwards so that an IP
    // address can be matched against the iPAddress names, which the library does not do.
    mbedtls_ssl_conf_authmode(&config_, MBEDTLS_SSL_VERIFY_OPTIONAL);
    mbedtls_ssl_conf_ca_chain(&config_, &roots_, nullptr);
}

TrustStore::~TrustStore() {
    mbedtls_ssl_config_free(&config_);
    mbedtls_x509_crt_free(&roots_);
    mbedtls_ctr_drbg_free(&drbg_);
    mbedtls_entropy_free(&entropy_);
}

bool certificateMatchesHost(const mbedtls_x509_crt& certificate, const std::string& host) {
    unsigned char ip[16];
    std::size_t ipLength = 0;
    if (::inet_pton(AF_INET, host.c_str(), ip) == 1) {
        ipLength = 4;
    } else if (::inet_pton(AF_INET6, host.c_str(), ip) == 1) {
        ipLength = 16;
    }
    for (const mbedtls_x509_sequence* san = &certificate.subject_alt_names; san && san->buf.p; san = san->next) {
        const int tag = san->buf.tag;
        if (tag == (MBEDTLS_ASN1_CONTEXT_SPECIFIC | 7)) {
            if (ipLength && san->buf.len == ipLength && std::memcmp(san->buf.p, ip, ipLength) == 0) return true;
        } else if (tag == (MBEDTLS_ASN1_CONTEXT_SPECIFIC | 2)) {
            std::string name(reinterpret_cast<const char*>(san->buf.p), san->buf.len);
            if (ipLength ? lower(name) == lower(host) : nameMatches(name, host)) return true;
        }
    }
    for (const mbedtls_x509_name* n = &certificate.subject; n; n = n->next) {
        if (n->oid.p && MBEDTLS_OID_CMP(MBEDTLS_OID_AT_CN, &n->oid) == 0) {
            std::string cn(reinterpret_cast<const char*>(n->val.p), n->val.len);
            if (ipLength ? cn == host : nameMatches(cn, host)) return true;
        }
    }
    return false;
}

}  // namespace platform::net
