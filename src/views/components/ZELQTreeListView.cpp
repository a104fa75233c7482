/*
 * Builds the tree with its filter button and turns the choices made in the pop-up into actions.
 * The constructor prepares the row recycler, which initialize then hands to the inner tree, so it
 * must exist before the view is first initialised. A press on the button opens a fresh pop-up,
 * whose answers come back through onFilterOption: two of them open or close branches here, the
 * third is stored and sent out on the global bus. Record changes take a separate path, from a
 * firewall row's record through onTreeItemBeingUpdated to the owner's callback.
 */
#include "views/components/ZELQTreeListView.hpp"

#include "platform/collections/ArrayCollection.hpp"
#include "platform/ui/controls/AssetLoader.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "platform/ui/layout/AnchorLayout.hpp"
#include "platform/ui/popups/Callout.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "qorxScripts/valueObjects/ConnectionNode.hpp"
#include "shared/qorxScripts/events/GlobalEventDispatcher.hpp"
#include "shared/qorxScripts/events/SearchInputEvent.hpp"
#include "shared/qorxScripts/valueObjects/ConnectionVO.hpp"
#include "views/components/PopupZELQFilterOptions.hpp"
#include "views/components/ZELQFilterOptionComponentType.hpp"
#include "views/components/ZELQFilterOptionItemRenderer.hpp"
#include "views/renderers/ZELQTreeViewItemRenderer.hpp"

