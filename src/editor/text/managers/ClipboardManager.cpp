/*
 * Moves plain text between the editor's selection and the general clipboard, and turns a cut or
 * paste into one dispatched text change instead of editing the lines itself. The constructor
 * subscribes to the editor's copy, cut and paste events; their handlers filter the requests and
 * call the public methods, which other code can also call directly. cut() and paste() throw on a
 * read-only editor, so their handlers test for that first and drop the request quietly.
 */
#include "editor/text/managers/ClipboardManager.hpp"

#include <memory>

#include "editor/text/TextEditor.hpp"
#include "editor/text/events/TextEditorChangeEvent.hpp"
#include "editor/text/utils/TextEditorUtil.hpp"
#include "platform/display/Clipboard.hpp"
#include "platform/display/DisplayErrors.hpp"

namespace editor::text::managers {

namespace display = platform::display;
namespace runtime = platform::runtime;
using events::TextEditorChangeEvent;

namespace {

void dispatchOne(TextEditor& editor, changes::TextEditorChange change) {
    editor.dispatchEvent(std::make_shared<TextEditorChangeEvent>(
        TextEditorChangeEvent::TEXT_CHANGE,
        std::make_shared<changes::TextEditorChanges>(changes::TextEditorChanges{std::move(change)})));
}

}  // namespace

ClipboardManager::ClipboardManager(TextEditor& textEditor) : textEditor_(textEditor) {
    textEditor_.addEventListener(runtime::Event::COPY, this, &ClipboardManager::clipboardManager_textEditor_copyHandler,
                                 false, 0, true);
    textEditor_.addEventListener(runtime::Event::CUT, this, &ClipboardManager::clipboardManager_textEditor_cutHandler,
                                 false, 0, true);
    textEditor_.addEventListener(runtime::Event::PASTE, this,
                                 &ClipboardManager::clipboardManager_textEditor_pasteHandler, false, 0, true);
}

void ClipboardManager::copy() {
    if (!textEditor_.hasSelection()) return;
    display::Clipboard::generalClipboard()->setData(display::ClipboardFormats::TEXT_FORMAT, textEditor_.selectedText());
}

void ClipboardManager::cut() {
    if (textEditor_.readOnly()) throw display::IllegalOperationError("Cannot cut when editor is read-only");
    copy();
    // copy() returns silently when nothing is selected, so the same test is needed here before
    // anything is deleted. The order matters too: the selected text must reach the clipboard while
    // it still exists.
    if (!textEditor_.hasSelection()) return;
    if (auto change = utils::TextEditorUtil::deleteSelection(textEditor_)) dispatchOne(textEditor_, std::move(*change));
}

void ClipboardManager::paste() {
    if (textEditor_.readOnly()) throw display::IllegalOperationError("Cannot paste when editor is read-only");
    auto clipboard = display::Clipboard::generalClipboard();
    if (!clipboard->hasFormat(display::ClipboardFormats::TEXT_FORMAT)) return;
    const auto text = clipboard->getData(display::ClipboardFormats::TEXT_FORMAT);
    // Removal and insertion travel in one change, so pasting over a selection is a single step. An
    // empty result means there is nothing to dispatch.
    if (auto change = utils::TextEditorUtil::deleteSelection(textEditor_, text))
        dispatchOne(textEditor_, std::move(*change));
}

void ClipboardManager::clipboardManager_textEditor_copyHandler(runtime::Event& event) {
    if (!event.isDefaultPrevented()) copy();
}

void ClipboardManager::clipboardManager_textEditor_cutHandler(runtime::Event& event) {
    if (!textEditor_.readOnly() && !event.isDefaultPrevented()) cut();
}

void ClipboardManager::clipboardManager_textEditor_pasteHandler(runtime::Event& event) {
    if (!textEditor_.readOnly() && !event.isDefaultPrevented()) paste();
}

}  // namespace editor::text::managers
