#pragma once

// Internal to the TLS code of platform/net and to the test servers built on the same library:
// product code never includes this header, so that no OpenSSL type reaches it.

#include <memory>
#include <string>

#include <openssl/bio.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

namespace platform::net {

class TrustStore;

namespace openssl {

// A BIO over a non-blocking socket it does not own. Writes use send() with MSG_NOSIGNAL, so a
// peer that has gone away gives EPIPE instead of a SIGPIPE that would end the process; a would-
// block is a retry, which the SSL layer reports as SSL_ERROR_WANT_READ or _WANT_WRITE.
BIO* newSocketBio(int fd);

// The text of the oldest error queued by the library on this thread (clearing the queue), else
// the system's text for errno after a failed socket call, else `fallback`.
std::string errorText(const std::string& fallback);

struct SslFree {
    void operator()(SSL* ssl) const { SSL_free(ssl); }
};
struct SslCtxFree {
    void operator()(SSL_CTX* ctx) const { SSL_CTX_free(ctx); }
};
using SslPtr = std::unique_ptr<SSL, SslFree>;
using SslCtxPtr = std::unique_ptr<SSL_CTX, SslCtxFree>;

// Whether a peer's leaf certificate names `host`: an IP address only through an iPAddress entry
// of its subjectAltName, a host name through a dNSName entry, or through the subject's CN when
// the certificate has no subjectAltName at all. The chain is the handshake's business.
bool leafNamesHost(X509* leaf, const std::string& host);

// Sets the name a peer must carry for `host` on a verify param, by the rule above: an address as
// an IP address (iPAddress names only), a host name as a host without partial wildcards. The
// CN-only-without-subjectAltName part is the verify callback's, which applyPeerRule and the
// secure sockets' context install. False when the library refuses the host.
bool expectPeerName(X509_VERIFY_PARAM* param, const std::string& host);

// Makes a client context made by another library (libcurl makes one per connection) verify its
// peer exactly as the secure sockets do: against the roots of `store` (shared, not read again),
// with the same verify callback, expecting `host`. False when that cannot be set up; the
// connection must then not go ahead.
bool applyPeerRule(SSL_CTX* context, const TrustStore& store, const std::string& host);

// The client context of a trust store: every secure socket's SSL is made from it.
struct TrustStoreAccess {
    static SSL_CTX* clientContext(const TrustStore& store);
};

}  // namespace openssl
}  // namespace platform::net