namespace views::components {

using namespace platform::ui;
using platform::runtime::Event;
using platform::runtime::Value;
using qorxScripts::managers::KorvelConnectionManager;
using qorxScripts::valueObjects::ConnectionNode;
using shared::qorxScripts::events::GeneralEvent;
using shared::qorxScripts::events::GlobalEventDispatcher;
using shared::qorxScripts::events::SearchInputEvent;
using shared::qorxScripts::valueObjects::ConnectionVO;
using shared::qorxScripts::valueObjects::ConnectionVOPtr;
using views::renderers::ZELQTreeViewItemRenderer;

namespace {

// The firewall a row's item carries; null for a site or location row.
ConnectionVOPtr firewallOf(const TreeViewItemState& state) {
    auto node = state.data.asObjectOf<ConnectionNode>();
    return node ? node->connVO : nullptr;
}

// Used to size the pop-up from its number of options: three rows give 34 * 3 = 102.
constexpr double OPTION_ROW_HEIGHT = 34;

}  // namespace

ZELQTreeListView::ZELQTreeListView() : connectionsManager(KorvelConnectionManager::getInstance()) {
    using Row = ZELQTreeViewItemRenderer;
    // The second callback fills a row and the third empties it again. They must stay a pair: a
    // listener added on filling and not taken off on emptying would leave a record reporting
    // changes for a row that no longer shows it.
    treeZELQItemRendererRecycler = TreeView::Recycler::withFunction<Row>(
        [] { return std::make_shared<Row>(); },
        [this](Row& row, const TreeViewItemState& state) {
            row.setLocation(state.location);
            row.setBranch(state.branch);
            // Only the firewall rows on screen listen, each to its own record while it shows it.
            if (auto record = firewallOf(state))
                record->addEventListener(ConnectionVO::EVENT_PROPERTY_UPDATED, this,
                                         &ZELQTreeListView::onTreeItemBeingUpdated);
        },
        [this](Row&, const TreeViewItemState& state) {
            // The state passed here still describes the item being left, so the listener comes off
            // the same record it was put on. Site and location rows give null and had no listener
            // to begin with.
            if (auto record = firewallOf(state))
                record->removeEventListener(ConnectionVO::EVENT_PROPERTY_UPDATED, this,
                                            &ZELQTreeListView::onTreeItemBeingUpdated);
        });
}

// The tree is added before the button, so the button is drawn above it and stays clickable where
// the two overlap.
void ZELQTreeListView::initialize() {
    setLayout(std::make_shared<AnchorLayout>());

    treeZELQ = std::make_shared<TreeView>();
    treeZELQ->setLayoutData(AnchorLayoutData::fill());
    treeZELQ->setVariant(TreeView::VARIANT_BORDERLESS);
    treeZELQ->setItemRendererRecycler(treeZELQItemRendererRecycler);
    addChild(treeZELQ);

    auto button = getZELQFilterButton();
    button->addEventListener(ControlEvent::TRIGGER, this, &ZELQTreeListView::onFilterPopup);
    // The values are top and right: 5 down from the upper edge and 10 in from the right one.
    button->setLayoutData(std::make_shared<AnchorLayoutData>(5, 10));
    addChild(button);

    LayoutGroup::initialize();
}

std::shared_ptr<Button> ZELQTreeListView::getZELQFilterButton() {
    auto button = std::make_shared<Button>();
    button->setText("Adjust View");
    button->setUseHandCursor(true);
    auto skin = std::make_shared<RectangleSkin>(FillStyle::solidColor(0xFFFFFF, 0.5));
    skin->setCornerRadius(2);
    button->setBackgroundSkin(skin);
    auto icon = std::make_shared<AssetLoader>();
    icon->setSource("theme/images/icoFilter.png");
    button->setIcon(icon);
    return button;
}

void ZELQTreeListView::expandAllTreeZELQ() { toggleAll(true); }

void ZELQTreeListView::collapseAllTreeZELQ() { toggleAll(false); }

// Walks the top level only, with one-element paths: three sites give {0}, {1} and {2}. What lies
// below each of them is left to toggleChildrenOf. Top-level rows that are not branches are
// skipped.
void ZELQTreeListView::toggleAll(bool open) {
    const auto collection = connectionsManager ? connectionsManager->connectionAC() : nullptr;
    if (!collection || !collection->treeCollection || !treeZELQ) return;
    const auto& tree = collection->treeCollection;
    // Paths are counted on the collection's tree but applied to the shown one, so both must be the
    // same object; otherwise an index could name another row or none at all.
    if (treeZELQ->dataProvider() != tree) return;
    for (std::size_t i = 0; i < tree->length(); ++i)
        if (tree->isBranchAt({i})) treeZELQ->toggleChildrenOf({i}, open);
}

// Builds the pop-up and its options anew on each press, so nothing carries over from an earlier
// opening except isDisconnected, which sets the switch's starting position.
void ZELQTreeListView::onFilterPopup(Event& event) {
    // The pressed button is where the callout points; failing that, the tree itself.
    platform::display::DisplayObjectPtr origin;
    if (auto* button = dynamic_cast<Button*>(event.target())) origin = button->sharedAs<Button>();
    if (!origin) origin = sharedAs<ZELQTreeListView>();

    auto popup = std::make_shared<PopupZELQFilterOptions>();
    // The first argument of each option is the label that onFilterOption compares with, so both
    // places must use the same OPT_ constants. The short text "Expand" or "Collapse" plays no part
    // in the choice.
    auto options =
        std::make_shared<platform::collections::ArrayCollection<ZELQFilterOptionPtr>>(std::vector<ZELQFilterOptionPtr>{
            std::make_shared<ZELQFilterOption>(OPT_EXPAND_ALL, ZELQFilterOptionComponentType::Button, "Expand"),
            std::make_shared<ZELQFilterOption>(OPT_COLLAPSE_ALL, ZELQFilterOptionComponentType::Button, "Collapse"),
            std::make_shared<ZELQFilterOption>(OPT_DISCONNECT_ONLY, ZELQFilterOptionComponentType::ToggleSwitch,
                                               std::nullopt, isDisconnected),
        });
    popup->setDataProvider(options);
    popup->setHeight(OPTION_ROW_HEIGHT * double(options->length()));
    popup->addEventListener(ZELQFilterOptionItemRenderer::EVENT_ON_USER_ACTION, this,
                            &ZELQTreeListView::onFilterOption);
    Callout::show(popup, origin, RelativePosition::Auto, false);
}

// A payload that is not a filter option, or one with an unknown label, is ignored.
void ZELQTreeListView::onFilterOption(GeneralEvent& event) {
    const auto option = event.data().asObjectOf<ZELQFilterOption>();
    if (!option) return;
    if (option->label == OPT_COLLAPSE_ALL) {
        collapseAllTreeZELQ();
    } else if (option->label == OPT_DISCONNECT_ONLY) {
        // Stored before the event goes out, so a listener that reads the field during the dispatch
        // finds the new value. An option without a value counts as off.
        isDisconnected = option->componentValue.value_or(false);
        GlobalEventDispatcher::getInstance()->dispatchEvent(
            std::make_shared<SearchInputEvent>(SearchInputEvent::ZELQ_ADD_ON_FILTRATION, Value(isDisconnected)));
    } else if (option->label == OPT_EXPAND_ALL) {
        expandAllTreeZELQ();
    }
}

// The owner may leave the callback unset; record changes are then dropped.
void ZELQTreeListView::onTreeItemBeingUpdated(Event& event) {
    if (onItemBeingUpdated) onItemBeingUpdated(event);
}

}  // namespace views::components
