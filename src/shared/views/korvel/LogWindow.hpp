#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/controls/TextArea.hpp"
#include "shared/feathers/controls/TitleWindow.hpp"
#include "shared/omniTracer/OmniTracer.hpp"

namespace shared::views::korvel {

// "Log Details": one of the trace store's texts in a read-only text area. UPDATER_LOG shows the
// updater log as it is when the window is first validated, one entry a line; anything else the
// debug text, which SYSTEM_LOG follows while the window is on the stage.
class LogWindow : public feathers::controls::TitleWindow {
public:
    static inline const std::string SYSTEM_LOG = "SYSTEM_LOG";
    static inline const std::string UPDATER_LOG = "UPDATER_LOG";

    LogWindow();

    // The updater log as the window shows it: "[", the entries a line each, "]".
    static std::string updaterLogText(const std::vector<std::string>& entries);

    std::shared_ptr<platform::ui::TextArea> logTextArea;
    std::optional<std::string> logType;
    std::shared_ptr<omniTracer::OmniTracer> omniTracer;

    void logWindow_creationCompleteHandler(platform::runtime::Event&);
    void logWindow_addedToStageHandler(platform::runtime::Event&);
    void logWindow_removedFromStageHandler(platform::runtime::Event&);
    void logWindow_omniTracer_changeHandler(platform::runtime::Event&);

    std::string className() const override { return "LogWindow"; }

protected:
    void initialize() override;

private:
    void fill();
};

}  // namespace shared::views::korvel
