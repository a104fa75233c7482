/*
 * Tracks which display context is current: the public constructor claims that place, the
 * destructor releases it, and current() otherwise falls back to a context built on demand.
 */
#include "platform/display/DisplayContext.hpp"

#include "platform/display/Clipboard.hpp"
#include "platform/display/ImageCache.hpp"
#include "platform/runtime/LivePart.hpp"

namespace platform::display {

using Live = runtime::LivePart<DisplayContext>;

DisplayContext::DisplayContext() { Live::claim(*this, "A display context is live already"); }

// Claims nothing, so the fallback does not occupy the place a later public construction claims.
DisplayContext::DisplayContext(ProcessOwn) {}

DisplayContext::~DisplayContext() { Live::release(*this); }

DisplayContext& DisplayContext::current() {
    return Live::currentOrLasting([] { return new DisplayContext(ProcessOwn{}); });
}

std::shared_ptr<Clipboard> DisplayContext::clipboard() {
    if (!clipboard_) clipboard_ = std::make_shared<Clipboard>();
    return clipboard_;
}

}  // namespace platform::display
