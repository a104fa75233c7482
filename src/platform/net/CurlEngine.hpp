#pragma once

#include <map>
#include <memory>
#include <vector>

#include <curl/curl.h>

#include "platform/net/FrameHook.hpp"

namespace platform::net {

class HttpTransfer;

// The process's libcurl multi handle. It runs the pending transfers once per frame of the frame
// loop (attached only while some are pending), checks their deadlines on the loop's clock, and
// delivers outcomes after the transfer step, so that a listener may start or cancel calls.
class CurlEngine {
public:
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
    void addEasy(CURL* easy, const std::shared_ptr<HttpTransfer>& transfer);
    void removeEasy(CURL* easy);
    void settle(const std::shared_ptr<HttpTransfer>& transfer);
    void updateHook();

    CURLM* multi_ = nullptr;
    std::map<CURL*, std::shared_ptr<HttpTransfer>> active_;
    // Ended (or failed to start) and waiting to be delivered by the next pump.
    std::vector<std::shared_ptr<HttpTransfer>> settled_;
    FrameHook hook_;
};

}  // namespace platform::net
