/*
 * Builds the application's top bar and keeps its title and logout button in line with the session.
 * View changes arrive on the global bus; each sets the title and then compares the bar's own
 * isLoggedIn with the shared login flag, switching the button when they differ. Settings are
 * opened directly, while a logout is only announced by an event on the header, for its owner to
 * carry out. Sizes come in two sets, chosen by isIPad.
 */
#include "views/others/Header.hpp"

#include <algorithm>
#include <cctype>

#include "core/logging/Logger.hpp"
#include "platform/ui/controls/Application.hpp"
#include "platform/ui/controls/AssetLoader.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "platform/ui/layout/AnchorLayout.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "shared/qorxScripts/core/HalvoricTemplateApplication.hpp"
#include "shared/qorxScripts/events/ApplicationEvent.hpp"
#include "shared/qorxScripts/events/GlobalEventDispatcher.hpp"
#include "shared/qorxScripts/updater/ApplicationUpdateManager.hpp"
#include "shared/qorxScripts/utils/Mobile.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "shared/themes/SharedTheme.hpp"
#include "views/components/SettingsView.hpp"

namespace views::others {

using namespace platform::ui;
using platform::runtime::Event;
using platform::text::TextFormat;
using shared::qorxScripts::events::ApplicationEvent;
using shared::qorxScripts::events::GlobalEventDispatcher;
using shared::qorxScripts::valueObjects::ConstantsCoreVO;
using shared::themes::SharedTheme;

namespace {

// Works on its own copy, so the caller's text is unchanged. The unsigned char parameter keeps
// toupper defined for bytes above 127.
std::string upperCased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// The banner the update manager holds, as something the bar can place; null when there is none.
platform::display::DisplayObjectPtr compactBanner() {
    // Either cast can give null: the running application may be of another type, or the banner may
    // not be a display object. The caller treats all these cases alike and adds nothing.
    auto application = std::dynamic_pointer_cast<shared::qorxScripts::core::HalvoricTemplateApplication>(
        Application::topLevelApplication());
    if (!application || !application->applicationUpdateManager()) return nullptr;
    return std::dynamic_pointer_cast<platform::display::DisplayObject>(
        application->applicationUpdateManager()->updateNotificationCompact());
}

}  // namespace

// Read once here, before initialize picks its sizes by it.
Header::Header() : isIPad(shared::qorxScripts::utils::Mobile::isIPad()) {}

// Places the logo and version on the left, the title in the centre and a row of controls on the
// right. The row is filled in display order: banner if there is one, then settings, then logout.
void Header::initialize() {
    setLayout(std::make_shared<AnchorLayout>());
    setBackgroundSkin(std::make_shared<RectangleSkin>(FillStyle::solidColor(0x252525)));
    setHeight(isIPad ? 70 : 50);

    auto logo = std::make_shared<AssetLoader>(LOGO);
    logo->setSize(isIPad ? 141 : 104, isIPad ? 38 : 28);
    // The anchors run top, right, bottom, left, horizontal centre, vertical centre. Here that
    // means 10 from the left and centred vertically.
    logo->setLayoutData(
        std::make_shared<AnchorLayoutData>(std::nullopt, std::nullopt, std::nullopt, 10, std::nullopt, 0));
    addChild(logo);

    // Stays "null" when there is no metadata or it has no version entry, so the label then reads
    // "vnull".
    std::string version = "null";
    if (ConstantsCoreVO::APPLICATION_META()) {
        if (auto it = ConstantsCoreVO::APPLICATION_META()->find("version");
            it != ConstantsCoreVO::APPLICATION_META()->end())
            version = it->second;
    }
    lblVersion = std::make_shared<Label>("v" + version);
    lblVersion->setTextFormat(TextFormat(SharedTheme::DEFAULT_FONT, isIPad ? 18 : 14, 0x999999, true));
    // The left edge follows from the logo's width, so the logo must have its size by now: 104 + 14
    // = 118, or 141 + 20 = 161 on an iPad.
    lblVersion->setLayoutData(std::make_shared<AnchorLayoutData>(std::nullopt, std::nullopt, isIPad ? 16 : 7,
                                                                 logo->width() + (isIPad ? 20 : 14)));
    addChild(lblVersion);

    lblTitle = std::make_shared<Label>(INITIAL_TITLE);
    lblTitle->setTextFormat(TextFormat(SharedTheme::DEFAULT_FONT, isIPad ? 26 : 16, 0xE4E4E4, false));
    lblTitle->setLayoutData(AnchorLayoutData::center(0, 0));
    addChild(lblTitle);

    auto group = std::make_shared<LayoutGroup>();
    auto row = std::make_shared<HorizontalLayout>();
    row->setGap(isIPad ? 20 : 12);
    row->setVerticalAlign(VerticalAlign::Middle);
    group->setLayout(row);
    group->setLayoutData(std::make_shared<AnchorLayoutData>(std::nullopt, 12));
    addChild(group);
    rightGroup = group;

    // A shell without an update manager (or one that has no compact banner) shows no banner.
    if (auto banner = compactBanner()) rightGroup->addChild(banner);

    btnSettings = std::make_shared<Button>();
    btnSettings->setVariant(SharedTheme::THEME_VARIANT_HEADER_SETTINGS_BUTTON);
    btnSettings->setToolTip("Settings");
    btnSettings->setSize(isIPad ? 50 : 25, isIPad ? 70 : 50);
    btnSettings->addEventListener(ControlEvent::TRIGGER, this, &Header::onSettingsRequest);
    rightGroup->addChild(btnSettings);

    btnLogout = std::make_shared<Button>();
    btnLogout->setVariant(SharedTheme::THEME_VARIANT_LOGOUT_BUTTON);
    btnLogout->setToolTip("Logout");
    btnLogout->setSize(isIPad ? 50 : 25, isIPad ? 70 : 50);
    // Both settings are needed: an invisible button that still took part in the layout would leave
    // a gap at the end of the row. The button starts hidden, matching a bar that is not logged in.
    btnLogout->setVisible(false);
    btnLogout->setIncludeInLayout(false);
    btnLogout->addEventListener(ControlEvent::TRIGGER, this, &Header::onLogoutRequest);
    rightGroup->addChild(btnLogout);

    // Registered after the controls are made, since the handler writes to lblTitle without
    // checking it.
    GlobalEventDispatcher::getInstance()->addEventListener(ApplicationEvent::EVENT_VIEW_CHANGED, this,
                                                           &Header::onNavigatorViewChanged);
    LayoutGroup::initialize();
}

// Before initialize there is no button, and the call leaves isLoggedIn alone too. The field thus
// records what the bar shows, and a later view change can still see the difference and catch up.
void Header::showLoggedInOptions() {
    if (!btnLogout) return;
    btnLogout->setVisible(true);
    btnLogout->setIncludeInLayout(true);
    isLoggedIn = true;
}

// The counterpart of showLoggedInOptions, with the same early return; visibility, layout and
// isLoggedIn change together.
void Header::hideLoggedInOptions() {
    if (!btnLogout) return;
    btnLogout->setVisible(false);
    btnLogout->setIncludeInLayout(false);
    isLoggedIn = false;
}

void Header::onSettingsRequest(Event&) { components::SettingsView::openSettings(); }

// The shared flag and the bar's own are cleared before the event is raised, so a listener already
// finds the session marked as ended.
void Header::onLogoutRequest(Event&) {
    ConstantsCoreVO::IS_LOGGEDIN_SUCCESS() = false;
    isLoggedIn = false;
    dispatchEvent(std::make_shared<ApplicationEvent>(ApplicationEvent::LOGOUT, platform::runtime::Value()));
}

// A value that is not a string empties the title instead of leaving the previous view's name
// standing.
void Header::onNavigatorViewChanged(ApplicationEvent& event) {
    const auto& value = event.value();
    lblTitle->setText(value.isString() ? upperCased(value.asString()) : std::string());
    // Acts only on a difference. After a sign-in, isLoggedIn is false and the shared flag true, so
    // the first view change shows the button; later ones find both true and do nothing.
    if (isLoggedIn && !ConstantsCoreVO::IS_LOGGEDIN_SUCCESS()) {
        hideLoggedInOptions();
    } else if (!isLoggedIn && ConstantsCoreVO::IS_LOGGEDIN_SUCCESS()) {
        showLoggedInOptions();
    }
}

}  // namespace views::others
