/*
 * Keeps a flat list of connections and beside it a tree of sites, locations and connections whose
 * leaves hold the same records. Additions and removals pass through placed and removed, which
 * change the tree and then raise the event; connIndexMap_ leads from a record to its leaf. Filters
 * and sort orders are functions installed on the flat list and, for the view by location, on the
 * tree as well. The connected counts shown in the tree come from recount, which also fills the
 * maps that updateOne needs to adjust a single record.
 */
#include "qorxScripts/valueObjects/ConnectionCollection.hpp"

#include <algorithm>

#include "core/logging/Trace.hpp"
#include "shared/qorxScripts/utils/TextCase.hpp"
#include "shared/qorxScripts/valueObjects/TextForms.hpp"

namespace qorxScripts::valueObjects {

using shared::qorxScripts::utils::toLowerSimple;
using shared::qorxScripts::valueObjects::ConnectionVO;
using shared::qorxScripts::valueObjects::orNull;
using shared::qorxScripts::valueObjects::PingState;
using Base = platform::collections::ArrayCollection<shared::qorxScripts::valueObjects::ConnectionVOPtr>;

namespace {

// A node without children: no child list, or an empty one.
bool hasNoChildren(const ConnectionCollection::Tree::Node& node) { return !node.children || node.children->empty(); }

int compareLabels(const std::string& a, const std::string& b) {
    // UTF-8 bytes order as code points do.
    const int c = a.compare(b);
    // The standard comparison may return a value of any size, so only its sign is kept.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

ConnectionCollection::ConnectionCollection() : treeCollection(std::make_shared<Tree>()) {}

void ConnectionCollection::add(ConnectionVOPtr item) {
    Base::add(item);
    placed(item);
}

void ConnectionCollection::addAt(ConnectionVOPtr item, std::size_t index) {
    Base::addAt(item, index);
    placed(item);
}

// The tree is changed before the event is raised, so a listener already finds the record's leaf
// there.
void ConnectionCollection::placed(const ConnectionVOPtr& item) {
    insertTreeNode(item);
    dispatchEvent(std::make_shared<ConnectionItemEvent>(EVENT_CONNECTION_ADDED, item));
}

bool ConnectionCollection::remove(const ConnectionVOPtr& item) {
    const int index = indexOf(item);
    if (index >= 0) {
        // This class's own removeAt calls removed, so the call is not repeated here; the path
        // through Base::remove below has to make it itself.
        removeAt(static_cast<std::size_t>(index));
        return true;
    }
    // Hidden by the filter: it leaves the source without an event of the flat list.
    if (!Base::remove(item)) return false;
    removed(item);
    return true;
}

ConnectionCollection::ConnectionVOPtr ConnectionCollection::removeAt(std::size_t index) {
    ConnectionVOPtr item = Base::removeAt(index);
    removed(item);
    return item;
}

void ConnectionCollection::removed(const ConnectionVOPtr& item) {
    // After dispose the work on the tree is skipped, but the event is still raised.
    if (item && !disposed_) {
        auto it = connIndexMap_.find(item.get());
        if (it != connIndexMap_.end()) {
            if (treeCollection) treeCollection->remove(it->second);
            connIndexMap_.erase(it);
        }
    }
    dispatchEvent(std::make_shared<ConnectionItemEvent>(EVENT_CONNECTION_REMOVED, item));
}

void ConnectionCollection::updateAt(std::size_t index) {
    Base::updateAt(index);
    if (!enableTreeUpdate || !treeCollection) return;
    // The index counts in the flat list and says nothing about the tree, so the place there is
    // looked up through the record's leaf.
    auto leaf = leafOf(get(index));
    if (!leaf) return;
    if (auto location = treeCollection->locationOf(leaf)) treeCollection->updateAt(*location);
}

ConnectionCollection::TreeNodePtr ConnectionCollection::leafOf(const ConnectionVOPtr& record) const {
    auto it = connIndexMap_.find(record.get());
    return it == connIndexMap_.end() ? nullptr : it->second;
}

// Finds or creates the record's site among the roots, then its location below that site, and hangs
// a new leaf there. A record with site A and location B, added when only A exists, gets a new
// branch B under the existing A. Nodes are matched by their exact label, and the first match is
// taken.
void ConnectionCollection::insertTreeNode(const ConnectionVOPtr& record) {
    if (!record || !treeCollection) return;
    const std::string site = record->site();
    TreeNodePtr siteNode;
    for (const auto& root : treeCollection->array()) {
        if (root->data && root->data->label == site) {
            siteNode = root;
            break;
        }
    }
    if (!siteNode) {
        siteNode = Tree::Node::branch(std::make_shared<ConnectionNode>(site, nullptr));
        treeCollection->addAt(siteNode, {treeCollection->length()});
    }
    const std::string location = record->location();
    TreeNodePtr locationNode;
    for (const auto& child : *siteNode->children) {
        if (child->data && child->data->label == location) {
            locationNode = child;
            break;
        }
    }
    if (!locationNode) {
        locationNode = Tree::Node::branch(std::make_shared<ConnectionNode>(location, nullptr));
        // Locations and leaves go straight into the child lists; only a new site is added through
        // treeCollection.
        siteNode->children->push_back(locationNode);
    }
    auto leaf = Tree::Node::leaf(std::make_shared<ConnectionNode>(record->fullLabel(), record));
    locationNode->children->push_back(leaf);
    // The raw pointer is only the key; the leaf's node holds the record itself. The entry must
    // leave together with the leaf, which removed sees to.
    connIndexMap_[record.get()] = leaf;
}

// The fields are joined into one line, so a search may run across their borders: with unid u1 and
// port 443, the text "u1 443" is found.
std::string ConnectionCollection::fiveFieldText(const ConnectionVO& r) {
    return orNull(r.hostIP) + " " + orNull(r.unid) + " " + std::to_string(r.hostPort) + " " + orNull(r.userName) + " " +
           orNull(r.description);
}

std::string ConnectionCollection::sixFieldText(const ConnectionVO& r) {
    return orNull(r.hostIP) + " " + orNull(r.unid) + " " + std::to_string(r.hostPort) + " " + orNull(r.userName) + " " +
           r.location() + " " + orNull(r.description);
}

bool ConnectionCollection::matches(const std::string& composed, const Text& searchText) {
    // Stored even when there is no search text, so the field holds the line of the record tested
    // last.
    fullSearchString = composed;
    if (!searchText || searchText->empty()) return true;
    return toLowerSimple(composed).find(toLowerSimple(*searchText)) != std::string::npos;
}

// No state lets every record pass, and so does an unknown one, which also leaves a trace. The
// states overlap: a record that is connecting and not yet connected passes both as connecting and
// as disconnected.
bool ConnectionCollection::passesState(const ConnectionVO& r, const Text& stateType) {
    if (!stateType) return true;
    if (*stateType == STATE_CONNECTED) return r.isConnected() && !r.isConnecting();
    if (*stateType == STATE_CONNECTING) return r.isConnecting();
    if (*stateType == STATE_DISCONNECTED) return !r.isConnected();
    core::logging::Trace::trace("do nothing");
    return true;
}

void ConnectionCollection::filter(const Text& stateType, const Text& searchText, const Text& viewType) {
    lastFilterSearchString_ = searchText;
    lastFilterViewType = viewType;
    lastFilterFwStateType = stateType;
    // The test reads the remembered state and search text from the object each time it runs, which
    // is why they are stored before it is installed.
    setFilterFunction([this](const ConnectionVOPtr& r) {
        if (!r) return false;
        if (!passesState(*r, lastFilterFwStateType)) return false;
        return matches(fiveFieldText(*r), lastFilterSearchString_);
    });
    if (viewType != VIEW_BY_LOCATION || !treeCollection) return;
    // The tree's test keeps its own copies; an empty search text of its own gives way to the
    // collection's last one the first time that one is set, and keeps it.
    auto ownSearch = std::make_shared<Text>(searchText);
    const Text ownState = stateType;
    auto leafPasses = [this, ownSearch, ownState](const Tree::Node& node) {
        if (!node.data || !node.data->connVO) return false;
        const ConnectionVO& r = *node.data->connVO;
        if (!passesState(r, ownState)) return false;
        // The tree's line includes the location, so a search for a location's name can find a
        // connection here that the flat list's test does not match.
        return matches(sixFieldText(r), *ownSearch);
    };
    treeCollection->setFilterFunction([this, ownSearch, leafPasses](const Tree::Node& node) {
        if (*ownSearch && (*ownSearch)->empty() && lastFilterSearchString_) *ownSearch = lastFilterSearchString_;
        if (!node.isBranch()) return leafPasses(node);
        // A site passes as soon as one connection two levels below it does, and a location as soon
        // as one of its own leaves does. A location without leaves is tested like a leaf; it has
        // no record and therefore fails.
        for (const auto& child : *node.children) {
            if (hasNoChildren(*child)) {
                if (leafPasses(*child)) return true;
            } else {
                for (const auto& grandchild : *child->children) {
                    if (leafPasses(*grandchild)) return true;
                }
            }
        }
        return false;
    });
}

void ConnectionCollection::resetFilter(const Text& searchText, const Text& stateType) {
    lastFilterSearchString_ = searchText;
    lastFilterFwStateType = stateType;
    // Only an empty search text together with no state clears both filters. An absent search text
    // does not: the filter is then installed again with the view type of the last call.
    if (searchText && searchText->empty() && !stateType) {
        lastFilterSearchString_.reset();
        setFilterFunction({});
        if (treeCollection) treeCollection->setFilterFunction({});
        lastFilterFwStateType.reset();
        return;
    }
    filter(lastFilterFwStateType, lastFilterSearchString_, lastFilterViewType);
}

// Only the search text counts here. The state and the view type are ignored, and the tree's filter
// and the remembered filter values stay as they are.
void ConnectionCollection::filterByState(const Text&, const Text& searchText, const Text&) {
    const Text own = searchText;
    setFilterFunction([this, own](const ConnectionVOPtr& r) { return r && matches(fiveFieldText(*r), own); });
    refresh();
}

void ConnectionCollection::sortTreeCollection() {
    if (!treeCollection) return;
    treeCollection->setSortCompareFunction([](const Tree::Node& a, const Tree::Node& b) {
        const bool hasA = static_cast<bool>(a.data), hasB = static_cast<bool>(b.data);
        // A node without data goes before one that has some; two without data are equal.
        if (!hasA || !hasB) return hasA == hasB ? 0 : (hasA ? 1 : -1);
        return compareLabels(a.data->label, b.data->label);
    });
}

// A lower number sorts first. With XFailures chosen, failed, losing and other connections get 1, 2
// and 3; with PacketLoss they get 2, 1 and 3; with any other choice, or none, 3, 2 and 1. A
// connection without a ping state gets 0 and goes before them all.
int ConnectionCollection::getCurrentPingSortPriority(std::optional<PingState> pingState) const {
    if (!pingState) return 0;
    const PingState p = *pingState;
    const bool failed = p == PingState::XFailures || p == PingState::Disabled;
    const bool losing = p == PingState::PacketLoss;
    if (curretPingSortType == PingState::XFailures) return failed ? 1 : (losing ? 2 : 3);
    if (curretPingSortType == PingState::PacketLoss) return failed ? 2 : (losing ? 1 : 3);
    return failed ? 3 : (losing ? 2 : 1);
}

int ConnectionCollection::pingStatusCompareFunction(const ConnectionVOPtr& a, const ConnectionVOPtr& b) const {
    const int pa = getCurrentPingSortPriority(a ? a->pingState() : std::nullopt);
    const int pb = getCurrentPingSortPriority(b ? b->pingState() : std::nullopt);
    return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

void ConnectionCollection::sortByPingState(std::optional<PingState> pingSortType, const Text& viewType) {
    // The comparison reads this field while it sorts, so it is set before the function is
    // installed and the list refreshed.
    curretPingSortType = pingSortType;
    setSortCompareFunction(
        [this](const ConnectionVOPtr& a, const ConnectionVOPtr& b) { return pingStatusCompareFunction(a, b); });
    refresh();
    if (viewType != VIEW_BY_LOCATION || !treeCollection) return;
    treeCollection->setSortCompareFunction([this](const Tree::Node& a, const Tree::Node& b) {
        // Sites and locations count as equal to whatever they are compared with, so only leaves
        // are ranked by their ping state.
        if (a.isBranch() || b.isBranch()) return 0;
        return pingStatusCompareFunction(a.data ? a.data->connVO : nullptr, b.data ? b.data->connVO : nullptr);
    });
}

void ConnectionCollection::updateConnectedValueInTreeView(const ConnectionVOPtr& record, bool connected) {
    if (!enableTreeUpdate) return;
    // No record stands for all of them: everything is counted afresh.
    if (!record) {
        recount();
    } else {
        updateOne(record, connected);
    }
}

// Checks a location step by step before it is read. For {2, 1} the tree must show more than two
// roots, the root at 2 must be a branch, and that branch must show more than one child; otherwise
// the result is null.
ConnectionCollection::TreeNodePtr ConnectionCollection::shownNode(const Location& location) const {
    if (!treeCollection || location.empty()) return nullptr;
    Location parent;
    for (std::size_t step = 0; step < location.size(); ++step) {
        if (step > 0 && !treeCollection->isBranchAt(parent)) return nullptr;
        if (location[step] >= treeCollection->length(parent)) return nullptr;
        parent.push_back(location[step]);
    }
    return treeCollection->get(location);
}

void ConnectionCollection::updateTreeAt(const Location& location) {
    // The recount's positions mix the tree's view of the roots with each site's own child list,
    // so a location may name nothing shown once the tree is filtered: there is nothing to redraw.
    if (shownNode(location)) treeCollection->updateAt(location);
}

void ConnectionCollection::recount() {
    connectedIdsInTreeview.clear();
    rootNodesIndexesTreeViewMap.clear();
    if (!treeCollection) return;
    const std::size_t roots = treeCollection->length();
    // Only the roots the tree shows are visited. Records under a hidden site get no entry in the
    // map, so updateOne passes over them until a later recount sees them.
    for (std::size_t i = 0; i < roots; ++i) {
        const auto& site = treeCollection->get({i});
        std::int32_t siteTotal = 0, siteConnected = 0;
        if (site->children) {
            for (std::size_t j = 0; j < site->children->size(); ++j) {
                const auto& location = (*site->children)[j];
                const std::int32_t n = location->children ? static_cast<std::int32_t>(location->children->size()) : 0;
                siteTotal += n;
                std::int32_t c = 0;
                if (location->children) {
                    for (const auto& leaf : *location->children) {
                        // A leaf without a record is part of the location's total, taken from the
                        // list's size above, but never of its connected count.
                        if (!leaf->data || !leaf->data->connVO) continue;
                        const auto& r = *leaf->data->connVO;
                        if (r.isConnected()) {
                            connectedIdsInTreeview.insert(r.id);
                            ++c;
                        }
                        // Noted for disconnected records too, since updateOne has to find them
                        // when they connect.
                        rootNodesIndexesTreeViewMap[r.id] = {i, j};
                    }
                }
                if (location->data) {
                    location->data->connectedTotal = c;
                    location->data->connectionTotal = n;
                }
                updateTreeAt({i, j});
                // The site adds up its locations: one with 2 of 3 connected and one with 0 of 1
                // make 2 of 4.
                siteConnected += c;
            }
        }
        if (site->data) {
            site->data->connectedTotal = siteConnected;
            site->data->connectionTotal = siteTotal;
        }
        updateTreeAt({i});
    }
}

void ConnectionCollection::updateOne(const ConnectionVOPtr& record, bool connected) {
    // While a record is connecting, its counts and flags stay as they are; a later call has to
    // bring them up to date.
    if (record->isConnecting() || !treeCollection) return;
    auto found = rootNodesIndexesTreeViewMap.find(record->id);
    if (found == rootNodesIndexesTreeViewMap.end()) return;
    const Location& p = found->second;
    const std::size_t siteIndex = p.empty() ? 0 : p[0];
    const std::size_t locationIndex = p.size() < 2 ? 0 : p[1];
    // The positions date from the last recount, so both are checked against the present tree. The
    // first counts among the shown roots, the second in the site's own child list.
    auto site = shownNode({siteIndex});
    if (!site || !site->children || locationIndex >= site->children->size()) return;
    auto location = (*site->children)[locationIndex];
    if (!site->data || !location->data) return;

    // The set of counted ids makes repeated calls harmless: a location at 2 goes to 3 when a
    // record connects and stays at 3 when the same state is reported again.
    const bool counted = connectedIdsInTreeview.contains(record->id);
    if (!connected && counted) {
        --site->data->connectedTotal;
        --location->data->connectedTotal;
        connectedIdsInTreeview.erase(record->id);
    } else if (connected && !counted) {
        ++site->data->connectedTotal;
        ++location->data->connectedTotal;
        connectedIdsInTreeview.insert(record->id);
    }
    if (location->children) {
        location->data->hasDisconnection = false;
        const auto& leaves = *location->children;
        // A reference into the map, so the assignment in the loop is what the next call starts
        // from. A location met for the first time starts at 0.
        std::size_t& hint = disconnectedHint_[location.get()];
        // The location may have lost leaves since the hint was stored.
        if (hint >= leaves.size()) hint = 0;
        // Every leaf is looked at once at most, from where the last disconnected one was.
        for (std::size_t n = 0; n < leaves.size(); ++n) {
            // With 5 leaves and a hint of 3 the order is 3, 4, 0, 1, 2.
            const std::size_t at = (hint + n) % leaves.size();
            const auto& leaf = leaves[at];
            if (leaf->data && leaf->data->connVO && !leaf->data->connVO->isConnected()) {
                site->data->hasDisconnection = true;
                location->data->hasDisconnection = true;
                hint = at;
                break;
            }
        }
    }
    // The site's flag is formed anew from all its locations, because the one just searched may
    // have lost its last disconnected connection. The other locations contribute their stored
    // flags and are not searched again.
    bool any = false;
    for (const auto& other : *site->children) any = any || (other->data && other->data->hasDisconnection);
    site->data->hasDisconnection = any;
    updateTreeAt({siteIndex});
    updateTreeAt(p.size() >= 2 ? p : Location{siteIndex, locationIndex});
}

// Moves the tree and both maps into one object and hands it to the caller, who thereby decides
// when this share of them is given up. The pointer to void still destroys the whole of it
// correctly, as a shared pointer remembers the type it was made with.
std::shared_ptr<void> ConnectionCollection::dispose() {
    disposed_ = true;
    struct Held {
        decltype(connIndexMap_) index;
        std::shared_ptr<Tree> tree;
        decltype(disconnectedHint_) hints;
    };
    auto held =
        std::make_shared<Held>(Held{std::move(connIndexMap_), std::move(treeCollection), std::move(disconnectedHint_)});
    // A container that was moved from is valid but its contents are unspecified, so each map is
    // emptied explicitly.
    connIndexMap_.clear();
    treeCollection.reset();
    disconnectedHint_.clear();
    lastFilterViewType.reset();
    lastFilterFwStateType.reset();
    lastFilterSearchString_.reset();
    return held;
}

}  // namespace qorxScripts::valueObjects
