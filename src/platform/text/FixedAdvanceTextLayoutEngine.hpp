#pragma once

#include "platform/text/TextLayout.hpp"

namespace platform::text {

// A layout engine in which every code point is `advance` wide and every line `ascent + descent`
// high, whatever its font: geometry that tests can compute by hand and that is the same on every
// machine. Wraps at spaces like the real engine (a word longer than the line is cut), honours
// margins, indent, leading and alignment, and draws each character as a box in its colour.
class FixedAdvanceTextLayoutEngine : public TextLayoutEngine {
public:
    explicit FixedAdvanceTextLayoutEngine(double advance = 10, double ascent = 12, double descent = 4)
        : advance_(advance), ascent_(ascent), descent_(descent) {}

    std::unique_ptr<TextLayout> layout(const TextLayoutInput& input) const override;

private:
    double advance_;
    double ascent_;
    double descent_;
};

}  // namespace platform::text
