/*
 * Keeps the header's drop-down and the search bar's chip in step. A change of the choice runs
 * onOptionChange, which tells the control's own listeners first and the global bus second. The two
 * bus handlers work the other way: they only move the selection and announce nothing themselves.
 * The bus is shared and reached through getInstance, so what initialize registers there has to be
 * taken off again in dispose.
 */
#include "views/renderers/ConnectionFiltrationRenderer.hpp"

#include "platform/collections/ArrayCollection.hpp"
#include "platform/ui/layout/AnchorLayout.hpp"
#include "shared/qorxScripts/events/GeneralEvent.hpp"
#include "shared/qorxScripts/events/GlobalEventDispatcher.hpp"
#include "shared/qorxScripts/valueObjects/FirewallStatus.hpp"
#include "shared/themes/SharedTheme.hpp"

namespace views::renderers {

using namespace platform::ui;
using platform::runtime::Event;
using platform::runtime::Value;
using shared::qorxScripts::events::GeneralEvent;
using shared::qorxScripts::events::GlobalEventDispatcher;
using shared::qorxScripts::events::SearchInputEvent;
using shared::qorxScripts::valueObjects::FirewallStatus;
using shared::themes::SharedTheme;

namespace {

constexpr int ALL_INDEX = 0;
const std::string ALL = "All";
const std::string CHIP_TYPE = "state";

}  // namespace

ConnectionFiltrationRenderer::ConnectionFiltrationRenderer() = default;

void ConnectionFiltrationRenderer::initialize() {
    setVariant(SharedTheme::THEME_GRIDVIEWCOLUMN_HEADER_RENDERER);
    setLayout(std::make_shared<AnchorLayout>());

    // "All" is put in front of the known states, which puts it at ALL_INDEX (0) and moves the
    // first state to index 1. The test in onOptionChange and both resets to "All" depend on that
    // place.
    auto entries = FirewallStatus::values();
    entries.insert(entries.begin(), ALL);
    auto options = std::make_shared<PopUpListView>(
        std::make_shared<platform::collections::ArrayCollection<std::string>>(std::move(entries)));
    options->setCustomButtonVariant(SharedTheme::THEME_POPUPLIST_GRIDVIEWCOLUMN_HEADER_RENDERER);
    options->setLayoutData(std::make_shared<AnchorLayoutData>(std::nullopt, 0, 1, 0));
    options->addEventListener(Event::CHANGE, this, &ConnectionFiltrationRenderer::onOptionChange);
    addChild(options);
    // Set before the bus listeners are added, so a bus event that reaches a handler finds the
    // drop-down in place.
    ddlOptions = options;

    auto bus = GlobalEventDispatcher::getInstance();
    bus->addEventListener(EVENT_CONNECTION_FILTRATION_REMOVE, this, &ConnectionFiltrationRenderer::resetFiltration);
    bus->addEventListener(SearchInputEvent::ZELQ_ADD_ON_FILTRATION, this,
                          &ConnectionFiltrationRenderer::setFiltrationByZelqView);

    LayoutGroupItemRenderer::initialize();
}

void ConnectionFiltrationRenderer::onOptionChange(Event&) {
    const Value choice = ddlOptions->selectedItem();
    dispatchEvent(std::make_shared<GeneralEvent>(EVENT_CONNECTION_FILTRATION_CHANGE, choice));

    // The chip carries the name of the event that takes it back: "removeEvent" is the one
    // resetFiltration listens for, so raising it on the bus returns the choice to "All".
    Value chip = Value::map(
        {{"value", choice}, {"type", Value(CHIP_TYPE)}, {"removeEvent", Value(EVENT_CONNECTION_FILTRATION_REMOVE)}});
    // The position decides, not the text: index 0 sends the removal and any other index the
    // addition. A removal carries a chip as well, with "All" as its value and the same "state"
    // type.
    const std::string& type = ddlOptions->selectedIndex() == ALL_INDEX ? SearchInputEvent::REMOVE_ADD_ON_FILTRATION
                                                                       : SearchInputEvent::ADD_ON_FILTRATION;
    GlobalEventDispatcher::getInstance()->dispatchEvent(std::make_shared<SearchInputEvent>(type, std::move(chip)));
}

void ConnectionFiltrationRenderer::resetFiltration(Event&) {
    if (ddlOptions) ddlOptions->setSelectedIndex(ALL_INDEX);
}

// Only a boolean true chooses "Disconnected". False, null or a text such as "true" fails the test
// and goes back to "All".
void ConnectionFiltrationRenderer::setFiltrationByZelqView(SearchInputEvent& event) {
    if (!ddlOptions) return;
    const Value& on = event.value();
    if (on.isBool() && on.asBool()) ddlOptions->setSelectedItem(Value(std::string(FirewallStatus::Disconnected)));
    else ddlOptions->setSelectedIndex(ALL_INDEX);
}

// Each removal names the same event and method as its registration in initialize; a bus listener
// added there needs its counterpart here.
void ConnectionFiltrationRenderer::dispose() {
    auto bus = GlobalEventDispatcher::getInstance();
    bus->removeEventListener(EVENT_CONNECTION_FILTRATION_REMOVE, this, &ConnectionFiltrationRenderer::resetFiltration);
    bus->removeEventListener(SearchInputEvent::ZELQ_ADD_ON_FILTRATION, this,
                             &ConnectionFiltrationRenderer::setFiltrationByZelqView);
    LayoutGroupItemRenderer::dispose();
}

}  // namespace views::renderers
