#pragma once

#include <cstddef>
#include <memory>

#include "platform/text/TextLayout.hpp"

typedef struct _PangoContext PangoContext;

namespace platform::text {

// The real layout engine: Pango over Cairo with the system's fonts. Sizes are pixels. Pango sees
// UTF-8 and byte offsets; everything that leaves this engine counts code points again.
// Main thread only (Pango's font map is per thread).
//
// A one-line text of a few words is laid out once for every field that shows it in the same
// format at the same width while one of them still holds it: a grid's cells repeat their states,
// ports and names, and each layout is a shaping pass. A layout never changes once made, so the
// fields share it; nothing is kept for a text no field shows any more.
class PangoTextLayoutEngine : public TextLayoutEngine {
public:
    PangoTextLayoutEngine();
    ~PangoTextLayoutEngine() override;
    PangoTextLayoutEngine(const PangoTextLayoutEngine&) = delete;
    PangoTextLayoutEngine& operator=(const PangoTextLayoutEngine&) = delete;

    // The engine that text fields use unless they are given another.
    static std::shared_ptr<PangoTextLayoutEngine> shared();

    std::unique_ptr<TextLayout> layout(const TextLayoutInput& input) const override;

    // How many distinct layouts some field still holds.
    std::size_t sharedLayoutCountForTests() const;

private:
    struct SharedLayouts;

    PangoContext* context_;
    std::unique_ptr<SharedLayouts> shared_;
};

}  // namespace platform::text
