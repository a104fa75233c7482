#pragma once

#include <memory>
#include <string>

#include "platform/runtime/Event.hpp"

namespace editor::text::events {

// The editor's caret or selection changed; the new values are read from the editor.
class TextEditorEvent : public platform::runtime::Event {
public:
    static inline const platform::runtime::EventType<TextEditorEvent> SELECTION_CHANGE{"selectionChange"};

    explicit TextEditorEvent(std::string type) : Event(std::move(type)) {}

    std::shared_ptr<platform::runtime::Event> clone() const override {
        return std::make_shared<TextEditorEvent>(type());
    }
    std::string className() const override { return "TextEditorEvent"; }
};

}  // namespace editor::text::events
