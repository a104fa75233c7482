#pragma once

#include <atomic>
#include <stdexcept>

namespace platform::runtime {

// The one live part of a kind (the runtime's, the file system's, …): a part its owner made is
// the live one from its claim to its release; while none is, the process's own part stands in,
// made on first use, so that code reaching for a service before anyone made a part still finds
// one. The slot is atomic because worker threads look up the part they post to.
template <class Part>
class LivePart {
public:
    // Throws std::logic_error with the refusal while another part is live: two would each
    // believe they own the same services.
    static void claim(Part& part, const char* refusal) {
        Part* none = nullptr;
        if (!slot_.compare_exchange_strong(none, &part)) throw std::logic_error(refusal);
    }

    static bool isLive(const Part& part) { return slot_.load() == &part; }

    // Whether the part was the live one; the process's own part never was.
    static bool release(Part& part) {
        Part* self = &part;
        return slot_.compare_exchange_strong(self, nullptr);
    }

    // The live part, else the process's own, made by makeOwn the first time none was live.
    template <class MakeOwn>
    static Part& currentOr(MakeOwn&& makeOwn) {
        if (Part* live = slot_.load()) return *live;
        static Part own = makeOwn();
        return own;
    }

    // The same for a part whose services threads still use while the process ends (after static
    // objects are destroyed): makeOwn returns the process's own part made with new, and it is
    // never destroyed.
    template <class MakeOwn>
    static Part& currentOrLasting(MakeOwn&& makeOwn) {
        if (Part* live = slot_.load()) return *live;
        static Part* own = makeOwn();
        return *own;
    }

private:
    static inline std::atomic<Part*> slot_{nullptr};
};

}  // namespace platform::runtime
