/*
 * Puts a tree list and a grouped list on a virtual stage and checks which rows exist, what they
 * show, and how opening, keys and selection behave. A location is a path of child indexes from the
 * roots, so {0, 3} is the fourth child of the first root, while a row is a position in the flat
 * list of shown nodes. Renderers catch up with the collection in a frame, so the tests run one
 * before they look at them. In the tree tests the expected figures follow from the 10 by 10 by 10
 * tree, the row heights and the 200 high view.
 */
#include <gtest/gtest.h>

#include "RendererProbe.hpp"
#include "UiTestSupport.hpp"
#include "platform/collections/TreeCollection.hpp"
#include "platform/display/Keyboard.hpp"
#include "platform/ui/controls/GroupListView.hpp"
#include "platform/ui/controls/TreeView.hpp"
#include "platform/ui/renderers/HierarchicalItemRenderer.hpp"
#include "platform/ui/renderers/ItemRenderer.hpp"

using namespace platform::ui;
using korvel::testing::ProbeRenderer;
using korvel::testing::RecyclerProbe;
using platform::collections::TreeCollection;
using platform::collections::TreeNode;
using platform::display::Keyboard;
using platform::runtime::Event;
using platform::runtime::Value;

namespace {

using Tree = TreeCollection<std::string>;
using Node = TreeNode<std::string>;

// Ten sites of ten locations of ten firewalls: 1,000 leaves under 110 branches.
std::shared_ptr<Tree> sites() {
    std::vector<Node::Ptr> roots;
    for (int s = 0; s < 10; ++s) {
        std::vector<Node::Ptr> locations;
        for (int l = 0; l < 10; ++l) {
            std::vector<Node::Ptr> leaves;
            // The number encodes the path: the leaf at {9, 9, 3} is 9 * 100 + 9 * 10 + 3, "fw
            // 993", so no two leaves share a name.
            for (int f = 0; f < 10; ++f) leaves.push_back(Node::leaf("fw " + std::to_string(s * 100 + l * 10 + f)));
            locations.push_back(Node::branch("location " + std::to_string(s) + "." + std::to_string(l), leaves));
        }
        roots.push_back(Node::branch("site " + std::to_string(s), locations));
    }
    return std::make_shared<Tree>(roots);
}

// Branches 30 high, leaves 20.
double rowHeight(const Value& v) { return v.asString().starts_with("fw") ? 20 : 30; }

}  // namespace

class TreeViewTest : public korvel::testing::UiTest {
protected:
    std::shared_ptr<Tree> tree = sites();
    std::shared_ptr<TreeView> view;

    void SetUp() override {
        // Comes first, because it makes the controls kit part and the stage that the view is
        // created under and added to.
        UiTest::SetUp();
        view = std::make_shared<TreeView>(tree);
        view->setSize(300, 200);
        // Without padding the full 200 of the height shows rows; the limits on rows in view are
        // counted from that.
        view->setPadding(0);
        stage->addChild(view);
        // Validates the view once, so that a test starts with its rows and their renderers in
        // place.
        frame();
    }
};

// Scrolls page by page through the fully opened tree and, at each stop, compares every live
// renderer with the node its row stands for.
TEST_F(TreeViewTest, AThousandOpenLeavesKeepRenderersOnlyForTheRowsInView) {
    RecyclerProbe<TreeViewItemState> probe(rowHeight);
    view->setItemRendererRecycler(probe.recycler);
    // Opens the site together with its locations, which gives 10 + 100 + 1,000 rows.
    for (std::size_t s = 0; s < 10; ++s) view->toggleChildrenOf({s}, true);
    frame();
    EXPECT_EQ(view->rowCount(), 1110u) << "every site, location and firewall";
    std::vector<std::size_t> counts;
    // Drops what opening the tree has cost, so that the creates and updates compared below come
    // from scrolling alone.
    probe.clearCounts();
    while (true) {
        for (const auto& [row, r] : view->listViewPort()->renderers()) {
            // Both edge checks are strict: a row that merely touches the top or bottom of the view
            // must have no renderer.
            EXPECT_LT(r->y(), view->scrollY() + 200);
            EXPECT_GT(r->y() + r->height(), view->scrollY());
            const auto& location = view->rowLocations()[row];
            auto probeRenderer = std::dynamic_pointer_cast<ProbeRenderer>(r);
            EXPECT_EQ(probeRenderer->data(), tree->valueAt(location)) << "row " << row;
            EXPECT_TRUE(probeRenderer->watching == tree->valueAt(location))
                << "a recycled row shows nothing of its previous node";
            EXPECT_EQ(r->height(), rowHeight(tree->valueAt(location)));
        }
        counts.push_back(view->itemRendererCount());
        // Tested after the rows are checked and before the next step, so the last page is examined
        // too.
        if (view->scrollY() >= view->maxScrollY()) break;
        view->setScrollY(view->scrollY() + 200);
        frame();
    }
    // 3,300 for the branches and 20,000 for the leaves, 23,300 in all, although only a few rows
    // have a renderer to be measured by.
    EXPECT_EQ(view->viewPort()->contentHeight(), 110 * 30 + 1000 * 20);
    // Ten leaves of 20 fill the 200 of the view; when the edges cut through rows, one more is
    // partly visible, which makes eleven.
    EXPECT_LE(*std::max_element(counts.begin(), counts.end()), 11u);
    EXPECT_LT(probe.creates * 10, probe.updates) << "rows are recycled while scrolling";

    // The state each row is bound with says where it stands.
    const auto state = view->itemState(2);
    // Row 0 is site 0, row 1 its first location and row 2 the first firewall in that location.
    EXPECT_EQ(state.location, (Location{0, 0, 0}));
    EXPECT_FALSE(state.branch);
    EXPECT_EQ(state.layoutIndex, 2);
    EXPECT_TRUE(view->itemState(1).branch && view->itemState(1).opened);

    probe.clearCounts();
    // The list is scrolled to its end, where the last ten leaves, 10 * 20 high, fill the view
    // exactly. These are the ones updated here, so ten bindings are expected.
    for (std::size_t f = 0; f < 10; ++f) tree->updateAt({9, 9, f});
    frame();
    EXPECT_EQ(probe.updates, 10) << "the updated leaves are in view at the end: each is bound again, nothing else";
}

