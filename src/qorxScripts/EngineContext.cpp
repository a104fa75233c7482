/*
 * Claims the live place on construction and, on destruction, empties the part before giving that
 * place up, so teardown code calling current() still reaches this part.
 */
#include "qorxScripts/EngineContext.hpp"

#include "qorxScripts/managers/KorvelConnectionManager.hpp"

namespace qorxScripts {

EngineContext::EngineContext(Options options) : options_(options) {
    Live::claim(*this, "A connection engine context is live already");
}

EngineContext::EngineContext() : EngineContext(Options{}) {}

EngineContext::~EngineContext() {
    if (!Live::isLive(*this)) return;
    managers::KorvelConnectionManager::endInstance();
    slots_.endAll();
    Live::release(*this);
}

}  // namespace qorxScripts
