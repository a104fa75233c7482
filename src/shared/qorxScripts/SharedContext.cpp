#include "shared/qorxScripts/SharedContext.hpp"

#include "platform/runtime/LivePart.hpp"

namespace shared::qorxScripts {

using Live = platform::runtime::LivePart<SharedContext>;

SharedContext::SharedContext() { Live::claim(*this, "A shared context is live already"); }

SharedContext::SharedContext(ProcessOwn) {}

SharedContext::~SharedContext() {
    for (;;) {
        Owned last(nullptr, [](void*) {});
        {
            std::lock_guard lock(store_.mutex);
            if (store_.made.empty()) break;
            last = std::move(store_.made.back().object);
            store_.byId[store_.made.back().id] = nullptr;
            store_.made.pop_back();
        }
        // Outside the lock: its destructor may ask for a slot, and a slot it asks for that went
        // already is made again here and goes in its turn.
    }
    Live::release(*this);
}

SharedContext& SharedContext::current() {
    // Never destroyed: worker threads may report while the process ends, and what its objects
    // reach as they go (the frame loop, the file worker) may be gone by then.
    return Live::currentOrLasting([] { return new SharedContext(ProcessOwn{}); });
}

void SharedContext::forget(std::size_t id) {
    Owned gone(nullptr, [](void*) {});
    {
        Store& s = store_;
        std::lock_guard lock(s.mutex);
        if (id >= s.byId.size() || !s.byId[id]) return;
        s.byId[id] = nullptr;
        for (auto it = s.made.begin(); it != s.made.end(); ++it) {
            if (it->id != id) continue;
            gone = std::move(it->object);
            s.made.erase(it);
            break;
        }
    }
}

}  // namespace shared::qorxScripts
