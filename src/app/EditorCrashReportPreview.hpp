#pragma once

#include <memory>
#include <string>

#include "shared/qorxScripts/crashreport/views/ICrashReportPreview.hpp"

namespace editor::text {
class TextEditor;
}

namespace app {

// The crash notice's preview in the text editor control: read-only, wrapped, no line numbers.
class EditorCrashReportPreview final : public shared::qorxScripts::crashreport::views::ICrashReportPreview {
public:
    explicit EditorCrashReportPreview(const std::string& text);
    std::shared_ptr<platform::ui::UIControl> control() override;
    std::string text() const override;

    // Makes it the preview of every crash notice from now on.
    static void install();

private:
    // An owner: made before the notice shows it.
    std::shared_ptr<editor::text::TextEditor> editor_;
};

}  // namespace app