TEST_F(TreeViewTest, OpeningAndClosingBranchesListsTheirRows) {
    int opens = 0, closes = 0;
    view->addEventListener(ViewEventType::BRANCH_OPEN, [&](Event&) { ++opens; });
    view->addEventListener(ViewEventType::BRANCH_CLOSE, [&](Event&) { ++closes; });
    struct Step {
        const char* story;
        std::function<void()> act;
        std::size_t rows;
    };
    const std::vector<Step> steps{
        {"closed: the sites only", [] {}, 10},
        {"a site opens to its locations", [&] { view->toggleBranch({0}, true); }, 20},
        {"a location opens to its firewalls",
         [&] {
             view->toggleBranch({0, 3}, true);
         },
         30},
        {"closing the site hides both levels", [&] { view->toggleBranch({0}, false); }, 10},
        {"opening it again shows the location still open", [&] { view->toggleBranch({0}, true); }, 30},
        {"a whole subtree opens at once", [&] { view->toggleChildrenOf({1}, true); }, 140},
        {"and closes at once", [&] { view->toggleChildrenOf({1}, false); }, 30},
        {"a leaf has nothing to open",
         [&] {
             view->toggleBranch({0, 3, 0}, true);
         },
         30},
    };
    // The steps share one view, and each starts from what the one before left open; reordering
    // them changes the row counts.
    for (const auto& s : steps) {
        s.act();
        frame();
        EXPECT_EQ(view->rowCount(), s.rows) << s.story;
    }
    // Site 0, location 0.3 and site 0 again make three, then site 1 with its ten locations adds
    // eleven. The step on a leaf adds none.
    EXPECT_EQ(opens, 4 + 10) << "site 1 and its ten locations opened one by one";
    // One for site 0 and eleven for site 1 with its locations.
    EXPECT_EQ(closes, 1 + 11);
    EXPECT_FALSE(view->isBranchOpen({1, 0}));
    EXPECT_THROW(view->toggleBranch({42}, true), std::out_of_range) << "a node that is not in the collection";

    // A sort keeps the open branches open: they are kept by node.
    tree->setSortCompareFunction([](const Node& a, const Node& b) {
        // Sorts by name in descending order, so "site 9" comes first and "site 0" moves from {0}
        // to {9}.
        return a.data > b.data ? -1 : a.data < b.data ? 1 : 0;
    });
    frame();
    EXPECT_TRUE(view->isBranchOpen({9})) << "site 0 moved to the end and is still open";
    // Ten sites, the ten locations of site 0 and the ten firewalls of the location that was left
    // open.
    EXPECT_EQ(view->rowCount(), 30u);
}

