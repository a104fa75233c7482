#pragma once

#include <memory>
#include <string>

#include "platform/runtime/Event.hpp"

namespace editor::text::events {

// A request about one line: toggle its breakpoint, or select it. Raised by a line renderer on
// itself (it does not bubble, so the editor listens on each renderer it shows) and by the editor
// when a breakpoint is toggled or moves with its line.
class TextEditorLineEvent : public platform::runtime::Event {
public:
    static inline const platform::runtime::EventType<TextEditorLineEvent> TOGGLE_BREAKPOINT{"toggleBreakpoint"};
    static inline const platform::runtime::EventType<TextEditorLineEvent> SELECT_LINE{"selectLine"};

    TextEditorLineEvent(std::string type, int lineIndex) : Event(std::move(type)), lineIndex_(lineIndex) {}

    int lineIndex() const { return lineIndex_; }

    std::shared_ptr<platform::runtime::Event> clone() const override {
        return std::make_shared<TextEditorLineEvent>(type(), lineIndex_);
    }
    std::string className() const override { return "TextEditorLineEvent"; }

private:
    int lineIndex_;
};

}  // namespace editor::text::events
