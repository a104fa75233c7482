#pragma once

#include <memory>
#include <optional>
#include <string>

#include "editor/text/changes/TextEditorChange.hpp"
#include "platform/runtime/Event.hpp"

namespace editor::text::events {

// Every edit of an editor's text: the changes of one edit and where they come from, dispatched
// on the editor. The change list is shared, not copied, by the event and its clones: listeners
// of higher priority may sort and merge it in place before later ones read it.
class TextEditorChangeEvent : public platform::runtime::Event {
public:
    static inline const platform::runtime::EventType<TextEditorChangeEvent> TEXT_CHANGE{"textChange"};
    // Typed, cut, pasted or replaced in this editor.
    static inline const std::string ORIGIN_LOCAL = "local";
    // Undone or redone.
    static inline const std::string ORIGIN_UNDO = "undo";
    // Made by the editor's owner, who dispatches the event itself.
    static inline const std::string ORIGIN_REMOTE = "remote";

    // Absent changes become an empty list; an absent origin is "local" (an empty one stays empty).
    TextEditorChangeEvent(std::string type, std::shared_ptr<changes::TextEditorChanges> changes,
                          std::optional<std::string> origin = std::nullopt)
        : Event(std::move(type)),
          changes_(changes ? std::move(changes) : std::make_shared<changes::TextEditorChanges>()),
          origin_(origin.value_or(ORIGIN_LOCAL)) {}

    changes::TextEditorChanges& changes() const { return *changes_; }
    const std::shared_ptr<changes::TextEditorChanges>& sharedChanges() const { return changes_; }
    const std::string& origin() const { return origin_; }

    std::shared_ptr<platform::runtime::Event> clone() const override {
        return std::make_shared<TextEditorChangeEvent>(type(), changes_, origin_);
    }
    std::string className() const override { return "TextEditorChangeEvent"; }

private:
    std::shared_ptr<changes::TextEditorChanges> changes_;
    std::string origin_;
};

}  // namespace editor::text::events
