#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/collections/ArrayCollection.hpp"

namespace platform::collections {

// One node of a hierarchical collection. A branch has a child list, even an empty one; a leaf has
// none. Code that builds a tree may append to a child list directly without telling anyone; the
// collection shows such nodes at once while it neither filters nor sorts, and after its next
// refresh() otherwise.
template <class T>
class TreeNode {
public:
    using Ptr = std::shared_ptr<TreeNode>;

    TreeNode() = default;
    explicit TreeNode(T data, std::optional<std::vector<Ptr>> children = std::nullopt)
        : data(std::move(data)), children(std::move(children)) {}

    static Ptr leaf(T data) { return std::make_shared<TreeNode>(std::move(data)); }
    static Ptr branch(T data, std::vector<Ptr> children = {}) {
        return std::make_shared<TreeNode>(std::move(data), std::move(children));
    }

    bool isBranch() const { return children.has_value(); }

    T data;
    std::optional<std::vector<Ptr>> children;
};

// The untyped face of a hierarchical collection, which a tree view reads: the number of nodes at a
// level, each node's data as a Value, and whether a node is a branch. Events are CollectionEvents
// whose location is the full index path.
class ITreeList : public runtime::EventDispatcher {
public:
    // The number of nodes shown below the branch at the location (the roots for the empty one).
    // Throws std::out_of_range for a location that names no node, std::invalid_argument for a leaf.
    virtual std::size_t length(const Location& parent = {}) const = 0;
    virtual runtime::Value valueAt(const Location& location) const = 0;
    virtual bool isBranchAt(const Location& location) const = 0;
    // The node at the location as an opaque handle: equal for the same node wherever filter and
    // sort put it, so that a view can keep state per node (which branches are open). Throws as
    // length() does.
    virtual std::shared_ptr<const void> nodeHandle(const Location& location) const = 0;

