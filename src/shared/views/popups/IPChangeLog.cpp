/*
 * Lays out a window with a read-only log text, a line about the check interval and a "Change"
 * link. The log text is stored by its setter and copied into the text area in update(), so it may
 * be set before the window is built. The preferences and the action behind the link come from two
 * static functions that other code fills in, shared by all windows of this type.
 */
#include "shared/views/popups/IPChangeLog.hpp"

#include "platform/display/MouseEvent.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/layout/PercentLayoutData.hpp"
#include "shared/themes/SharedTheme.hpp"

namespace shared::views::popups {

using namespace platform::ui;
using platform::runtime::Event;

IPChangeLog::IPChangeLog() {
    setWidth(600);
    setHeight(300);
    setCloseEnabled(true);
}

// Empty until someone assigns it through the returned reference; onOpenSettings() tests for that,
// so the link then does nothing.
std::function<void()>& IPChangeLog::openSettingsHandler() {
    static std::function<void()> handler;
    return handler;
}

IPChangeLog::PreferencesSource& IPChangeLog::preferencesSource() {
    static PreferencesSource source;
    return source;
}

// A missing source, a source that returns null and a disabled check all give the same text. With
// an interval of 120 the line reads "Checks in every: 120 Seconds."
std::string IPChangeLog::intervalText() {
    const auto& source = preferencesSource();
    const auto prefs = source ? source() : nullptr;
    if (!prefs || !prefs->isIPCheckEnabled) return "IP-check disabled..";
    return "Checks in every: " + std::to_string(prefs->defaultIPCheckInterval()) + " Seconds.";
}

void IPChangeLog::setIpChangeLogInfo(std::string v) {
    _ipChangeLogInfo = std::move(v);
    setInvalid(InvalidationFlag::Data);
}

void IPChangeLog::initialize() {
    auto layout = std::make_shared<VerticalLayout>();
    layout->setGap(6);
    layout->setPadding(6);
    setLayout(layout);
    addChild(std::make_shared<Label>("** IP change-only will be documented here. **"));
    txtLog = std::make_shared<TextArea>();
    txtLog->setEditable(false);
    // The text area takes the height the other rows leave, which keeps the interval row at the
    // bottom.
    txtLog->setLayoutData(VerticalLayoutData::fill());
    txtLog->setTextFormat(platform::text::TextFormat(themes::SharedTheme::DEFAULT_FONT, 13, 0x333333));
    addChild(txtLog);
    auto row = std::make_shared<LayoutGroup>();
    auto rowLayout = std::make_shared<HorizontalLayout>();
    rowLayout->setHorizontalAlign(HorizontalAlign::Right);
    rowLayout->setVerticalAlign(VerticalAlign::Middle);
    rowLayout->setGap(6);
    row->setLayout(rowLayout);
    row->setLayoutData(VerticalLayoutData::fillHorizontal());
    lblInterval = std::make_shared<Label>(intervalText());
    row->addChild(lblInterval);
    lblChange = std::make_shared<Label>();
    lblChange->setHtmlText("<u>Change</u>");
    lblChange->setButtonMode(true);
    lblChange->setUseHandCursor(true);
    lblChange->setMouseChildren(false);
    lblChange->addEventListener(platform::display::MouseEvent::CLICK, this, &IPChangeLog::onOpenSettings);
    row->addChild(lblChange);
    addChild(row);
    TitleWindow::initialize();
}

void IPChangeLog::update() {
    // Without a text area the stored text simply waits; the whole text is replaced each time, not
    // appended to.
    if (isInvalid(InvalidationFlag::Data) && txtLog) txtLog->setText(_ipChangeLogInfo);
    TitleWindow::update();
}

void IPChangeLog::onOpenSettings(Event&) {
    if (auto& open = openSettingsHandler()) open();
}

}  // namespace shared::views::popups
