#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/core/UIControl.hpp"

namespace shared::qorxScripts::crashreport::views {

// The read-only view of the crash report's text in the crash notice. A text area stands in until
// the text editor control takes its place through the factory.
class ICrashReportPreview {
public:
    virtual ~ICrashReportPreview() = default;
    // The control to put in the notice's layout.
    virtual std::shared_ptr<platform::ui::UIControl> control() = 0;
    virtual std::string text() const = 0;

    using Factory = std::function<std::shared_ptr<ICrashReportPreview>(const std::string& text)>;
    // The installed factory, or the read-only text area when none is installed.
    static std::shared_ptr<ICrashReportPreview> create(const std::string& text);
    static void setFactory(Factory factory);
};

// The stand-in: a read-only, word-wrapping text area.
class TextAreaCrashReportPreview final : public ICrashReportPreview {
public:
    explicit TextAreaCrashReportPreview(const std::string& text);
    std::shared_ptr<platform::ui::UIControl> control() override;
    std::string text() const override;

private:
    // An owner: made before the notice shows it.
    std::shared_ptr<platform::ui::UIControl> area_;
};

}  // namespace shared::qorxScripts::crashreport::views
