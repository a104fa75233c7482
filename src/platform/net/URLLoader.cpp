/*
 * Translates a URLRequest into an HttpTransfer, starts it on the shared CurlEngine and turns its
 * callbacks into events. transfer_ serves both as the loading flag and as the identity of the load
 * in progress, so a callback left over from an earlier load is ignored. Listeners run inside the
 * callbacks and may close, restart or destroy the loader; hence the second check after the status
 * event, and no member is touched after the final event.
 */
#include "platform/net/URLLoader.hpp"

#include "platform/net/CurlEngine.hpp"
#include "platform/net/HttpTransfer.hpp"
#include "platform/net/NetEvents.hpp"

namespace platform::net {

URLLoader::URLLoader() : jar_(std::make_shared<CookieJar>()) {}

URLLoader::~URLLoader() { close(); }

void URLLoader::close() {
    if (!transfer_) return;
    CurlEngine::instance().cancel(transfer_);
    transfer_.reset();
}

void URLLoader::load(const URLRequest& request) {
    close();
    data_.clear();
    bytesLoaded_ = bytesTotal_ = 0;
    status_ = 0;

    HttpRequest r;
    r.url = request.url;
    r.method = request.method;
    r.contentType = request.contentType;
    // A timeout of zero or less takes HttpRequest's own default.
    r.timeout = request.timeout > std::chrono::milliseconds::zero() ? request.timeout : HttpRequest{}.timeout;
    r.maxBodyBytes = request.maxBodyBytes;
    r.bodySink = request.bodySink;
    for (const auto& h : request.requestHeaders) r.headers.push_back({h.name, h.value});
    if (auto* vars = std::get_if<URLVariables>(&request.data)) {
        r.fields = vars->fields();
    } else if (auto* text = std::get_if<std::string>(&request.data)) {
        r.body = *text;
    } else if (auto* bytes = std::get_if<runtime::ByteArray>(&request.data)) {
        r.body = bytes->toString();
    }

    std::weak_ptr<void> life = lifeToken();
    HttpTransfer::Callbacks callbacks;
    auto* self = this;
    // Each callback checks that this loader still runs the same transfer: a listener may have
    // closed it or started another load.
    auto current = std::make_shared<std::weak_ptr<HttpTransfer>>();
    // The callbacks are built before the transfer they belong to, so they share a slot filled in
    // afterwards; a strong pointer there would make the transfer own itself. life is tested first
    // because self may already dangle.
    auto same = [self, life, current] {
        return !life.expired() && self->transfer_ && self->transfer_ == current->lock();
    };
    callbacks.onProgress = [self, same](std::uint64_t loaded, std::uint64_t total) {
        if (!same()) return;
        self->bytesLoaded_ = loaded;
        self->bytesTotal_ = total;
        self->dispatchEvent(std::make_shared<ProgressEvent>(PROGRESS, loaded, total));
    };
    callbacks.onResult = [self, same, life](HttpResponse& response) {
        if (!same()) return;
        // Holding the old transfer keeps its address from being reused, so a load started by a
        // listener cannot compare equal to it.
        auto keep = self->transfer_;
        self->status_ = response.status;
        self->dispatchEvent(std::make_shared<HTTPStatusEvent>(response.status));
        if (life.expired() || self->transfer_ != keep) return;
        // Cleared before the final event, so that loading() is false in its listeners and a new
        // load started there is not wiped out.
        self->transfer_.reset();
        self->data_ = std::move(response.body);
        self->bytesLoaded_ = response.bodyBytes;
        if (self->bytesTotal_ < self->bytesLoaded_) self->bytesTotal_ = self->bytesLoaded_;
        self->dispatchEvent(COMPLETE);
    };
    callbacks.onFault = [self, same, life](const Fault& fault) {
        if (!same()) return;
        auto keep = self->transfer_;
        if (fault.kind == Fault::Kind::HttpStatus) {
            self->status_ = fault.statusCode;
            self->data_ = fault.content;
            self->dispatchEvent(std::make_shared<HTTPStatusEvent>(fault.statusCode));
            if (life.expired() || self->transfer_ != keep) return;
        }
        self->transfer_.reset();
        if (fault.kind == Fault::Kind::Tls || fault.kind == Fault::Kind::Redirect) {
            self->dispatchEvent(std::make_shared<SecurityErrorEvent>(fault.text()));
        } else {
            self->dispatchEvent(std::make_shared<IOErrorEvent>(fault.text(), false, false));
        }
    };
    transfer_ = std::make_shared<HttpTransfer>(std::move(r), jar_, std::move(callbacks));
    *current = transfer_;
    // Started last, when transfer_ and the slot both name the transfer and same() can succeed.
    CurlEngine::instance().start(transfer_);
}

}  // namespace platform::net
