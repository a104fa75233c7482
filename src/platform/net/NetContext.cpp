#include "platform/net/NetContext.hpp"

#include <cstdlib>

#include "platform/net/CurlEngine.hpp"
#include "platform/net/TlsHandshaker.hpp"
#include "platform/runtime/LivePart.hpp"

namespace platform::net {

using Live = runtime::LivePart<NetContext>;

namespace {
// The process's own TLS threads, stopped by a handler registered as they start, after the TLS
// library registered its own clean-up, so that it runs before that clean-up.
TlsHandshaker* ownHandshaker = nullptr;
}  // namespace

NetContext::NetContext() { Live::claim(*this, "A network context is live already"); }

NetContext::NetContext(ProcessOwn) : processOwn_(true) {}

NetContext::~NetContext() {
    delete handshaker_;
    readiness_.reset();
    delete engine_;
    trust_.reset();
    Live::release(*this);
}

NetContext& NetContext::current() {
    return Live::currentOrLasting([] { return new NetContext(ProcessOwn{}); });
}

CurlEngine& NetContext::curlEngine() {
    if (!engine_) engine_ = new CurlEngine();
    return *engine_;
}

TlsHandshaker& NetContext::tlsHandshaker() {
    std::lock_guard lock(handshakerMutex_);
    if (!handshaker_) {
        handshaker_ = new TlsHandshaker();
        if (processOwn_) {
            ownHandshaker = handshaker_;
            std::atexit([] { ownHandshaker->stop(); });
        }
    }
    return *handshaker_;
}

std::shared_ptr<TrustStore> NetContext::trustStore(const TrustStore::RootsVersion& version) {
    std::lock_guard lock(trustMutex_);
    if (!trust_ || !(version == trustVersion_)) {
        trust_.reset(new TrustStore(version.path));
        trustVersion_ = version;
    }
    return trust_;
}

}  // namespace platform::net
