#pragma once

#include <memory>

#include "platform/text/TextLayout.hpp"

typedef struct _PangoContext PangoContext;

namespace platform::text {

// The real layout engine: Pango over Cairo with the system's fonts. Sizes are pixels. Pango sees
// UTF-8 and byte offsets; everything that leaves this engine counts code points again.
// Main thread only (Pango's font map is per thread).
class PangoTextLayoutEngine : public TextLayoutEngine {
public:
    PangoTextLayoutEngine();
    ~PangoTextLayoutEngine() override;
    PangoTextLayoutEngine(const PangoTextLayoutEngine&) = delete;
    PangoTextLayoutEngine& operator=(const PangoTextLayoutEngine&) = delete;

    // The engine that text fields use unless they are given another.
    static std::shared_ptr<PangoTextLayoutEngine> shared();

    std::unique_ptr<TextLayout> layout(const TextLayoutInput& input) const override;

private:
    PangoContext* context_;
};

}  // namespace platform::text