    std::string className() const override { return "ITreeList"; }
};

// A tree of TreeNodes, addressed by locations. A filter and a sort apply to the children of every
// branch, level by level: a node the filter refuses is hidden with everything below it, and
// siblings are ordered by the sort (stable). As with ArrayCollection, setting either, reset() and
// refresh() apply them to the whole tree; addAt places a new node by them; changes inside nodes
// leave every node where it is until the next refresh. Locations are positions among the nodes
// shown. Main thread only.
template <CollectionItem T>
class TreeCollection : public ITreeList,
                       public FilterAndSort<std::function<bool(const TreeNode<T>&)>,
                                            std::function<int(const TreeNode<T>&, const TreeNode<T>&)>> {
public:
    using Node = TreeNode<T>;
    using NodePtr = typename Node::Ptr;
    using FilterFunction = std::function<bool(const Node&)>;
    using SortCompareFunction = std::function<int(const Node&, const Node&)>;
    using Settings = FilterAndSort<FilterFunction, SortCompareFunction>;

    TreeCollection() = default;
    explicit TreeCollection(std::vector<NodePtr> roots) : roots_(std::move(roots)) {}

    // The root nodes themselves, whatever the filter, in their order.
    const std::vector<NodePtr>& array() const { return roots_; }

    std::size_t length(const Location& parent = {}) const override { return shownChildren(parentNode(parent)).size(); }
    runtime::Value valueAt(const Location& location) const override { return runtime::Value(get(location)->data); }
    bool isBranchAt(const Location& location) const override { return get(location)->isBranch(); }
    std::shared_ptr<const void> nodeHandle(const Location& location) const override { return get(location); }

    // Throws std::out_of_range for a location that names no node shown.
    const NodePtr& get(const Location& location) const {
        if (location.empty()) throw std::out_of_range("The empty location names no node");
        const Node* parent = nullptr;
        const NodePtr* node = nullptr;
        for (std::size_t step = 0; step < location.size(); ++step) {
            if (parent && !parent->isBranch()) throw std::out_of_range("Location " + locationToString(location) + " passes a leaf");
            const auto& level = shownChildren(parent);
            if (location[step] >= level.size()) throw std::out_of_range("No node at " + locationToString(location));
            node = &level[location[step]];
            parent = node->get();
        }
        return *node;
    }
    // Where the node is shown; absent when it is hidden or not in the tree.
    std::optional<Location> locationOf(const NodePtr& node) const {
        Location path;
        if (node && find(nullptr, node.get(), path)) return path;
        return std::nullopt;
    }
    bool contains(const NodePtr& node) const { return locationOf(node).has_value(); }

    // Puts the node among the children of the branch that the location's parent names, before the
    // node now shown at the location's last index (at the end when there is none), or at its sorted
    // place. A node the filter refuses joins the tree unseen. Throws std::out_of_range for a bad
    // location and std::invalid_argument when the parent is a leaf or the node is null.
    void addAt(NodePtr node, const Location& location) {
        if (!node) throw std::invalid_argument("A tree collection holds no null node");
        if (location.empty()) throw std::out_of_range("The empty location names no place");
        Location parentLocation(location.begin(), location.end() - 1);
        Node* parent = parentNode(parentLocation);
        auto& shown = shownChildren(parent);
        const std::size_t index = location.back();
        if (index > shown.size()) throw std::out_of_range("No place at " + locationToString(location));
        auto& sourceList = childList(parent);
        auto at = index < shown.size() ? std::find(sourceList.begin(), sourceList.end(), shown[index]) : sourceList.end();
        sourceList.insert(at, node);
        if (!derived()) {
            raise(CollectionEvent::ADD_ITEM, withStep(parentLocation, index));
            return;
        }
        if (filter_ && !filter_(*node)) return;
        auto& view = viewChildren_[parent];
        std::size_t viewIndex = index;
        if (sort_) {
            auto place = std::upper_bound(view.begin(), view.end(), node, [this](const NodePtr& a, const NodePtr& b) {
                return sort_(*a, *b) < 0;
            });
            viewIndex = static_cast<std::size_t>(place - view.begin());
        }
        view.insert(view.begin() + static_cast<std::ptrdiff_t>(viewIndex), node);
        deriveBelow(node.get());
        raise(CollectionEvent::ADD_ITEM, withStep(parentLocation, viewIndex));
    }
    // Removes the node shown at the location and everything below it. Throws std::out_of_range for
    // a location that names no node.
    NodePtr removeAt(const Location& location) {
        NodePtr node = get(location);
        Node* parent = location.size() > 1 ? get(Location(location.begin(), location.end() - 1)).get() : nullptr;
        std::erase(childList(parent), node);
        if (derived()) {
            std::erase(viewChildren_[parent], node);
            forget(node.get());
        }
        raise(CollectionEvent::REMOVE_ITEM, location);
        return node;
    }
    // Removes the node wherever it is, hidden or shown; a node that is not in the tree is no error.
    bool remove(const NodePtr& node) {
        if (auto location = locationOf(node)) {
            removeAt(*location);
            return true;
        }
        return node && eraseHidden(roots_, node);
    }
    // Tells views that the node at the location changed inside. Throws std::out_of_range for a
    // location that names no node.
    void updateAt(const Location& location) {
        get(location);
        raise(CollectionEvent::UPDATE_ITEM, location);
    }
    void updateAll() { raise(CollectionEvent::UPDATE_ALL); }
    void removeAll() {
        if (roots_.empty()) return;
        roots_.clear();
        viewChildren_.clear();
        raise(CollectionEvent::REMOVE_ALL);
    }
    void reset(std::vector<NodePtr> roots) {
        roots_ = std::move(roots);
        derive();
        raise(CollectionEvent::RESET);
    }
    void refresh() override {
        derive();
        raise(CollectionEvent::RESET);
    }

    std::string className() const override { return "TreeCollection"; }

private:
    using Settings::derived;
    using Settings::filter_;
    using Settings::sort_;

    static Location withStep(Location location, std::size_t step) {
        location.push_back(step);
        return location;
    }

    // The node a parent location names; null for the roots' level.
    Node* parentNode(const Location& parent) const {
        if (parent.empty()) return nullptr;
        Node* node = get(parent).get();
        if (!node->isBranch()) throw std::invalid_argument("The node at " + locationToString(parent) + " is a leaf");
        return node;
    }
    std::vector<NodePtr>& childList(Node* parent) { return parent ? *parent->children : roots_; }
    const std::vector<NodePtr>& shownChildren(const Node* parent) const {
        static const std::vector<NodePtr> none;
        if (!derived()) {
            if (!parent) return roots_;
            return parent->isBranch() ? *parent->children : none;
        }
        auto found = viewChildren_.find(parent);
        return found == viewChildren_.end() ? none : found->second;
    }
    std::vector<NodePtr>& shownChildren(Node* parent) {
        if (!derived()) return parent ? *parent->children : roots_;
        return viewChildren_[parent];
    }

    bool find(const Node* parent, const Node* wanted, Location& path) const {
        const auto& level = shownChildren(parent);
        for (std::size_t i = 0; i < level.size(); ++i) {
            path.push_back(i);
            if (level[i].get() == wanted || (level[i]->isBranch() && find(level[i].get(), wanted, path))) return true;
            path.pop_back();
        }
        return false;
    }

    bool eraseHidden(std::vector<NodePtr>& level, const NodePtr& node) {
        for (auto it = level.begin(); it != level.end(); ++it) {
            if (*it == node) {
                forget(node.get());
                level.erase(it);
                return true;
            }
            if ((*it)->isBranch() && eraseHidden(*(*it)->children, node)) return true;
        }
        return false;
    }

    void forget(const Node* node) {
        auto found = viewChildren_.find(node);
        if (found == viewChildren_.end()) return;
        auto children = std::move(found->second);
        viewChildren_.erase(found);
        for (const auto& child : children) forget(child.get());
    }

    std::vector<NodePtr> arrange(const std::vector<NodePtr>& level) const {
        std::vector<NodePtr> shown;
        for (const auto& node : level) {
            if (!filter_ || filter_(*node)) shown.push_back(node);
        }
        if (sort_) {
            std::stable_sort(shown.begin(), shown.end(), [this](const NodePtr& a, const NodePtr& b) { return sort_(*a, *b) < 0; });
        }
        return shown;
    }
    void deriveInto(std::unordered_map<const Node*, std::vector<NodePtr>>& views, const Node* parent,
                    const std::vector<NodePtr>& level) const {
        auto shown = arrange(level);
        for (const auto& node : shown) {
            if (node->isBranch()) deriveInto(views, node.get(), *node->children);
        }
        views[parent] = std::move(shown);
    }
    void deriveBelow(const Node* node) {
        if (node->isBranch()) deriveInto(viewChildren_, node, *node->children);
    }
    // Builds every level aside, so that a filter or comparison that throws leaves the old view.
    void derive() {
        if (!derived()) {
            viewChildren_.clear();
            return;
        }
        std::unordered_map<const Node*, std::vector<NodePtr>> views;
        deriveInto(views, nullptr, roots_);
        viewChildren_ = std::move(views);
    }

    void raise(const std::string& type, std::optional<Location> location = std::nullopt) {
        raiseCollectionChange(*this, type, std::move(location));
    }

    std::vector<NodePtr> roots_;
    // The children shown of every branch shown (null key: the roots), while a filter or sort is set.
    std::unordered_map<const Node*, std::vector<NodePtr>> viewChildren_;
};

// Where the node (a handle from nodeHandle) is shown now; absent when it is hidden or gone.
inline std::optional<Location> findNodeLocation(const ITreeList& tree, const std::shared_ptr<const void>& node) {
    if (!node) return std::nullopt;
    std::vector<Location> stack{Location{}};
    while (!stack.empty()) {
        Location parent = std::move(stack.back());
        stack.pop_back();
        const std::size_t n = tree.length(parent);
        for (std::size_t i = 0; i < n; ++i) {
            Location location = parent;
            location.push_back(i);
            if (tree.nodeHandle(location) == node) return location;
            if (tree.isBranchAt(location)) stack.push_back(std::move(location));
        }
    }
    return std::nullopt;
}

// The rows a tree view shows: every root, and the children of every open branch, in order, each
// with its location. Which branches are open belongs to the view, not to the tree: it is kept by
// node, so it survives filtering and sorting, and a branch hidden by the filter keeps its state for
// when it shows again.
class TreeRows {
public:
    explicit TreeRows(std::shared_ptr<const ITreeList> tree) : tree_(std::move(tree)) {}

