#pragma once

#include <memory>
#include <string>

#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/TextArea.hpp"
#include "shared/feathers/controls/TitleWindow.hpp"

namespace shared::qorxScripts::ui::errorConsole::views {

// The error console's log in red, read-only, with "Copy to Clipboard" below it. Sized once from
// the top-level application (0.6 of its width, 0.4 of its height) and closeable.
class ErrorLogPopup : public feathers::controls::TitleWindow {
public:
    ErrorLogPopup();

    const std::string& errorLogInfo() const { return _errorLogInfo; }
    const std::string& setErrorLogInfo(std::string v);

    std::shared_ptr<platform::ui::TextArea> txtLog;
    platform::ui::LabelPtr lblCopy;

    void onClipboardCopy(platform::runtime::Event& e);

    std::string className() const override { return "ErrorLogPopup"; }

protected:
    void initialize() override;
    void update() override;

private:
    std::string _errorLogInfo;
};

using ErrorLogPopupPtr = std::shared_ptr<ErrorLogPopup>;

}  // namespace shared::qorxScripts::ui::errorConsole::views
