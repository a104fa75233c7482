/*
 * Shows a log text in a window and copies it to the clipboard on request. The setter only stores
 * the text and marks the data invalid; update later moves it into the text area. Text set before
 * initialize has built the controls is therefore kept and shown afterwards.
 */
#include "shared/qorxScripts/ui/errorConsole/views/ErrorLogPopup.hpp"

#include "platform/display/MouseEvent.hpp"
#include "platform/sys/Clipboard.hpp"
#include "platform/ui/controls/Application.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/layout/PercentLayoutData.hpp"
#include "shared/themes/SharedTheme.hpp"

namespace shared::qorxScripts::ui::errorConsole::views {

using namespace platform::ui;

ErrorLogPopup::ErrorLogPopup() {
    // An application of 1000 by 800 gives a popup of 600 by 320; without one no size is set here.
    if (auto app = Application::topLevelApplication()) setSize(app->width() * 0.6, app->height() * 0.4);
    setCloseEnabled(true);
}

const std::string& ErrorLogPopup::setErrorLogInfo(std::string v) {
    _errorLogInfo = std::move(v);
    // Several calls before the next update lead to one change of the text area, with the last
    // text.
    setInvalid(InvalidationFlag::Data);
    return _errorLogInfo;
}

void ErrorLogPopup::initialize() {
    auto layout = std::make_shared<VerticalLayout>();
    layout->setGap(6);
    layout->setPadding(6);
    setLayout(layout);

    txtLog = std::make_shared<TextArea>();
    txtLog->setEditable(false);
    txtLog->setLayoutData(VerticalLayoutData::fill());
    txtLog->setTextFormat(platform::text::TextFormat(themes::SharedTheme::DEFAULT_FONT, 13, 0xF00101));
    addChild(txtLog);

    auto footer = std::make_shared<LayoutGroup>();
    footer->setLayoutData(VerticalLayoutData::fillHorizontal());
    auto row = std::make_shared<HorizontalLayout>();
    row->setHorizontalAlign(HorizontalAlign::Right);
    row->setVerticalAlign(VerticalAlign::Middle);
    footer->setLayout(row);
    lblCopy = std::make_shared<Label>();
    lblCopy->setHtmlText("<u>Copy to Clipboard</u>");
    lblCopy->setButtonMode(true);
    lblCopy->setUseHandCursor(true);
    // Makes the label itself, not a child inside it, the target of the click.
    lblCopy->setMouseChildren(false);
    lblCopy->setDoubleClickEnabled(false);
    lblCopy->addEventListener(platform::display::MouseEvent::CLICK, this, &ErrorLogPopup::onClipboardCopy);
    footer->addChild(lblCopy);
    addChild(footer);

    TitleWindow::initialize();
}

void ErrorLogPopup::update() {
    // txtLog is null until initialize has run. The flag check avoids setting a long text again
    // when something else caused the update.
    if (isInvalid(InvalidationFlag::Data) && txtLog) txtLog->setText(_errorLogInfo);
    TitleWindow::update();
}

void ErrorLogPopup::onClipboardCopy(platform::runtime::Event&) {
    // Copies the stored string, so a text not yet rendered is already included.
    platform::sys::Clipboard::generalClipboard()->setData(platform::sys::ClipboardFormat::Text, _errorLogInfo);
}

}  // namespace shared::qorxScripts::ui::errorConsole::views
