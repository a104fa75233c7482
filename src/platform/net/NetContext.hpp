#pragma once

#include <memory>
#include <mutex>

#include "platform/net/TrustStore.hpp"

namespace platform::net {

class CurlEngine;
class TlsHandshaker;

// What the network layer keeps for the whole program: the HTTP engine, the TLS threads, the
// trusted roots and the main thread's set of sockets watched for readability. A part made by
// its owner (a test, later the program's one context) is the live part from its constructor to
// its destructor; while none is, the process has a part of its own, made on first use. The
// system's names (CurlEngine::instance(), TlsHandshaker::instance(), TrustStore::current()) go
// to the live part.
//
// The process's own part is never destroyed: sockets and calls held by process-wide owners may
// still end while the process exits. Its TLS threads are stopped at exit, before the TLS
// library's own clean-up, as they always were.
class NetContext {
public:
    // Becomes the live part. Throws std::logic_error while another made part lives.
    NetContext();
    // Joins the TLS threads (they finish the work queued for them) before the engine, the
    // watched set and the roots go, since the threads' work may free what uses them.
    ~NetContext();
    NetContext(const NetContext&) = delete;
    NetContext& operator=(const NetContext&) = delete;

    // The live part, else the process's own.
    static NetContext& current();

    // Each made on first use.
    CurlEngine& curlEngine();
    TlsHandshaker& tlsHandshaker();

    // The roots read from the file of that version: those already held while the file is
    // unchanged, else read afresh. Safe from any thread.
    std::shared_ptr<TrustStore> trustStore(const TrustStore::RootsVersion& version);

    // The socket layer's readiness set; whoever fills it says how it goes.
    std::shared_ptr<void>& socketReadiness() { return readiness_; }

private:
    struct ProcessOwn {};
    explicit NetContext(ProcessOwn);

    bool processOwn_ = false;
    std::mutex trustMutex_;
    std::shared_ptr<TrustStore> trust_;
    TrustStore::RootsVersion trustVersion_;
    std::shared_ptr<void> readiness_;
    // Raw: their destructors are theirs and this part's alone.
    CurlEngine* engine_ = nullptr;
    std::mutex handshakerMutex_;
    TlsHandshaker* handshaker_ = nullptr;
};

}  // namespace platform::net
