#include "shared/qorxScripts/SharedContext.hpp"

#include "platform/runtime/LivePart.hpp"

namespace shared::qorxScripts {

using Live = platform::runtime::LivePart<SharedContext>;

SharedContext::SharedContext() { Live::claim(*this, "A shared context is live already"); }

SharedContext::SharedContext(ProcessOwn) {}

SharedContext::~SharedContext() {
    slots_.endAll();
    Live::release(*this);
}

SharedContext& SharedContext::current() {
    // Never destroyed: worker threads may report while the process ends, and what its objects
    // reach as they go (the frame loop, the file worker) may be gone by then.
    return Live::currentOrLasting([] { return new SharedContext(ProcessOwn{}); });
}

}  // namespace shared::qorxScripts
