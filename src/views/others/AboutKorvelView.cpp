/*
 * Lays out the panel once in initialize and writes the given texts into its labels in update,
 * whenever the data is marked as changed. User actions go the other way: each control's handler
 * raises a plain event on the panel for the owner to act on. The labels exist only after
 * initialize, which must therefore run before update or the check box handler.
 */
#include "views/others/AboutKorvelView.hpp"

#include "platform/display/MouseEvent.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "shared/themes/SharedTheme.hpp"

namespace views::others {

using namespace platform::ui;
using platform::runtime::Event;
using platform::text::TextFormat;
using shared::themes::SharedTheme;

namespace {

// Mouse children are off so that a click hits the label as a whole and not a part inside it.
LabelPtr link(const std::string& text) {
    auto label = std::make_shared<Label>(text);
    label->setVariant(SharedTheme::THEME_VARIANT_TEXT_LINK);
    label->setButtonMode(true);
    label->setUseHandCursor(true);
    label->setMouseChildren(false);
    return label;
}

// Without a gap the layout keeps its own default spacing, which is not the same as passing 0.
std::shared_ptr<LayoutGroup> centredColumn(std::optional<double> gap) {
    auto group = std::make_shared<LayoutGroup>();
    auto layout = std::make_shared<VerticalLayout>();
    layout->setHorizontalAlign(HorizontalAlign::Center);
    if (gap) layout->setGap(*gap);
    group->setLayout(layout);
    return group;
}

}  // namespace

// An equal value returns early and causes no redraw. It may be called before the labels exist,
// since it only stores the text and sets the flag.
void AboutKorvelView::setUserIP(std::optional<std::string> v) {
    if (v == _userIP) return;
    _userIP = std::move(v);
    setInvalid(InvalidationFlag::Data);
}

void AboutKorvelView::initialize() {
    auto layout = std::make_shared<VerticalLayout>();
    layout->setHorizontalAlign(HorizontalAlign::Center);
    layout->setVerticalAlign(VerticalAlign::Middle);
    layout->setGap(20);
    setLayout(layout);

    auto title = centredColumn(std::nullopt);
    addChild(title);
    auto name = std::make_shared<Label>("Korvel");
    name->setTextFormat(TextFormat(SharedTheme::DEFAULT_FONT, 20, 0x333333, true));
    title->addChild(name);
    txtVersion = std::make_shared<Label>();
    txtVersion->setTextFormat(TextFormat(SharedTheme::DEFAULT_FONT, 12, 0x666666, false));
    title->addChild(txtVersion);

    txtUserIP = std::make_shared<Label>();
    addChild(txtUserIP);

    auto options = centredColumn(8);
    addChild(options);
    cbStartAtLogin = std::make_shared<Check>("Start at Login");
    cbStartAtLogin->addEventListener(Event::CHANGE, this, &AboutKorvelView::onStartAtLoginChange);
    options->addChild(cbStartAtLogin);
    lblConverter = link("Open ZELQ Converter");
    lblConverter->addEventListener(platform::display::MouseEvent::CLICK, this,
                                   &AboutKorvelView::onZELQConverterRequest);
    options->addChild(lblConverter);
    lblShowLog = link("Show Log");
    lblShowLog->addEventListener(platform::display::MouseEvent::CLICK, this, &AboutKorvelView::onShowLogRequested);
    options->addChild(lblShowLog);

    LayoutGroup::initialize();
}

// A missing value is shown as the word "null": version "2.1" without a build number reads
// "Version: 2.1 (null)".
void AboutKorvelView::update() {
    if (isInvalid(InvalidationFlag::Data)) {
        txtVersion->setText("Version: " + _version.value_or("null") + " (" + _buildNumber.value_or("null") + ")");
        txtUserIP->setText("Your IP is: " + _userIP.value_or("null"));
    }
    LayoutGroup::update();
}

// The new state is stored before the event is raised, because the event carries no value: the
// owner reads isStartAtLogin() in its listener. Like the two events below, it does not bubble, so
// the owner must listen on this panel itself.
void AboutKorvelView::onStartAtLoginChange(Event&) {
    _isStartAtLogin = cbStartAtLogin->selected();
    dispatchEvent(std::make_shared<Event>(EVENT_START_AT_LOGIN, false, false));
}

void AboutKorvelView::onZELQConverterRequest(Event&) {
    dispatchEvent(std::make_shared<Event>(EVENT_OPEN_ZELQ_CONVERTER, false, false));
}

void AboutKorvelView::onShowLogRequested(Event&) {
    dispatchEvent(std::make_shared<Event>(EVENT_SHOW_LOG, false, false));
}

}  // namespace views::others
