/*
 * Chooses and makes the control that shows the report's text. A factory set through setFactory
 * serves later calls of create; while none is set, create falls back on a text area that allows
 * selection but no editing.
 */
#include "shared/qorxScripts/crashreport/views/ICrashReportPreview.hpp"

#include "platform/ui/controls/TextArea.hpp"
#include "shared/themes/SharedTheme.hpp"

namespace shared::qorxScripts::crashreport::views {

namespace {
// A function-local static is built on first use, so setFactory works even during another file's
// static initialization.
ICrashReportPreview::Factory& factory() {
    static ICrashReportPreview::Factory f;
    return f;
}
}  // namespace

std::shared_ptr<ICrashReportPreview> ICrashReportPreview::create(const std::string& text) {
    if (factory()) return factory()(text);
    return std::make_shared<TextAreaCrashReportPreview>(text);
}

// An empty function brings the text area back.
void ICrashReportPreview::setFactory(Factory f) { factory() = std::move(f); }

TextAreaCrashReportPreview::TextAreaCrashReportPreview(const std::string& text) {
    auto area = std::make_shared<platform::ui::TextArea>(text);
    area->setEditable(false);
    area->setSelectable(true);
    area->setWordWrap(true);
    // The report's labels are padded to one column, which only a fixed-width font shows.
    area->setTextFormat(platform::text::TextFormat(themes::SharedTheme::DEFAULT_FIXEDWIDTH_FONT, 12));
    area_ = area;
}

std::shared_ptr<platform::ui::UIControl> TextAreaCrashReportPreview::control() { return area_; }

std::string TextAreaCrashReportPreview::text() const {
    // The cast holds because the constructor stores a TextArea in area_ and nothing replaces it.
    return std::static_pointer_cast<platform::ui::TextArea>(area_)->text();
}

}  // namespace shared::qorxScripts::crashreport::views
