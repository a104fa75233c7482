#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/CookieJar.hpp"
#include "platform/net/NetEvents.hpp"
#include "platform/net/URLRequest.hpp"
#include "platform/runtime/ByteArray.hpp"
#include "platform/runtime/EventDispatcher.hpp"

namespace platform::net {

class HttpTransfer;

enum class URLLoaderDataFormat { TEXT, BINARY };

// Loads one URL at a time over HTTP(S), with the rules of HttpTransfer. Events, each from a later
// frame: "progress" (ProgressEvent), "httpStatus" (HTTPStatusEvent) before the outcome, then one of
// "complete", "ioError" (IOErrorEvent: transport failure, time-out, HTTP status of 400 or more,
// an answer past the request's size limit or one its body sink could not keep) or
// "securityError" (SecurityErrorEvent: TLS failure or a refused redirect). The texts are those
// of Fault::text(). close() abandons the load silently. A loader has its own in-memory cookie jar
// unless given one.
class URLLoader : public runtime::EventDispatcher {
public:
    static inline const runtime::EventType<runtime::Event>& COMPLETE = runtime::Event::COMPLETE;
    static inline const runtime::EventType<IOErrorEvent>& IO_ERROR = IOErrorEvent::IO_ERROR;
    static inline const runtime::EventType<SecurityErrorEvent>& SECURITY_ERROR = SecurityErrorEvent::SECURITY_ERROR;
    static inline const runtime::EventType<ProgressEvent>& PROGRESS = ProgressEvent::PROGRESS;
    static inline const runtime::EventType<HTTPStatusEvent>& HTTP_STATUS = HTTPStatusEvent::HTTP_STATUS;

    URLLoader();
    ~URLLoader() override;

    URLLoaderDataFormat dataFormat() const { return dataFormat_; }
    void setDataFormat(URLLoaderDataFormat f) { dataFormat_ = f; }

    // Abandons a load in progress, then starts this one.
    void load(const URLRequest& request);
    void close();
    bool loading() const { return transfer_ != nullptr; }

    // The received body: as text (TEXT), or as bytes (BINARY). Set when "complete" is raised;
    // empty when the request gave the body to a sink.
    const std::string& data() const { return data_; }
    runtime::ByteArray bytes() const { return runtime::ByteArray(data_); }
    std::uint64_t bytesLoaded() const { return bytesLoaded_; }
    std::uint64_t bytesTotal() const { return bytesTotal_; }
    int status() const { return status_; }

    void setCookieJar(std::shared_ptr<CookieJar> jar) { jar_ = std::move(jar); }
    const std::shared_ptr<CookieJar>& cookieJar() const { return jar_; }

    std::string className() const override { return "URLLoader"; }

private:
    URLLoaderDataFormat dataFormat_ = URLLoaderDataFormat::TEXT;
    std::shared_ptr<HttpTransfer> transfer_;
    std::shared_ptr<CookieJar> jar_;
    std::string data_;
    std::uint64_t bytesLoaded_ = 0;
    std::uint64_t bytesTotal_ = 0;
    int status_ = 0;
};

}  // namespace platform::net
