/*
 * Ties a context's lifetime to the process-wide live slot, which the public constructor claims,
 * the destructor releases and current() reads.
 */
#include "frontline/FrontlineContext.hpp"

#include "frontline/business/ServiceLocator.hpp"
#include "frontline/control/FrontlineEventDispatcher.hpp"
#include "frontline/view/ViewLocator.hpp"
#include "platform/runtime/LivePart.hpp"

namespace frontline {

using Live = platform::runtime::LivePart<FrontlineContext>;

FrontlineContext::FrontlineContext() { Live::claim(*this, "A framework context is live already"); }

FrontlineContext::FrontlineContext(ProcessOwn) {}

FrontlineContext::~FrontlineContext() {
    // A part that is not live leaves here; its members then go in reverse order of declaration,
    // again with the bus last.
    if (!Live::isLive(*this)) return;
    viewLocator_.reset();
    serviceLocator_.reset();
    eventDispatcher_.reset();
    Live::release(*this);
}

FrontlineContext& FrontlineContext::current() {
    return Live::currentOr([] { return FrontlineContext{ProcessOwn{}}; });
}

}  // namespace frontline
