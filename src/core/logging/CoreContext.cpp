#include "core/logging/CoreContext.hpp"

#include "core/logging/targets/WriterThread.hpp"
#include "platform/runtime/Diagnostics.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "platform/runtime/LivePart.hpp"

namespace core {

using Live = platform::runtime::LivePart<CoreContext>;

CoreContext::CoreContext(ProcessOwn)
    : fileWriter_(std::make_shared<logging::targets::WriterThread>()),
      sysPrintWriter_(std::make_shared<logging::targets::WriterThread>()) {}

CoreContext::CoreContext() : CoreContext(ProcessOwn{}) {
    Live::claim(*this, "A core context is live already");
    // The trace filter is kept beside the hook for a lock-free look; this part has no hook yet.
    logging::Trace::setHook({});
}

CoreContext::~CoreContext() {
    // A refused part has nothing to hand back.
    if (!Live::isLive(*this)) return;
    for (auto* writer : {fileWriter_.get(), sysPrintWriter_.get()}) {
        writer->drain();
        writer->stop();
    }
    // The handlers a logger of this part installed would send the platform's reports to the
    // next part's logger, which may have been told nothing of them.
    if (logger_.initialized) {
        platform::runtime::setUncaughtHandler({});
        platform::runtime::setDiagnosticHandler({});
    }
    Live::release(*this);
    // The filter follows the hook of the part live now.
    auto& next = current().trace_;
    std::shared_ptr<const logging::Trace::Hook> hook;
    std::int32_t readsThrough;
    {
        std::lock_guard lock(next.mutex);
        hook = next.hook;
        readsThrough = next.readsThrough;
    }
    logging::Trace::setHook(hook ? *hook : logging::Trace::Hook{}, readsThrough);
}

CoreContext& CoreContext::current() {
    return Live::currentOrLasting([] { return new CoreContext(ProcessOwn{}); });
}

}  // namespace core
