#pragma once

#include <optional>
#include <string>

#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/TextArea.hpp"
#include "shared/feathers/controls/TitleWindow.hpp"

namespace views::popups {

// "Console": one text in a wrapping text area that fills the window, with "To Clipboard" (copies
// the text) and "Cancel" (takes the window off the pop-up layer). Its owner sets `output`.
class PopupConsole : public shared::feathers::controls::TitleWindow {
public:
    PopupConsole();

    const std::optional<std::string>& output() const { return _output; }
    // Every assignment refreshes the text area, also with the same text.
    void setOutput(std::optional<std::string> v);

    bool isIPad = false;
    std::shared_ptr<platform::ui::TextArea> txtOutput;
    platform::ui::ButtonPtr btnClipboard;
    platform::ui::ButtonPtr btnCancel;

    void onCancelThis(platform::runtime::Event&);
    void onClipboardRequest(platform::runtime::Event&);

    std::string className() const override { return "PopupConsole"; }

protected:
    void update() override;
    void initialize() override;

private:
    std::optional<std::string> _output;
};

}  // namespace views::popups
