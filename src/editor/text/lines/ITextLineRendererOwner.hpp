#pragma once

#include "platform/runtime/EventDispatcher.hpp"

namespace editor::text::lines {

// What a line renderer reads of the editor that shows it: the horizontal scroll position, which
// keeps the gutter in view, and the object that raises "scroll" (Event::SCROLL) after every
// scroll. The renderer holds its owner weakly and listens weakly.
class ITextLineRendererOwner {
public:
    virtual ~ITextLineRendererOwner() = default;
    // Pixels the text is scrolled to the left.
    virtual double scrollX() const = 0;
    virtual platform::runtime::EventDispatcher& scrollEventSource() = 0;
};

}  // namespace editor::text::lines
