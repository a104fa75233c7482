/*
 * Keeps three records of the open tabs in step: the item collection the navigator shows, tabMaps,
 * which ties a descriptor to its item and content, and the list of opened titles. Requests arrive
 * on the global bus and end in addNewTab, which opens a tab or brings an open one forward; close
 * requests from tab buttons end in removeTab, the one place where a single tab leaves all three.
 * Tabs can be added before the navigator exists: the collection is made in the constructor, and
 * the wanted selection waits until initialize applies it.
 */
#include "views/core/NativeTabNavController.hpp"

#include <algorithm>
#include <cctype>

#include "core/logging/Logger.hpp"
#include "platform/ui/controls/TabBar.hpp"
#include "platform/ui/layout/AnchorLayout.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "shared/qorxScripts/events/GlobalEventDispatcher.hpp"
#include "shared/qorxScripts/locators/CoreModelLocator.hpp"
#include "shared/qorxScripts/ui/navigator/NativeToggleButton.hpp"
#include "shared/qorxScripts/ui/navigator/RootNavigatorController.hpp"
#include "shared/qorxScripts/ui/navigator/events/NavigatorTabEvent.hpp"
#include "shared/themes/SharedTheme.hpp"

namespace views::core {

using namespace platform::ui;
using platform::runtime::Event;
using platform::runtime::Value;
using shared::qorxScripts::events::GeneralEvent;
using shared::qorxScripts::events::GlobalEventDispatcher;
using shared::qorxScripts::locators::CoreModelLocator;
using shared::qorxScripts::ui::navigator::NativeTabNavigator;
using shared::qorxScripts::ui::navigator::NativeTabNavigatorTabItem;
using shared::qorxScripts::ui::navigator::NativeToggleButton;
using shared::qorxScripts::ui::navigator::RootNavigatorComponent;
using shared::qorxScripts::ui::navigator::RootNavigatorController;
using shared::qorxScripts::ui::navigator::events::NavigatorTabEvent;
using shared::themes::SharedTheme;

NativeTabNavController::NativeTabNavController() : tabNavigatorSource(std::make_shared<Tabs>()) {
    // Listening from the start: the shell asks for the first tab right after adding the
    // controller, before the kit has initialised it.
    GlobalEventDispatcher::getInstance()->addEventListener(NavigatorTabEvent::EVENT_ADD_TAB, this,
                                                           &NativeTabNavController::onAddNewTabEvent);
    // Lets dispose take the bus listener off once, even if it is called again.
    listening_ = true;
}

// Creates the navigator around the collection that may already hold tabs, then applies a selection
// that was asked for too early. tabNavigator is set near the end, and until then select goes on
// storing its item instead of applying it.
void NativeTabNavController::initialize() {
    setLayout(std::make_shared<AnchorLayout>());
    auto tabs = std::make_shared<NativeTabNavigator>();
    tabs->setLayoutData(AnchorLayoutData::fill());
    // A window that will only ever show the firewall list has no tab strip; decided once.
    if (!qorxScripts::valueObjects::ConstantsKorvelVO::IS_RELEASE_NOTES_AVAILABLE()) tabs->setShowTabBar(false);
    tabs->setTabBarFactory([this] {
        auto bar = std::make_shared<TabBar>();
        bar->setVariant(SharedTheme::THEME_VARIANT_NATIVE_TABBAR);
        // Unlike a row that listens per item, a tab button gets its listeners when it is made and
        // loses them in the last callback. That works because the handlers look up the button's
        // item at the moment of the request, so a button may show different items during its life.
        bar->setTabRecycler(TabBar::Recycler::withFunction<NativeToggleButton>(
            [this] {
                auto tab = std::make_shared<NativeToggleButton>();
                tab->addEventListener(NativeToggleButton::EVENT_TAB_CLOSE_REQUEST, this,
                                      &NativeTabNavController::onTabCloseRequested);
                tab->addEventListener(NativeToggleButton::EVENT_TAB_REORDER, this,
                                      &NativeTabNavController::onTabReorderRequested);
                tab->setVariant(SharedTheme::THEME_VARIANT_CHILD_VARIANT_TAB_NATIVE);
                return tab;
            },
            {}, {},
            [this](NativeToggleButton& tab) {
                tab.removeEventListener(NativeToggleButton::EVENT_TAB_CLOSE_REQUEST, this,
                                        &NativeTabNavController::onTabCloseRequested);
                tab.removeEventListener(NativeToggleButton::EVENT_TAB_REORDER, this,
                                        &NativeTabNavController::onTabReorderRequested);
            }));
        return bar;
    });
    tabs->setDataProvider(tabNavigatorSource);
    // Must follow setDataProvider, since an item can be selected only once the navigator knows the
    // collection that holds it.
    if (pendingSelection_) tabs->setSelectedItem(Value(pendingSelection_));
    pendingSelection_.reset();
    // Attached after the waiting selection is applied, so that setting it does not run the handler
    // while tabNavigator is still null.
    tabs->addEventListener(Event::CHANGE, this, &NativeTabNavController::onTabNavigatorSelectionChanged);
    addChild(tabs);
    tabNavigator = tabs;
    LayoutGroup::initialize();
}

// Compares pointers, so an equal but separate descriptor is not found. The result points into
// tabMaps and is valid only until a tab is added or removed; addNewTab therefore copies the item
// out at once.
NativeTabNavController::OpenTab* NativeTabNavController::findTab(const DescriptorPtr& descriptor) {
    for (auto& tab : tabMaps)
        if (tab.descriptor == descriptor) return &tab;
    return nullptr;
}

void NativeTabNavController::onAddNewTabEvent(NavigatorTabEvent& request) {
    addNewTab(request.openingViewObject, request.customNavigatorComponent, request.openNewTabUnfocused);
}

// A tab counts as open if either its descriptor or its title is already known, and then nothing
// new is built. Titles are compared as given, case included, and two descriptors without a title
// count as having the same one. A null descriptor is ignored.
void NativeTabNavController::addNewTab(const DescriptorPtr& descriptor, UIControlPtr customNavigatorComponent,
                                       std::optional<bool> openNewTabUnfocused) {
    // Off the stage the navigator is not forced into being; the tab still goes into the
    // collection, and its selection waits in pendingSelection_.
    if (!descriptor) return;
    // A request before the first display builds the navigator now when the controller is shown.
    if (!tabNavigator && stage()) validateNow();
    const bool unfocused = openNewTabUnfocused.value_or(false);
    TabItemPtr existing;
    if (auto* tab = findTab(descriptor)) existing = tab->item;
    const auto title = std::find(tabTitlesOpened.begin(), tabTitlesOpened.end(), descriptor->viewTitle);
    const bool titleOpen = title != tabTitlesOpened.end();

    if (!existing && !titleOpen) {
        auto model = CoreModelLocator::getInstance();
        // Taken before the new content is built, because that can change the session's current
        // controller. The push below reads the model again for this reason, while an unfocused
        // request puts this remembered one back.
        const auto remembered = model->currentNavigatorController;
        std::string label = descriptor->viewTitle.value_or("");
        // Only the label on the tab is changed: "Release notes" shows as "RELEASE NOTES", while
        // tabTitlesOpened keeps the original spelling. The unsigned char parameter matters, as
        // toupper is undefined for negative values.
        std::transform(label.begin(), label.end(), label.begin(), [](unsigned char c) { return std::toupper(c); });
        UIControlPtr content = customNavigatorComponent;
        if (!content) content = std::make_shared<RootNavigatorComponent>();
        auto item =
            NativeTabNavigatorTabItem::withDisplayObjectExtended(label, descriptor->isNativeTabCloseable(), content);
        // The item, the map entry and the title are all in place before the push and the event
        // below, so code that reacts to either finds the tab fully registered.
        tabNavigatorSource->add(item);
        tabMaps.push_back({descriptor, item, content});
        tabTitlesOpened.push_back(descriptor->viewTitle);
        // The descriptor goes to whichever root controller is current at this point; with none,
        // nothing is pushed.
        if (auto controller = std::dynamic_pointer_cast<RootNavigatorController>(model->currentNavigatorController))
            controller->push(descriptor);
        if (unfocused && remembered) {
            model->currentNavigatorController = remembered;
            // The push announced the new tab's screen; the header goes on naming the tab in front.
            if (auto front = std::dynamic_pointer_cast<RootNavigatorController>(remembered)) front->announceTopView();
        }
        GlobalEventDispatcher::getInstance()->dispatchEvent(std::make_shared<NavigatorTabEvent>(
            NavigatorTabEvent::EVENT_TAB_ADDED, descriptor, customNavigatorComponent));
        // Lets a freshly made tab take the same path to selection as one that was already open.
        existing = item;
    }
    if (existing && !unfocused) {
        select(existing);
        return;
    }
    // titleOpen was worked out before the add, so a tab just opened unfocused does not get here
    // and stays in the background. A different descriptor with a known title does, and the tab
    // that already carries the title is selected.
    if (titleOpen) {
        for (const auto& tab : tabMaps) {
            if (tab.descriptor->viewTitle != descriptor->viewTitle) continue;
            select(tab.item);
            return;
        }
    }
}

void NativeTabNavController::select(const TabItemPtr& item) {
    if (tabNavigator) {
        tabNavigator->setSelectedItem(Value(item));
    } else {
        pendingSelection_ = item;
    }
}

// An unknown descriptor changes nothing and raises no event. The content is disposed first, while
// the tab is still registered, and EVENT_TAB_REMOVED goes out last, when the collection, the map
// and the titles no longer hold the tab.
void NativeTabNavController::removeTab(const DescriptorPtr& descriptor) {
    auto it =
        std::find_if(tabMaps.begin(), tabMaps.end(), [&](const OpenTab& t) { return t.descriptor == descriptor; });
    if (it == tabMaps.end()) return;
    const OpenTab tab = *it;
    disposeTabContent(tab.content);
    tabNavigatorSource->remove(tab.item);
    tabMaps.erase(it);
    // addNewTab admits a title once, so the first match is this tab's own. Were it left behind, a
    // later request with that title would count as already open and find no tab to select.
    if (auto title = std::find(tabTitlesOpened.begin(), tabTitlesOpened.end(), descriptor->viewTitle);
        title != tabTitlesOpened.end())
        tabTitlesOpened.erase(title);
    GlobalEventDispatcher::getInstance()->dispatchEvent(
        std::make_shared<NavigatorTabEvent>(NavigatorTabEvent::EVENT_TAB_REMOVED, descriptor, nullptr));
}

// Catches whatever derives from std::exception and logs it, so removeTab goes on to drop the tab
// from its records.
void NativeTabNavController::disposeTabContent(const UIControlPtr& content) {
    if (!content) return;
    try {
        content->dispose();
    } catch (const std::exception& e) {
        // A tab that fails to clean up must not keep the others open.
        ::core::logging::Logger::warning(std::string("A tab's content failed to dispose: ") + e.what());
    }
}

// Runs when another tab comes to the front. Its component is told first, then its controller
// announces its top screen. Content that is not a RootNavigatorComponent, such as a custom view,
// gets neither call.
void NativeTabNavController::onTabNavigatorSelectionChanged(Event&) {
    if (!tabNavigator) return;
    if (auto component = std::dynamic_pointer_cast<RootNavigatorComponent>(tabNavigator->activeItemView())) {
        component->onViewActive();
        if (const auto& controller = component->rootController()) controller->announceTopView();
    }
}

// Goes from the button to its item through the tab bar, and from the item to the descriptor
// through tabMaps, since removeTab works by descriptor. If a step finds nothing, no tab is closed.
void NativeTabNavController::onTabCloseRequested(Event& e) {
    auto* button = e.currentTargetAs<NativeToggleButton>();
    if (!button) return;
    button->removeEventListener(NativeToggleButton::EVENT_TAB_CLOSE_REQUEST, this,
                                &NativeTabNavController::onTabCloseRequested);
    auto* bar = dynamic_cast<TabBar*>(button->parent().get());
    if (!bar) return;
    const auto state = bar->tabToItemState(*button);
    if (!state) return;
    auto item = state->data.asObjectOf<NativeTabNavigatorTabItem>();
    if (!item) return;
    for (const auto& tab : tabMaps) {
        if (tab.item != item) continue;
        // A copy, not a reference: removeTab erases the map entry and still reads the descriptor
        // afterwards. The erase also ends the validity of this loop, hence the return straight
        // after it.
        const DescriptorPtr descriptor = tab.descriptor;
        removeTab(descriptor);
        return;
    }
}

// Expects a map with the dragged button under "itemDrag" and the one it was dropped on under
// "itemDragOver"; without either, nothing moves. Only the shown collection is reordered, while
// tabMaps keeps the order of opening.
void NativeTabNavController::onTabReorderRequested(GeneralEvent& request) {
    if (!request.data().isMap()) return;
    const auto& data = request.data().asMap();
    auto button = [&](const char* key) -> std::shared_ptr<NativeToggleButton> {
        auto it = data.find(key);
        return it == data.end() ? nullptr : it->second.asObjectOf<NativeToggleButton>();
    };
    auto dragged = button("itemDrag");
    auto target = button("itemDragOver");
    if (!dragged || !target) return;
    auto bar = std::dynamic_pointer_cast<TabBar>(dragged->parent());
    if (!bar) return;
    auto tabs = std::dynamic_pointer_cast<Tabs>(bar->dataProvider());
    if (!tabs) return;
    auto itemOf = [&](const NativeToggleButton& b) -> TabItemPtr {
        const auto state = bar->tabToItemState(b);
        return state ? state->data.asObjectOf<NativeTabNavigatorTabItem>() : nullptr;
    };
    const TabItemPtr draggedItem = itemOf(*dragged);
    const TabItemPtr targetItem = itemOf(*target);
    const int from = draggedItem ? tabs->indexOf(draggedItem) : -1;
    const int to = targetItem ? tabs->indexOf(targetItem) : -1;
    // A tab that the bar does not show, or one dropped on itself, moves nothing.
    if (from < 0 || to < 0 || from == to) return;
    // Noted before the move, because taking the selected item out of the collection can make the
    // bar select another. It is put back at the end if it differs.
    const Value selected = bar->selectedItem();
    tabs->removeAt(static_cast<std::size_t>(from));
    // The dragged tab takes the index the target had before the removal. With A B C D, dropping A
    // on C goes from 0 to 2 and gives B C A D; dropping D on B goes from 3 to 1 and gives A D B C.
    tabs->addAt(draggedItem, static_cast<std::size_t>(to));
    tabs->updateAll();
    if (!(bar->selectedItem() == selected) && tabNavigator) tabNavigator->setSelectedItem(selected);
}

// Stops listening before closing the tabs, so that a request made in answer to a tab's removal
// cannot open a new one in a controller that is going away.
void NativeTabNavController::dispose() {
    if (listening_) {
        GlobalEventDispatcher::getInstance()->removeEventListener(NavigatorTabEvent::EVENT_ADD_TAB, this,
                                                                  &NativeTabNavController::onAddNewTabEvent);
        listening_ = false;
    }
    // removeTab changes tabMaps: walk a copy.
    const auto open = tabMaps;
    for (const auto& tab : open) removeTab(tab.descriptor);
    tabMaps.clear();
    tabTitlesOpened.clear();
}

}  // namespace views::core
