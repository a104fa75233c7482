#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/text/TextEditor.hpp"
#include "editor/text/changes/TextEditorChange.hpp"
#include "editor/text/events/TextEditorChangeEvent.hpp"
#include "platform/display/Keyboard.hpp"
#include "platform/display/KeyboardEvent.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/TextEvent.hpp"
#include "platform/ui/UiTestSupport.hpp"

namespace korvel::testing {

// Keys as the stage raises them: on the object with the keyboard focus inside the editor, so that
// they pass the editor in the capture phase and come back to it bubbling, as the managers expect.
struct Keys {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool command = false;
};

class EditorTest : public UiTest {
public:
    using TextEditor = editor::text::TextEditor;
    using Change = editor::text::changes::TextEditorChange;
    using Changes = editor::text::changes::TextEditorChanges;

    // An editor of 400 by 200 on the stage, validated once.
    std::shared_ptr<TextEditor> makeEditor(const std::string& text, bool readOnly = false) {
        auto editor = std::make_shared<TextEditor>(text, readOnly);
        editor->setSize(400, 200);
        stage->addChild(editor);
        frame();
        return editor;
    }

    // The object inside the editor that has the keyboard focus: its list view once it has one, else
    // a plain child standing in for it.
    platform::display::DisplayObjectPtr focusOf(TextEditor& editor) {
        auto target = editor.stageFocusTarget();
        if (target && target.get() != &editor) return target;
        for (const auto& child : editor.children())
            if (child->name() == "focusStandIn") return child;
        auto standIn = std::make_shared<platform::display::Sprite>();
        standIn->setName("focusStandIn");
        editor.addChild(standIn);
        return standIn;
    }

    // Whether a listener marked the key handled.
    bool press(TextEditor& editor, std::uint32_t keyCode, Keys keys = {}) {
        auto e = std::make_shared<platform::display::KeyboardEvent>(platform::display::KeyboardEvent::KEY_DOWN);
        e->keyCode = keyCode;
        e->shiftKey = keys.shift;
        e->ctrlKey = e->controlKey = keys.ctrl;
        e->altKey = keys.alt;
        e->commandKey = keys.command;
        return !focusOf(editor)->dispatchEvent(e);
    }

    void type(TextEditor& editor, const std::string& text) {
        focusOf(editor)->dispatchEvent(
            std::make_shared<platform::display::TextEvent>(platform::display::TextEvent::TEXT_INPUT, text));
    }

    // An edit request of the stage ("copy", "cut", "paste", "selectAll", "clear"), bubbling.
    void request(TextEditor& editor, const std::string& type) {
        focusOf(editor)->dispatchEvent(std::make_shared<platform::runtime::Event>(type, true, true));
    }

    static void dispatchChanges(TextEditor& editor, Changes changes, std::optional<std::string> origin = std::nullopt) {
        editor.dispatchEvent(std::make_shared<editor::text::events::TextEditorChangeEvent>(
            editor::text::events::TextEditorChangeEvent::TEXT_CHANGE, std::make_shared<Changes>(std::move(changes)),
            std::move(origin)));
    }

    static std::vector<std::string> linesOf(const TextEditor& editor) {
        std::vector<std::string> out;
        for (const auto& line : editor.lines()->toArray()) out.push_back(line->text);
        return out;
    }

    // The caret and the selection as "(line,char)" or "(line,char)-(line,char)", anchor first.
    static std::string caretOf(const TextEditor& editor) {
        const auto at = [](int l, int c) { return "(" + std::to_string(l) + "," + std::to_string(c) + ")"; };
        if (!editor.hasSelection()) return at(editor.caretLineIndex(), editor.caretCharIndex());
        return at(editor.selectionStartLineIndex(), editor.selectionStartCharIndex()) + "-" +
               at(editor.selectionEndLineIndex(), editor.selectionEndCharIndex());
    }
};

}  // namespace korvel::testing