TEST_F(TreeViewTest, RowsKeysAndSelectionFollowNodes) {
    // The kit's row opens its branch through a click on its mark.
    auto site1 = std::dynamic_pointer_cast<HierarchicalItemRenderer>(view->locationToItemRenderer({1}));
    ASSERT_TRUE(site1);
    EXPECT_TRUE(site1->branch());
    // A point just inside the right end of the disclosure area, in stage coordinates, because the
    // stage takes the pointer's position in its own space.
    const auto mark = site1->localToGlobal({site1->disclosureWidth() - 2, 5});
    stage->handleMouseDown(mark.x, mark.y);
    // Press and release at the same point make the click, which both opens the branch and selects
    // its row.
    stage->handleMouseUp(mark.x, mark.y);
    EXPECT_TRUE(view->isBranchOpen({1}));
    EXPECT_EQ(view->selectedLocation(), (std::optional<Location>(Location{1})));
    // The rows of the new children get their renderers in this frame; the next check needs the one
    // at {1, 0}.
    frame();
    EXPECT_EQ(
        std::dynamic_pointer_cast<HierarchicalItemRenderer>(view->locationToItemRenderer({1, 0}))->hierarchyDepth(), 1);

    // Key presses go to the object in focus, so without this the view would not hear the steps
    // below.
    stage->setFocus(view);
    struct Step {
        const char* story;
        std::uint32_t key;
        Location selected;
        bool site1Open;
    };
    const std::vector<Step> steps{
        {"left closes the open branch", Keyboard::LEFT, {1}, false},
        {"right opens it again", Keyboard::RIGHT, {1}, true},
        {"right on an open branch goes to its first child", Keyboard::RIGHT, {1, 0}, true},
        {"left on a child goes to its parent", Keyboard::LEFT, {1}, true},
        {"up goes to the row above", Keyboard::UP, {0}, true},
    };
    // Selection and open state carry over from key to key, starting with site 1 selected and open
    // after the click. That is why the same right key first opens the branch and then moves to the
    // child.
    for (const auto& s : steps) {
        stage->handleKeyDown(s.key, 0);
        frame();
        EXPECT_EQ(view->selectedLocation(), std::optional<Location>(s.selected)) << s.story;
        EXPECT_EQ(view->isBranchOpen({1}), s.site1Open) << s.story;
    }
    int changes = 0;
    // Added after the key steps, whose selection changes must not be counted.
    view->addEventListener(Event::CHANGE, [&](Event&) { ++changes; });
    tree->setSortCompareFunction([](const Node& a, const Node& b) {
        return a.data > b.data ? -1 : a.data < b.data ? 1 : 0;
    });
    // Site 0 was selected by the last key. Its location is already the new one before a frame has
    // run, and no change is reported since the node is the same.
    EXPECT_EQ(view->selectedLocation(), (std::optional<Location>(Location{9}))) << "the same node, now elsewhere";
    EXPECT_EQ(view->selectedItem(), Value("site 0"));
    EXPECT_EQ(changes, 0);
    tree->removeAt({9});
    EXPECT_EQ(view->selectedLocation(), std::nullopt) << "the node left the collection";
    EXPECT_EQ(changes, 1);
}

TEST_F(TreeViewTest, AGroupedListShowsHeadersAndSelectsOnlyItems) {
    auto groups =
        std::make_shared<Tree>(std::vector<Node::Ptr>{Node::branch("A", {Node::leaf("a1"), Node::leaf("a2")}),
                                                      Node::branch("B", {}), Node::branch("C", {Node::leaf("c1")})});
    auto list = std::make_shared<GroupListView>(groups);
    list->setSize(200, 300);
    stage->addChild(list);
    frame();
    // Groups are listed open from the start, and the empty group B still has its header row.
    EXPECT_EQ(list->rowLocations(), (std::vector<Location>{{0}, {0, 0}, {0, 1}, {1}, {2}, {2, 0}}));
    auto header = std::dynamic_pointer_cast<ItemRenderer>(list->locationToItemRenderer({1}));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->variant(), std::optional<std::string>(GroupListView::CHILD_VARIANT_HEADER_RENDERER));
    EXPECT_EQ(header->text(), std::optional<std::string>("B"));
    list->setSelectedLocation(Location{1});
    EXPECT_EQ(list->selectedLocation(), std::nullopt) << "a header is no item";
    stage->setFocus(list);
    // Starting with nothing selected, three presses go to a1, a2 and c1, past the headers of A, B
    // and C.
    stage->handleKeyDown(Keyboard::DOWN, 0);
    stage->handleKeyDown(Keyboard::DOWN, 0);
    stage->handleKeyDown(Keyboard::DOWN, 0);
    EXPECT_EQ(list->selectedLocation(), (std::optional<Location>(Location{2, 0}))) << "keys pass over the headers";
    // Pushes every later row down by one; the selection must stay on c1 and not on the row number
    // it had.
    groups->addAt(Node::leaf("a0"), {0, 0});
    frame();
    EXPECT_EQ(list->selectedItem(), Value("c1"));
    EXPECT_EQ(std::dynamic_pointer_cast<ItemRenderer>(list->locationToItemRenderer({0, 0}))->text(),
              std::optional<std::string>("a0"));
}
