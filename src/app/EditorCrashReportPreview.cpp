/*
 * Shows a crash report's text in a text editor control and registers itself, through a factory, as
 * the maker of such previews.
 */
#include "app/EditorCrashReportPreview.hpp"

#include "editor/text/TextEditor.hpp"

namespace app {

EditorCrashReportPreview::EditorCrashReportPreview(const std::string& text)
    : editor_(std::make_shared<editor::text::TextEditor>(text, true)) {
    editor_->setShowLineNumbers(false);
    editor_->setWordWrap(true);
}

std::shared_ptr<platform::ui::UIControl> EditorCrashReportPreview::control() { return editor_; }

std::string EditorCrashReportPreview::text() const { return editor_->text(); }

void EditorCrashReportPreview::install() {
    // The lambda captures nothing, so the factory can be kept after this call returns.
    ICrashReportPreview::setFactory(
        [](const std::string& text) { return std::make_shared<EditorCrashReportPreview>(text); });
}

}  // namespace app
