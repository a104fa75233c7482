/*
 * Checks that a tree collection and the flat list of its visible rows agree on where each node is.
 * A location is a path of child indices from the roots, counted in the filtered and sorted order,
 * so the same node can have different locations over time. The tests start from one small tree and
 * compare either rows written as label and location or the events raised by edits. They also cover
 * nodes added behind the collection's back, nodes hidden by the filter, and paths that lead
 * nowhere.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/collections/TreeCollection.hpp"

namespace platform::collections {
namespace {

using Tree = TreeCollection<std::string>;
using Node = Tree::Node;

// site A: rooms A2 (leaves a2y, a2x) and A1 (leaf a1x); site B: room B1 (leaf b1x); leaf "loose".
std::shared_ptr<Tree> makeTree() {
    return std::make_shared<Tree>(std::vector<Tree::NodePtr>{
        Node::branch("A", {Node::branch("A2", {Node::leaf("a2y"), Node::leaf("a2x")}), Node::branch("A1", {Node::leaf("a1x")})}),
        Node::branch("B", {Node::branch("B1", {Node::leaf("b1x")})}),
        Node::leaf("loose"),
    });
}

// Each row as "label@location".
std::vector<std::string> rowsOf(const Tree& tree, const TreeRows& rows) {
    // Each location is looked up in the tree again, so a row list that lagged behind the tree
    // would show a wrong label or throw.
    std::vector<std::string> out;
    for (const auto& location : rows.rows()) out.push_back(tree.get(location)->data + "@" + locationToString(location));
    return out;
}

int byLabel(const Node& a, const Node& b) { return a.data < b.data ? -1 : (b.data < a.data ? 1 : 0); }

TEST(TreeCollection, LocationsFollowOpenCloseFilterAndSort) {
    auto tree = makeTree();
    TreeRows rows(tree);
    EXPECT_EQ(rowsOf(*tree, rows), (std::vector<std::string>{"A@[0]", "B@[1]", "loose@[2]"})) << "closed: roots only";

    // Opening A adds its two rooms, and opening [0,0], which is A2 in source order, adds two
    // leaves: three rows become seven.
    rows.setOpen({0}, true);
    rows.setOpen({0, 0}, true);
    EXPECT_EQ(rowsOf(*tree, rows), (std::vector<std::string>{"A@[0]", "A2@[0,0]", "a2y@[0,0,0]", "a2x@[0,0,1]", "A1@[0,1]",
                                                             "B@[1]", "loose@[2]"}));

    // Sorting moves A2 from [0,0] to [0,1]. Its leaves stay visible, so the open state belongs to
    // the node and not to the location.
    tree->setSortCompareFunction(byLabel);
    EXPECT_EQ(rowsOf(*tree, rows), (std::vector<std::string>{"A@[0]", "A1@[0,0]", "A2@[0,1]", "a2x@[0,1,0]", "a2y@[0,1,1]",
                                                             "B@[1]", "loose@[2]"}))
        << "siblings sort at every level; A2 stays open although it moved";

    // With A1 hidden, A2 moves back to [0,0], and with a2y hidden, a2x is its only leaf, at
    // [0,0,0].
    tree->setFilterFunction([](const Node& n) { return n.data != "A1" && n.data != "a2y"; });
    EXPECT_EQ(rowsOf(*tree, rows), (std::vector<std::string>{"A@[0]", "A2@[0,0]", "a2x@[0,0,0]", "B@[1]", "loose@[2]"}));

    rows.setOpen({0}, false);
    EXPECT_EQ(rowsOf(*tree, rows), (std::vector<std::string>{"A@[0]", "B@[1]", "loose@[2]"}));
    // A must be open again before [0,0] is asked about; A2 itself was never closed.
    rows.setOpen({0}, true);
    EXPECT_TRUE(rows.isOpenAt({0, 0})) << "closing a parent keeps the children's state";

    tree->setFilterFunction({});
    tree->setSortCompareFunction({});
    EXPECT_EQ(tree->length({0}), 2u);
    EXPECT_EQ(tree->get({0, 0, 0})->data, "a2y") << "without filter and sort the source order is back";
}

TEST(TreeCollection, ChangesRaiseEventsWithTheirLocations) {
    auto tree = makeTree();
    tree->setSortCompareFunction(byLabel);
    std::vector<std::string> log;
    for (const auto& type : {CollectionEvent::ADD_ITEM, CollectionEvent::REMOVE_ITEM, CollectionEvent::UPDATE_ITEM,
                             CollectionEvent::REMOVE_ALL, CollectionEvent::RESET}) {
        tree->addEventListener(type, [&](runtime::Event& e) {
            auto& event = static_cast<CollectionEvent&>(e);
            // removeAll carries no location, so it is logged as the bare type.
            log.push_back(event.type() + (event.location() ? locationToString(*event.location()) : ""));
        });
    }
    int changes = 0;
    tree->addEventListener(CollectionEvent::CHANGE, [&](runtime::Event&) { ++changes; });

    // The sorted tree has A2 at [0,1] with a2x and a2y, so place 2 asks for the end. The sort puts
    // a2a first instead, and the event names that place, [0,1,0].
    tree->addAt(Node::leaf("a2a"), {0, 1, 2});
    EXPECT_EQ(tree->get({0, 1, 0})->data, "a2a") << "a new node takes its sorted place";
    tree->updateAt({0, 1, 0});
    // This is room B1 with its leaf b1x. The whole branch leaves with one event, not one for each
    // node.
    tree->removeAt({1, 0});
    tree->removeAll();
    EXPECT_EQ(log, (std::vector<std::string>{"addItem[0,1,0]", "updateItem[0,1,0]", "removeItem[1,0]", "removeAll"}));
    // One "change" for each of the four edits; looking a node up adds none.
    EXPECT_EQ(changes, 4);
}

TEST(TreeCollection, NodesAppendedDirectlyShowAfterRefreshWhenFilteredAndHiddenNodesLeaveSilently) {
    auto tree = makeTree();
    tree->setFilterFunction([](const Node& n) { return n.data != "hidden"; });
    auto room = tree->get({1, 0});
    // This writes to the node's own child list without telling the collection, so the filtered
    // view of B1 still has one leaf until the refresh.
    room->children->push_back(Node::leaf("direct"));
    EXPECT_EQ(tree->length({1, 0}), 1u) << "the filtered view is the one of the last refresh";
    tree->refresh();
    EXPECT_EQ(tree->length({1, 0}), 2u);
    EXPECT_EQ(tree->locationOf(room->children->back()), (Location{1, 0, 1}));

    auto hidden = Node::leaf("hidden");
    // Place 2 is a valid root position, but the filter refuses the node. The underlying array
    // grows from three roots to four while contains() answers only for what is shown.
    tree->addAt(hidden, {2});
    EXPECT_FALSE(tree->contains(hidden));
    EXPECT_EQ(tree->array().size(), 4u) << "a refused node joins the tree unseen";
    EXPECT_TRUE(tree->remove(hidden));
    EXPECT_EQ(tree->array().size(), 3u);
    EXPECT_FALSE(tree->remove(hidden)) << "removing twice is no error";
}

TEST(TreeCollection, BadLocationsThrow) {
    auto tree = makeTree();
    // An empty path names no node, and index 3 is one past the last of the three roots.
    EXPECT_THROW(tree->get({}), std::out_of_range);
    EXPECT_THROW(tree->get({3}), std::out_of_range);
    EXPECT_THROW(tree->get({2, 0}), std::out_of_range) << "a leaf has no children";
    // The location [2] exists but is a leaf, so asking for its number of children is a wrong
    // argument and not a bad index.
    EXPECT_THROW(tree->length({2}), std::invalid_argument);
    // A has two rooms, so 2 would append a third and 5 leaves a gap.
    EXPECT_THROW(tree->addAt(Node::leaf("x"), {0, 5}), std::out_of_range);
    EXPECT_THROW(tree->updateAt({0, 9}), std::out_of_range);
    EXPECT_EQ(tree->valueAt({0, 1}), runtime::Value("A1"));
    EXPECT_TRUE(tree->isBranchAt({0}));
}

}  // namespace
}  // namespace platform::collections