    const std::shared_ptr<const ITreeList>& tree() const { return tree_; }
    // Opens or closes the branch at the location; a leaf has nothing to open. Throws
    // std::out_of_range for a location that names no node.
    void setOpen(const Location& location, bool open) {
        if (!tree_->isBranchAt(location)) return;
        auto node = tree_->nodeHandle(location);
        if (open) {
            open_[node.get()] = node;
        } else {
            open_.erase(node.get());
        }
    }
    bool isOpen(const std::shared_ptr<const void>& node) const {
        auto found = open_.find(node.get());
        return found != open_.end() && found->second.lock() == node;
    }
    bool isOpenAt(const Location& location) const { return isOpen(tree_->nodeHandle(location)); }
    // Forgets every open branch.
    void closeAll() { open_.clear(); }

    // The location of every row, top to bottom.
    std::vector<Location> rows() const {
        std::vector<Location> rows;
        Location path;
        collect(path, rows);
        return rows;
    }

private:
    void collect(Location& path, std::vector<Location>& rows) const {
        const std::size_t count = tree_->length(path);
        for (std::size_t i = 0; i < count; ++i) {
            path.push_back(i);
            rows.push_back(path);
            if (tree_->isBranchAt(path) && isOpenAt(path)) collect(path, rows);
            path.pop_back();
        }
    }

    std::shared_ptr<const ITreeList> tree_;
    // By node, weakly: a node that left the tree is no longer open when it is made again.
    std::map<const void*, std::weak_ptr<const void>> open_;
};

}  // namespace platform::collections
