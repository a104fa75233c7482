/*
 * Draws a tree row with two overlaid faces, one for branches and one for firewalls, and shows the
 * one that fits the bound node. Initialisation builds both faces; after that, the setters record
 * the row's place and state, and an update with invalid data fills the matching face, sets the
 * indent and repaints the background. A click runs through the toggle to the opened setter, which
 * announces the change as an event.
 */
#include "views/renderers/ZELQTreeViewItemRenderer.hpp"

#include <fmt/format.h>

#include "platform/display/MouseEvent.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "qorxScripts/valueObjects/ConnectionNode.hpp"
#include "shared/qorxScripts/valueObjects/FirewallStatus.hpp"
#include "shared/qorxScripts/valueObjects/TextForms.hpp"
#include "shared/themes/SharedTheme.hpp"
#include "shared/views/Shown.hpp"

namespace views::renderers {

using namespace platform::ui;
using platform::runtime::Event;
using qorxScripts::valueObjects::ConnectionNode;
using shared::qorxScripts::valueObjects::ConnectionVO;
using shared::qorxScripts::valueObjects::escapeMarkup;
using shared::qorxScripts::valueObjects::FirewallStatus;
using shared::themes::SharedTheme;
using shared::views::setShown;

namespace {

// The manual flag is tested first, so a manually disconnected firewall reads Refreshing whatever
// its connection state says.
std::string statusOf(const ConnectionVO& r) {
    if (r.isDisconnectedManually()) return std::string(FirewallStatus::Refreshing);
    return std::string(r.isConnected() ? FirewallStatus::Connected : FirewallStatus::Disconnected);
}

// Only the Normal and PacketLoss states give a time: a last ping of 12 reads "(12 ms)". Any other
// state gives an empty text, so an old time is not shown as current.
std::string pingTimeText(const ConnectionVO& r) {
    using shared::qorxScripts::valueObjects::PingState;
    const auto state = r.pingState();
    if (state == PingState::Normal || state == PingState::PacketLoss) return fmt::format("({} ms)", r.lastPingTime);
    return {};
}

// Anchored to fill the row, both faces cover the same area, which is why at most one may be
// visible at a time.
std::shared_ptr<LayoutGroup> face(const std::shared_ptr<HorizontalLayout>& layout) {
    auto group = std::make_shared<LayoutGroup>();
    group->setLayoutData(AnchorLayoutData::fill());
    group->setLayout(layout);
    return group;
}

}  // namespace

ZELQTreeViewItemRenderer::ZELQTreeViewItemRenderer() = default;

void ZELQTreeViewItemRenderer::setBranch(bool value) { _branch = value; }

void ZELQTreeViewItemRenderer::setHierarchyDepth(int value) { _hierarchyDepth = value; }

// The indent is worked out in the data part of the update, so a new location has to invalidate the
// data even when the item stays the same.
void ZELQTreeViewItemRenderer::setLocation(const Location& value) {
    if (value == _location) return;
    _location = value;
    setInvalid(InvalidationFlag::Data);
    setInvalid(InvalidationFlag::Styles);
}

// The new state is stored before the event goes out, so a listener that asks the row sees the new
// value. Setting the same value again raises nothing, which also ends any echo from a listener
// that sets it back.
void ZELQTreeViewItemRenderer::setOpened(bool value) {
    if (value == _opened) return;
    _opened = value;
    dispatchEvent(std::make_shared<Event>(value ? Event::OPEN : TREE_ROW_CLOSE, false, false));
}

void ZELQTreeViewItemRenderer::initialize() {
    setVariant(SharedTheme::THEME_VARIANT_NATIVE_LISTVIEW_ROW);
    setHeight(41);
    setDoubleClickEnabled(false);
    setMouseChildren(false);
    addEventListener(platform::display::MouseEvent::CLICK, this, &ZELQTreeViewItemRenderer::_onRowClick);

    internalLayout = std::make_shared<AnchorLayout>();
    setLayout(internalLayout);
    // Both faces share this one layout object, so a single change to its left padding indents
    // whichever face is shown.
    groupLayout = std::make_shared<HorizontalLayout>();
    groupLayout->setHorizontalAlign(HorizontalAlign::Left);
    groupLayout->setVerticalAlign(VerticalAlign::Middle);
    groupLayout->setGap(10);

    // The groups and their parts belong to the row for its whole life: the members name them.
    auto branch = face(groupLayout);
    branch->setMouseEnabled(true);
    folderIcon = branch->add<FolderIcon>();
    branchLabel = branch->add<Label>();

    auto leaf = face(groupLayout);
    firewallStatusIcon = leaf->add<FirewallStatusIcon>();
    pingStatusIcon = leaf->add<PingStatusIcon>();
    auto& pingTime = leaf->add<Label>();
    // The fixed widths here and on the identifier keep the later columns in place when the ping
    // text is empty or the identifier is long.
    pingTime.setWidth(60);
    pingTimeLabel = pingTime;
    auto& firewall = leaf->add<Label>();
    firewall.setWidth(100);
    firewallLabel = firewall;
    vmLabel = leaf->add<Label>();

    addChild(branch);
    addChild(leaf);
    branchGroup = branch;
    leafGroup = leaf;
    LayoutGroupItemRenderer::initialize();
}

void ZELQTreeViewItemRenderer::update() {
    const auto node = data().asObjectOf<ConnectionNode>();
    // Binding needs both a node and the parts made in initialisation.
    if (isInvalid(InvalidationFlag::Data) && node && branchGroup) {
        // Both faces are hidden first, so a row that changes from branch to firewall never keeps
        // its old face. A node that is no branch and has no connection shows neither.
        setShown(branchGroup, false);
        setShown(leafGroup, false);
        // Each level adds 30: a location of one index gives 10, two give 40, three give 70.
        groupLayout->setPaddingLeft(30.0 * double(_location.size()) - 20.0);
        bool disconnectionBelow = false;
        if (_branch) {
            // Site and location names come from the list file: markup in them stays text.
            branchLabel->setHtmlText(fmt::format("{} (<font color=\"#008000\">Connected:</font> {}/{})",
                                                 escapeMarkup(node->label), node->connectedTotal,
                                                 node->connectionTotal));
            branchLabel->setVariant(SharedTheme::THEME_VARIANT_TEXT_BOLD);
            folderIcon->setOpened(_opened);
            setShown(branchGroup, true);
            disconnectionBelow = node->hasDisconnection;
        } else if (const auto& r = node->connVO) {
            firewallStatusIcon->setStatus(statusOf(*r));
            pingStatusIcon->setState(r->pingState());
            pingTimeLabel->setText(pingTimeText(*r));
            firewallLabel->setText(r->unid);
            vmLabel->setText(r->vm);
            setShown(leafGroup, true);
        }
        // Painted on each binding, so a reused row loses the red of its former node. Firewall rows
        // take the default fill even when disconnected, since their lock icon carries the status.
        paintBackground(disconnectionBelow ? DISCONNECTED_FILL : DEFAULT_FILL);
    }
    LayoutGroupItemRenderer::update();
    // The row takes the pointer, not its parts: an identifier cut short by its column is offered
    // whole as the row's tool tip.
    const bool cut = firewallLabel && leafGroup->visible() && firewallLabel->isTruncated();
    // The empty option clears a tip left from an earlier binding once the identifier fits or the
    // row shows a branch.
    setToolTip(cut ? firewallLabel->text() : std::nullopt);
}

void ZELQTreeViewItemRenderer::paintBackground(std::uint32_t colour) {
    // The theme's row skin keeps its hover and selection fills; only the resting fill follows
    // the node.
    if (auto* skin = dynamic_cast<BaseGraphicsPathSkin*>(backgroundSkin().get()))
        skin->setFill(FillStyle::solidColor(colour));
}

// Firewall rows have nothing to open, so a click on one changes no state and raises no event.
void ZELQTreeViewItemRenderer::toggle() {
    if (_branch) setOpened(!_opened);
}

void ZELQTreeViewItemRenderer::_onRowClick(Event&) { toggle(); }

}  // namespace views::renderers
