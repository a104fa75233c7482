/*
 * Formats an event's type, flags and phase as text.
 */
#include "platform/runtime/Event.hpp"

namespace platform::runtime {

std::string Event::toString() const {
    // className() is virtual, so a DataEvent shows its own name, without its data.
    return "[" + className() + " type=\"" + type_ + "\" bubbles=" + (bubbles_ ? "true" : "false") +
           " cancelable=" + (cancelable_ ? "true" : "false") +
           " eventPhase=" + std::to_string(static_cast<int>(phase_)) + "]";
}

}  // namespace platform::runtime
