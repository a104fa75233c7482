/*
 * Puts a navigator's tab bar into a horizontally scrolling container, with two arrows and a
 * drop-down list of the tabs at its right end. createTabBar builds these parts, and layoutContent
 * compares the bar with the scroller to set isPreventScrollButton, which blocks arrows and list
 * while all tabs fit. Holding an arrow pans through a repeating timer until the pointer is
 * released or leaves. Choosing from the list selects the tab, closes the list and scrolls to the
 * tab.
 */
#include "shared/qorxScripts/ui/navigator/NativeTabNavigator.hpp"

#include <algorithm>

#include "platform/display/MouseEvent.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/skins/Skins.hpp"

namespace shared::qorxScripts::ui::navigator {

namespace ui = platform::ui;
using platform::display::MouseEvent;
using platform::runtime::Event;
using platform::runtime::Timer;
using platform::runtime::TimerEvent;

std::shared_ptr<NativeTabNavigatorTabItem> NativeTabNavigatorTabItem::withDisplayObjectExtended(
    std::string text, bool closeable, platform::display::DisplayObjectPtr view) {
    auto item = std::make_shared<NativeTabNavigatorTabItem>();
    item->text = std::move(text);
    item->setSetCloseButtonCloseable(closeable);
    item->viewFactory = ui::DisplayObjectFactory::withDisplayObject(std::move(view));
    return item;
}

NativeTabNavigator::NativeTabNavigator() { setTabBarPosition(ui::RelativePosition::Top); }

void NativeTabNavigator::dispose() {
    // The timer's listener captures this, so the pan has to end before the navigator is torn down.
    stopPan();
    TabNavigator::dispose();
}

int NativeTabNavigator::tabCount() const {
    // A navigator without a data provider has no tabs.
    return dataProvider() ? static_cast<int>(dataProvider()->length()) : 0;
}

void NativeTabNavigator::createTabBar() {
    TabNavigator::createTabBar();
    // On a repeated call the previous scroller and button strip are detached first, or they would
    // stay behind the new ones.
    if (tabScroller && tabScroller->parent()) tabScroller->parent()->removeChild(tabScroller);
    if (auto buttons = containerScrollButtons.lock(); buttons && buttons->parent()) buttons->parent()->removeChild(buttons);
    tabScroller = std::make_shared<ui::ScrollContainer>();
    tabScroller->setScrollPolicyY(ui::ScrollPolicy::Off);
    tabScroller->setBackgroundSkin(std::make_shared<ui::RectangleSkin>(ui::FillStyle::solidColor(0x4F4F4F)));
    addChild(tabScroller);
    tabScroller->addChild(tabBar_);
    createScrollButtons();
}

void NativeTabNavigator::createScrollButtons() {
    auto layout = std::make_shared<ui::HorizontalLayout>();
    layout->setVerticalAlign(ui::VerticalAlign::Middle);
    layout->setHorizontalAlign(ui::HorizontalAlign::Right);
    layout->setPaddingRight(12);
    layout->setGap(0);
    auto buttons = std::make_shared<ui::LayoutGroup>();
    buttons->setWidth(100);
    buttons->setLayout(layout);
    buttons->setBackgroundSkin(std::make_shared<ui::RectangleSkin>(ui::FillStyle::solidColor(0x4F4F4F)));
    // Hidden until layoutContent finds a visible tab bar with at least one tab.
    buttons->setVisible(false);
    addChild(buttons);
    containerScrollButtons = buttons;
    const auto arrow = [&buttons](const std::string& source, double width) {
        auto loader = std::make_shared<ui::AssetLoader>(source);
        loader->setSize(width, 18);
        loader->setButtonMode(true);
        buttons->addChild(loader);
        return loader;
    };
    btnScrollLeft = arrow(ARROW_LEFT, 22);
    btnScrollLeft->addEventListener(MouseEvent::MOUSE_DOWN, this, &NativeTabNavigator::onScrollLeftIconClicked);
    btnScrollRight = arrow(ARROW_RIGHT, 22);
    btnScrollRight->addEventListener(MouseEvent::MOUSE_DOWN, this, &NativeTabNavigator::onScrollRightIconClicked);
    btnScrollHamburger = arrow(ARROW_DOWN, 23);
    btnScrollHamburger->addEventListener(MouseEvent::CLICK, this, &NativeTabNavigator::onScrollDownIconClicked);
}

void NativeTabNavigator::layoutContent() {
    if (!tabBar_ || !tabScroller) return TabNavigator::layoutContent();
    // Dropping any set width lets the bar measure its natural one, which the overflow test below
    // needs.
    tabBar_->resetWidth();
    tabBar_->validateNow();
    tabScroller->setY(0);
    // Leaves room for the button strip, which is 100 wide: a navigator of 500 gives a scroller of
    // 400. Below 100 the width stays at 0 rather than going negative.
    tabScroller->setWidth(std::max(0.0, actualWidth() - 100));
    tabScroller->setHeight(tabBar_->height());
    tabScroller->validateNow();
    // With a scroller of 400, a bar of 450 turns the buttons on, while a bar of exactly 400 fits
    // and leaves them blocked.
    isPreventScrollButton = !(tabBar_->width() > tabScroller->width());
    const double alpha = isPreventScrollButton ? 0.3 : 1;
    // This only dims the arrows, which still receive the pointer; startPan and
    // onScrollDownIconClicked check the flag themselves.
    for (const auto& b : {btnScrollHamburger, btnScrollRight, btnScrollLeft}) b->setAlpha(alpha);
    containerScrollButtons->setX(actualWidth() - containerScrollButtons->width());
    containerScrollButtons->setHeight(tabBar_->height());
    containerScrollButtons->setVisible(showTabBar() && tabCount() > 0);
    tabScroller->setVisible(showTabBar());
    TabNavigator::layoutContent();
    // Leaves the bar at its natural width whatever width the base layout gave it, so its end can
    // still be reached by scrolling.
    tabBar_->resetWidth();
    tabBar_->validateNow();
}

void NativeTabNavigator::onScrollLeftIconClicked(Event&) { startPan(-1); }

void NativeTabNavigator::onScrollRightIconClicked(Event&) { startPan(1); }

// Starts panning to the left for a negative direction, otherwise to the right. The press itself
// moves nothing; the first step comes with the first timer event.
void NativeTabNavigator::startPan(int direction) {
    if (isPreventScrollButton) return;
    // A pan whose release never reached its arrow would otherwise go on beside the new one.
    stopPan();
    pan_.arrow = direction < 0 ? btnScrollLeft : btnScrollRight;
    // The arrow may outlive the navigator (the stage's pointer target): its listeners go with it.
    pan_.out = pan_.arrow->addEventListener(MouseEvent::MOUSE_OUT, *this, [this](Event&) { stopPan(); });
    pan_.up = pan_.arrow->addEventListener(MouseEvent::MOUSE_UP, *this, [this](Event&) { stopPan(); });
    pan_.timer = std::make_shared<Timer>(50);
    pan_.timer->addEventListener(TimerEvent::TIMER, [this, direction](Event&) { panStep(direction); });
    pan_.timer->start();
}

// Does nothing when no pan is running, so startPan and dispose call it without a check.
void NativeTabNavigator::stopPan() {
    if (pan_.timer) pan_.timer->stop();
    pan_.timer = nullptr;
    if (pan_.arrow) {
        pan_.arrow->removeEventListener(pan_.out);
        pan_.arrow->removeEventListener(pan_.up);
    }
    // Clears the listener tokens as well, so a later stop can't use those of a finished pan.
    pan_ = {};
}

// Moves 20 per step and lands exactly on the end when less is left: going left, 15 becomes 0;
// going right with a maximum of 130, 50 becomes 70 and 115 becomes 130.
void NativeTabNavigator::panStep(int direction) {
    const double x = tabScroller->scrollX(), max = tabScroller->maxScrollX();
    if (direction < 0) tabScroller->setScrollX(x < 20 ? 0 : x - 20);
    else tabScroller->setScrollX(max - x < 20 ? max : x + 20);
}

void NativeTabNavigator::onScrollDownIconClicked(Event&) {
    if (isPopAdapterListDisplaying || isPreventScrollButton) return;
    // The list uses the navigator's own data provider, so a row's index is also the tab's index.
    menuHamburgerListView = std::make_shared<ui::ListView>(dataProvider());
    menuHamburgerListView->setItemToText([](const platform::runtime::Value& v) {
        const auto item = v.asObjectOf<ui::TabItem>();
        // A value that isn't a TabItem is shown by its string form.
        return item ? item->text : v.toString();
    });
    // Counts 26 for each tab and 2 more: three tabs give a height of 80.
    menuHamburgerListView->setSize(300, 26.0 * tabCount() + 2);
    menuHamburgerListView->addEventListener(Event::CHANGE, this, &NativeTabNavigator::onHamburgerMenuClicks);
    menuPopAdapter = std::make_shared<ui::DropDownPopUpAdapter>();
    menuPopAdapter->setCloseOnPointerActiveOutside(true);
    menuPopAdapter->addEventListener(Event::CLOSE, this, &NativeTabNavigator::onPopAdapterListClosed);
    // Set before open, so that a close event raised while opening still leaves the flag false.
    isPopAdapterListDisplaying = true;
    menuPopAdapter->open(menuHamburgerListView, btnScrollHamburger);
}

void NativeTabNavigator::onHamburgerMenuClicks(Event&) {
    const int chosen = menuHamburgerListView ? menuHamburgerListView->selectedIndex() : -1;
    // A list that lost its selection (its data changed under it) chose nothing.
    if (chosen < 0) return;
    setSelectedIndex(chosen);
    // The local copy keeps the adapter alive during close, whose event handler sets menuPopAdapter
    // to null.
    const auto adapter = menuPopAdapter;
    if (adapter) adapter->close();
    if (const auto tab = tabBar_ ? tabBar_->indexToTab(selectedIndex()) : nullptr) {
        // Brings the scroll limits up to date before they are used to clamp.
        tabScroller->validateNow();
        // Puts the tab at the left edge where possible: a tab at 500 with a maximum of 300 scrolls
        // to 300.
        tabScroller->setScrollX(std::clamp(tab->x(), tabScroller->minScrollX(), tabScroller->maxScrollX()));
    }
}

// Runs for a choice as well as for a press outside the list. Dropping both objects makes the next
// click build a new list.
void NativeTabNavigator::onPopAdapterListClosed(Event&) {
    if (menuPopAdapter)
        menuPopAdapter->removeEventListener(Event::CLOSE, this, &NativeTabNavigator::onPopAdapterListClosed);
    if (menuHamburgerListView)
        menuHamburgerListView->removeEventListener(Event::CHANGE, this, &NativeTabNavigator::onHamburgerMenuClicks);
    isPopAdapterListDisplaying = false;
    menuHamburgerListView = nullptr;
    menuPopAdapter = nullptr;
}

}  // namespace shared::qorxScripts::ui::navigator
