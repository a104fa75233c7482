#include "platform/net/TrustStore.hpp"

#include <arpa/inet.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <openssl/x509v3.h>

#include "platform/net/NetContext.hpp"
#include "platform/net/OpenSsl.hpp"
#include "platform/runtime/Diagnostics.hpp"

namespace platform::net {

namespace {

// A file put in place by rename keeps the time and size it was written with, which may equal the
// old file's; its inode and change time differ.
TrustStore::RootsVersion versionOf(const std::string& path) {
    struct stat st {};
    TrustStore::RootsVersion v{path};
    if (::stat(path.c_str(), &st) == 0) {
        v.mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
        v.ctime = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
        v.size = static_cast<long long>(st.st_size);
        v.device = static_cast<unsigned long long>(st.st_dev);
        v.inode = static_cast<unsigned long long>(st.st_ino);
    }
    return v;
}

bool isAddress(const std::string& host) {
    unsigned char address[16];
    return inet_pton(AF_INET, host.c_str(), address) == 1 || inet_pton(AF_INET6, host.c_str(), address) == 1;
}

// The library matches the host set on each connection (iPAddress names for an address, dNSName
// names for a host name). For a host name it falls back to the subject's CN whenever there is no
// dNSName; the CN may stand in only when the certificate has no subjectAltName at all, so the
// leaf is checked again here by the whole rule.
int verifyPeer(int preverified, X509_STORE_CTX* store) {
    if (!preverified || X509_STORE_CTX_get_error_depth(store) != 0) return preverified;
    X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(store);
    const char* host = X509_VERIFY_PARAM_get0_host(param, 0);
    X509* leaf = X509_STORE_CTX_get_current_cert(store);
    if (!host || !leaf) return preverified;
    if (openssl::leafNamesHost(leaf, host)) return preverified;
    X509_STORE_CTX_set_error(store, X509_V_ERR_HOSTNAME_MISMATCH);
    return 0;
}

}  // namespace

bool openssl::leafNamesHost(X509* leaf, const std::string& host) {
    if (!leaf) return false;
    if (isAddress(host)) return X509_check_ip_asc(leaf, host.c_str(), 0) == 1;
    unsigned flags = X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS;
    if (X509_get_ext_by_NID(leaf, NID_subject_alt_name, -1) >= 0) flags |= X509_CHECK_FLAG_NEVER_CHECK_SUBJECT;
    return X509_check_host(leaf, host.data(), host.size(), flags, nullptr) == 1;
}

bool openssl::expectPeerName(X509_VERIFY_PARAM* param, const std::string& host) {
    if (!param || host.empty()) return false;
    if (isAddress(host)) return X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1;
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    return X509_VERIFY_PARAM_set1_host(param, host.data(), host.size()) == 1;
}

bool openssl::applyPeerRule(SSL_CTX* context, const TrustStore& store, const std::string& host) {
    X509_STORE* roots = SSL_CTX_get_cert_store(TrustStoreAccess::clientContext(store));
    if (!context || !roots) return false;
    SSL_CTX_set1_cert_store(context, roots);
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, verifyPeer);
    return expectPeerName(SSL_CTX_get0_param(context), host);
}

struct TrustStore::Native {
    openssl::SslCtxPtr context;
};

SSL_CTX* openssl::TrustStoreAccess::clientContext(const TrustStore& store) { return store.native_->context.get(); }

std::string TrustStore::trustedRootsPath() {
    const char* env = std::getenv("SSL_CERT_FILE");
    if (env && *env) return env;
    return SYSTEM_BUNDLE;
}

std::shared_ptr<TrustStore> TrustStore::current() {
    return NetContext::current().trustStore(versionOf(trustedRootsPath()));
}

TrustStore::TrustStore(std::string path) : path_(std::move(path)), native_(std::make_unique<Native>()) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    if (!ctx) throw std::runtime_error("TLS client set-up failed: " + openssl::errorText("no context"));
    native_->context.reset(ctx);
    // TLS 1.2 and 1.3, at the system's default security level.
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, verifyPeer);
    // The socket retries a write from its output buffer, which may have moved or grown since.
    // A firewall connection is idle between keep-alives: its read and write buffers (some 34 KB)
    // go back between records instead of staying with each of thousands of connections.
    SSL_CTX_set_mode(ctx,
                     SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER | SSL_MODE_RELEASE_BUFFERS);
    loaded_ = SSL_CTX_load_verify_locations(ctx, path_.c_str(), nullptr) == 1;
    if (!loaded_) {
        runtime::diagnosticWarning("No trusted root certificates could be read from " + path_ + ": " +
                                   openssl::errorText("unreadable"));
    }
}

TrustStore::~TrustStore() = default;

}  // namespace platform::net
