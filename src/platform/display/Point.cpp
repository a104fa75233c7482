/*
 * Formats a point as text, such as (x=1.5, y=2.5).
 */
#include "platform/display/Point.hpp"

#include <fmt/format.h>

namespace platform::display {

std::string Point::toString() const { return fmt::format("(x={}, y={})", x, y); }

}  // namespace platform::display
