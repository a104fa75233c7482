/*
 * Builds simple working views for the shell and registers factories for them in the view slots
 * that are still empty. Each view sets its layout in the constructor and adds its fixed children
 * in initialize(). The header sends logout out as an event on itself, while the tab navigator
 * takes its tabs in from the global bus and keeps them until dispose(). The start screen only
 * arranges the three sections handed to it.
 */
#include "app/ShellPlaceholders.hpp"

#include "platform/ui/controls/Application.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/layout/PercentLayoutData.hpp"
#include "qorxScripts/implementation/SharedKorvelBridgeImp.hpp"
#include "shared/qorxScripts/core/HalvoricTemplateApplication.hpp"
#include "shared/qorxScripts/events/ApplicationEvent.hpp"
#include "shared/qorxScripts/events/GlobalEventDispatcher.hpp"
#include "shared/qorxScripts/ui/navigator/events/NavigatorTabEvent.hpp"
#include "shared/qorxScripts/updater/ApplicationUpdateManager.hpp"

namespace app {

using platform::runtime::Event;
using platform::ui::Label;
using platform::ui::UIControlPtr;
using platform::ui::VerticalLayoutData;
using shared::qorxScripts::events::GlobalEventDispatcher;
using shared::qorxScripts::ui::navigator::events::NavigatorTabEvent;

namespace {

// A fresh layout for each caller, so changing the gap or padding of one view leaves the others
// alone.
std::shared_ptr<platform::ui::VerticalLayout> column(double gap) {
    auto layout = std::make_shared<platform::ui::VerticalLayout>();
    layout->setGap(gap);
    layout->setPadding(12);
    return layout;
}

}  // namespace

ScreenPlaceholder::ScreenPlaceholder(std::string screenName) : screenName_(std::move(screenName)) {
    setLayout(column(6));
}

void ScreenPlaceholder::initialize() {
    LayoutGroup::initialize();
    // The fixed indexes keep the name first and the note second, ahead of any child added before
    // initialization.
    addChildAt(std::make_shared<Label>(screenName_), 0);
    addChildAt(std::make_shared<Label>(std::string("This screen is not built yet.")), 1);
}

StartScreenPlaceholder::StartScreenPlaceholder(UIControlPtr login, UIControlPtr manual, UIControlPtr loadList)
    : login_(std::move(login)), manual_(std::move(manual)), loadList_(std::move(loadList)) {
    setLayout(column(12));
}

void StartScreenPlaceholder::initialize() {
    LayoutGroup::initialize();
    addChild(std::make_shared<Label>(std::string("Start")));
    for (const auto& section : {login_, manual_, loadList_}) {
        // A section may be null, since a caller can leave one out; the others still appear in the
        // order login, manual connection, Load List.
        if (!section) continue;
        section->setLayoutData(VerticalLayoutData::fillHorizontal());
        addChild(section);
    }
}

// The Logout button is made here rather than in initialize(), because showLoggedInOptions() and
// hideLoggedInOptions() use it and may be called before the header is initialized. The header
// starts in its signed-out state.
HeaderPlaceholder::HeaderPlaceholder() {
    auto row = std::make_shared<platform::ui::HorizontalLayout>();
    row->setGap(12);
    row->setPadding(8);
    setLayout(row);
    logout_ = std::make_shared<platform::ui::Button>(std::string("Logout"));
    logout_->addEventListener(platform::ui::ControlEvent::TRIGGER, this, &HeaderPlaceholder::onLogout);
    hideLoggedInOptions();
}

void HeaderPlaceholder::initialize() {
    LayoutGroup::initialize();
    addChild(std::make_shared<Label>(std::string("Korvel")));
    // The offer of a newer version is made in the header, so the stand-in carries it too.
    auto application = std::dynamic_pointer_cast<shared::qorxScripts::core::HalvoricTemplateApplication>(
        platform::ui::Application::topLevelApplication());
    // The banner is optional: without a template application, an update manager or a banner that
    // is a UIControl, the row holds just the name and Logout.
    if (application && application->applicationUpdateManager()) {
        if (auto banner = std::dynamic_pointer_cast<platform::ui::UIControl>(
                application->applicationUpdateManager()->updateNotificationCompact()))
            addChild(banner);
    }
    addChild(logout_);
}

// Visibility and layout membership change together, so that a hidden button leaves no gap in the
// row and a shown one gets its place back.
void HeaderPlaceholder::showLoggedInOptions() {
    logout_->setVisible(true);
    logout_->setIncludeInLayout(true);
}

void HeaderPlaceholder::hideLoggedInOptions() {
    logout_->setVisible(false);
    logout_->setIncludeInLayout(false);
}

// Read from the button itself, so there is no second flag to keep in step.
bool HeaderPlaceholder::loggedInOptionsShown() const { return logout_->visible(); }

// Raised on the header, not on the global bus, so whoever handles logout must listen on this
// object. The event carries an empty value.
void HeaderPlaceholder::onLogout(Event&) {
    dispatchEvent(std::make_shared<shared::qorxScripts::events::ApplicationEvent>(
        shared::qorxScripts::events::ApplicationEvent::LOGOUT, platform::runtime::Value()));
}

TabNavigatorPlaceholder::TabNavigatorPlaceholder() {
    setLayout(column(6));
    titles_ = std::make_shared<Label>(std::string("Tabs:"));
    // Subscribing in the constructor means that a tab requested before initialize() is still
    // recorded. titles_ must exist by then, as onAddTab() writes to it.
    GlobalEventDispatcher::getInstance()->addEventListener(NavigatorTabEvent::EVENT_ADD_TAB, this,
                                                           &TabNavigatorPlaceholder::onAddTab);
    listening_ = true;
}

void TabNavigatorPlaceholder::initialize() {
    LayoutGroup::initialize();
    // Index 0 keeps the titles above any view that onAddTab() added before initialization.
    addChildAt(titles_, 0);
}

// Records the tab, rebuilds the whole title line from tabs_, and puts the view on display when the
// tab asks for focus. A request without a view object is ignored.
void TabNavigatorPlaceholder::onAddTab(NavigatorTabEvent& tab) {
    if (!tab.openingViewObject) return;
    tabs_.push_back({tab.openingViewObject, tab.openNewTabUnfocused});
    std::string text = "Tabs:";
    // Two tabs titled A and B give "Tabs:  [A]  [B]"; a tab without a title shows as "[]".
    for (const auto& t : tabs_) text += "  [" + t.view->viewTitle.value_or("") + "]";
    titles_->setText(text);
    // An unfocused tab is listed by title only. Its view stays without a parent here, which
    // dispose() has to allow for.
    if (!tab.openNewTabUnfocused && tab.openingViewObject->viewWithDisplayObject) {
        auto view = tab.openingViewObject->viewWithDisplayObject;
        view->setLayoutData(VerticalLayoutData::fill());
        addChild(view);
    }
}

// Releases the bus listener first, then the tab views, and the base class last. A repeated call
// finds listening_ false and tabs_ empty, so neither step runs twice.
void TabNavigatorPlaceholder::dispose() {
    // Unsubscribed before the loop, so that a tab requested while a view is being disposed cannot
    // grow tabs_ during the iteration.
    if (listening_) {
        GlobalEventDispatcher::getInstance()->removeEventListener(NavigatorTabEvent::EVENT_ADD_TAB, this,
                                                                  &TabNavigatorPlaceholder::onAddTab);
        listening_ = false;
    }
    for (const auto& t : tabs_) {
        if (const auto& view = t.view->viewWithDisplayObject) {
            // Views of unfocused tabs were not added as children, so only one with a parent is
            // removed; both kinds are disposed.
            if (view->parent()) removeChild(view);
            view->dispose();
        }
    }
    tabs_.clear();
    LayoutGroup::dispose();
}

// Each entry is tested on its own, so real and placeholder views can be mixed, and a second call
// changes nothing. The factories make a new view on each call.
void installPlaceholderViews() {
    auto& views = ShellViews::installed();
    if (!views.header) views.header = [] { return std::make_shared<HeaderPlaceholder>(); };
    if (!views.tabNavigator) views.tabNavigator = [] { return std::make_shared<TabNavigatorPlaceholder>(); };

    using qorxScripts::implementation::SharedKorvelBridgeImp;
    auto& screens = SharedKorvelBridgeImp::screens();
    if (!screens.firewallLists) screens.firewallLists = [] { return std::make_shared<ScreenPlaceholder>("Firewalls"); };
    if (!screens.manualConnection)
        screens.manualConnection = [] { return std::make_shared<ScreenPlaceholder>("Manual Connection"); };
    if (!screens.loadList) screens.loadList = [] { return std::make_shared<ScreenPlaceholder>("Load List"); };
    if (!screens.multiStart) {
        screens.multiStart = [](UIControlPtr login, UIControlPtr manual, UIControlPtr loadList) {
            return std::make_shared<StartScreenPlaceholder>(std::move(login), std::move(manual), std::move(loadList));
        };
    }
}

}  // namespace app
