/*
 * Frames three ready-made pages as tabs and reports the current section as text on the global
 * dispatcher. The page controls have to be set before initialize() runs, because that is where
 * they are wrapped into tab items and handed to the navigator. After that, a triggered tab and a
 * return to the stage both end in announceSection(), which reads the title back from the
 * navigator's selected index. The order of the titles is therefore shared by the tabs and the
 * announcement.
 */
#include "views/components/KorvelMultiStartView.hpp"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "platform/collections/ArrayCollection.hpp"
#include "platform/ui/controls/TabBar.hpp"
#include "platform/ui/data/ItemEvents.hpp"
#include "platform/ui/layout/AnchorLayout.hpp"
#include "shared/qorxScripts/events/ApplicationEvent.hpp"
#include "shared/qorxScripts/events/GlobalEventDispatcher.hpp"
#include "shared/themes/SharedTheme.hpp"

namespace views::components {

using namespace platform::ui;
using platform::runtime::Event;
using shared::qorxScripts::events::ApplicationEvent;
using shared::qorxScripts::events::GlobalEventDispatcher;
using shared::themes::SharedTheme;

KorvelMultiStartView::KorvelMultiStartView() : sectionTitles{"Login", "Manual Connection", "Load List"} {}

// Absent before initialize() has built the navigator, and when the index is negative or past the
// last title. The size is cast to int so that an index of -1 is compared as a signed number.
std::optional<std::string> KorvelMultiStartView::selectedSectionTitle() const {
    if (!tabBarNavigator) return std::nullopt;
    const int index = tabBarNavigator->selectedIndex();
    if (index < 0 || index >= static_cast<int>(sectionTitles.size())) return std::nullopt;
    return sectionTitles[static_cast<std::size_t>(index)];
}

TabItemPtr KorvelMultiStartView::createFullSizedPage(const std::string& title, UIControlPtr page) {
    return TabItem::withDisplayObject(title, std::move(page));
}

TabItemPtr KorvelMultiStartView::createPaddedFullSizedPage(const std::string& title, UIControlPtr page) {
    // A page that is missing is the caller's fault: the bridge always sets all three first.
    if (!page) throw std::invalid_argument("The start screen's section \"" + title + "\" has no page.");
    // The anchor data on the page needs a parent with an anchor layout, so a group with one is put
    // between the tab and the page. Without it the margins would have nothing to apply them.
    auto group = std::make_shared<LayoutGroup>();
    group->setLayout(std::make_shared<AnchorLayout>());
    page->setLayoutData(std::make_shared<AnchorLayoutData>(10, 10, 20, 10));
    group->addChild(page);
    return TabItem::withDisplayObject(title, group);
}

void KorvelMultiStartView::initialize() {
    setLayout(std::make_shared<AnchorLayout>());
    auto tabs = std::make_shared<TabNavigator>();
    tabs->setVariant(SharedTheme::THEME_VARIANT_KORVEL_OPENING_TAB_NAVIGATOR);
    tabs->setTabBarFactory([] {
        auto bar = std::make_shared<TabBar>();
        bar->setVariant(SharedTheme::THEME_VARIANT_KORVEL_OPENING_TAB_BAR);
        return bar;
    });
    // Page and title are paired by position: selectedSectionTitle() looks the selected index up in
    // sectionTitles, so a reordered tab needs its title moved too.
    tabs->setDataProvider(std::make_shared<platform::collections::ArrayCollection<TabItemPtr>>(
        std::vector<TabItemPtr>{createFullSizedPage(sectionTitles[0], authenticationViewWrapper_),
                                createPaddedFullSizedPage(sectionTitles[1], manualConnectionWrapper_),
                                createPaddedFullSizedPage(sectionTitles[2], loadListWrapper_)}));
    tabs->setLayoutData(AnchorLayoutData::fill());
    tabs->addEventListener(TabBarEvent::ITEM_TRIGGER, this, &KorvelMultiStartView::onSectionChanges);
    addChild(tabs);
    tabBarNavigator = tabs;
    // Registered once built, so the first showing (the shell announces it) is not counted.
    addEventListener(Event::ADDED_TO_STAGE, this, &KorvelMultiStartView::onShownAgain);
    LayoutGroup::initialize();
}

void KorvelMultiStartView::onShownAgain(Event& e) {
    if (e.target() == this) announceSection();
}

void KorvelMultiStartView::onSectionChanges(Event&) { announceSection(); }

void KorvelMultiStartView::announceSection() {
    // With index 1 selected, "Manual Connection" becomes "WELCOME /MANUAL CONNECTION"; with no
    // valid selection the text is just "WELCOME /". The unsigned char parameter keeps toupper
    // defined for bytes above 127.
    std::string title = selectedSectionTitle().value_or("");
    std::transform(title.begin(), title.end(), title.begin(), [](unsigned char c) { return std::toupper(c); });
    GlobalEventDispatcher::getInstance()->dispatchEvent(std::make_shared<ApplicationEvent>(
        ApplicationEvent::EVENT_VIEW_CHANGED, platform::runtime::Value("WELCOME /" + title)));
}

}  // namespace views::components
