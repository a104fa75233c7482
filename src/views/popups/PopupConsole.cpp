/*
 * Keeps one optional string and shows it in a text area, with footer buttons that copy it or close
 * the window. That string is the shared state: the setter stores it and marks the data invalid, a
 * later update pass writes it into the text area, and the copy button reads it directly. It may be
 * set before or after the controls exist, because building them takes whatever is stored by then.
 */
#include "views/popups/PopupConsole.hpp"

#include "core/logging/Logger.hpp"
#include "platform/sys/Clipboard.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/layout/PercentLayoutData.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "shared/qorxScripts/utils/Mobile.hpp"
#include "shared/themes/SharedTheme.hpp"

namespace views::popups {

using namespace platform::ui;
using platform::runtime::Event;
using shared::themes::SharedTheme;

PopupConsole::PopupConsole() : isIPad(shared::qorxScripts::utils::Mobile::isIPad()) { setTitle("Console"); }

void PopupConsole::setOutput(std::optional<std::string> v) {
    _output = std::move(v);
    setInvalid(InvalidationFlag::Data);
}

void PopupConsole::initialize() {
    auto layout = std::make_shared<VerticalLayout>();
    layout->setHorizontalAlign(HorizontalAlign::Center);
    layout->setGap(10);
    layout->setPadding(10);
    setLayout(layout);

    // An output set before this point is shown from the start; an unset one shows as empty text.
    txtOutput = std::make_shared<TextArea>(_output.value_or(""));
    txtOutput->setWordWrap(true);
    txtOutput->setLayoutData(VerticalLayoutData::fill());
    addChild(txtOutput);

    auto footerLayout = std::make_shared<HorizontalLayout>();
    footerLayout->setHorizontalAlign(HorizontalAlign::Right);
    footerLayout->setGap(10);
    footerLayout->setPaddingTop(isIPad ? 14 : 10);
    footerLayout->setPaddingBottom(isIPad ? 14 : 10);
    footerLayout->setPaddingRight(isIPad ? 24 : 20);
    auto footer = std::make_shared<LayoutGroup>();
    footer->setVariant(SharedTheme::THEME_VARIANT_TITLE_WINDOW_FOOTER);
    footer->setLayout(footerLayout);
    setFooter(footer);

    btnClipboard = std::make_shared<Button>("To Clipboard");
    btnClipboard->setVariant(SharedTheme::THEME_VARIANT_LARGE_BUTTON);
    btnClipboard->addEventListener(ControlEvent::TRIGGER, this, &PopupConsole::onClipboardRequest);
    footer->addChild(btnClipboard);
    btnCancel = std::make_shared<Button>("Cancel");
    btnCancel->setVariant(SharedTheme::THEME_VARIANT_LARGE_BUTTON);
    btnCancel->addEventListener(ControlEvent::TRIGGER, this, &PopupConsole::onCancelThis);
    footer->addChild(btnCancel);

    TitleWindow::initialize();
}

void PopupConsole::update() {
    // The null check covers a pass that comes before the text area is made. Nothing is lost then,
    // since initialize reads _output itself.
    if (isInvalid(InvalidationFlag::Data) && txtOutput) txtOutput->setText(_output.value_or(""));
    TitleWindow::update();
}

void PopupConsole::onCancelThis(Event&) { PopUpManager::removePopUp(sharedAs<platform::display::DisplayObject>()); }

// Copies the stored string, not the contents of the text area, so an unset output is passed on as
// empty text. A failure is only logged, and the window stays open either way.
void PopupConsole::onClipboardRequest(Event&) {
    if (!platform::sys::Clipboard::generalClipboard()->setData(platform::sys::ClipboardFormat::Text,
                                                               _output.value_or("")))
        core::logging::Logger::warning("The console text could not be put on the clipboard");
}

}  // namespace views::popups
