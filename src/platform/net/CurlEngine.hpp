#pragma once

#include <map>
#include <memory>
#include <vector>

#include <curl/curl.h>

#include "platform/net/FrameHook.hpp"

namespace platform::net {

class HttpTransfer;
class TrustStore;

// The process's libcurl multi handle. It runs the pending transfers once per frame of the frame
// loop (attached only while some are pending), checks their deadlines on the loop's clock, and
// delivers outcomes after the transfer step, so that a listener may start or cancel calls.
//
// libcurl keeps finished connections open for reuse, and a reused connection is not verified
// again. So the connections made under one set of trusted roots are never reused under another:
// when TrustStore::current() changes, new hops go to a fresh multi handle, and the old one is
// closed, with its kept connections, once its running transfers are done.
class CurlEngine {
public:
    // The live network part's.
    static CurlEngine& instance();
    static void globalInit();

    // Starts the call; its outcome arrives from a later frame, never from inside start().
    void start(const std::shared_ptr<HttpTransfer>& transfer);
    // Abandons the call; it reports nothing. Harmless for one that ended.
    void cancel(const std::shared_ptr<HttpTransfer>& transfer);
    std::size_t pendingCount() const { return active_.size() + settled_.size(); }

    // One step: what every frame runs.
    void pump();

private:
    CurlEngine();
    ~CurlEngine();
    friend class HttpTransfer;
    friend class NetContext;
    void addEasy(CURL* easy, const std::shared_ptr<HttpTransfer>& transfer);
    void removeEasy(CURL* easy);
    void settle(const std::shared_ptr<HttpTransfer>& transfer);
    void updateHook();
    // Makes `trust` the roots of the multi handle that new hops join.
    void useRoots(const std::shared_ptr<TrustStore>& trust);
    void closeIdleRetired();

    struct Active {
        std::shared_ptr<HttpTransfer> transfer;
        CURLM* multi = nullptr;
    };

    CURLM* multi_ = nullptr;
    // The roots under which multi_'s connections were verified.
    std::shared_ptr<TrustStore> multiTrust_;
    // Earlier multi handles, still running transfers begun under earlier roots.
    std::vector<CURLM*> retired_;
    std::map<CURL*, Active> active_;
    // Ended (or failed to start) and waiting to be delivered by the next pump.
    std::vector<std::shared_ptr<HttpTransfer>> settled_;
    FrameHook hook_;
};

}  // namespace platform::net
