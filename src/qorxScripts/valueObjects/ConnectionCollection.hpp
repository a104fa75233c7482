#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/collections/ArrayCollection.hpp"
#include "platform/collections/TreeCollection.hpp"
#include "qorxScripts/valueObjects/ConnectionNode.hpp"
#include "shared/qorxScripts/valueObjects/ConnectionVO.hpp"

namespace qorxScripts::valueObjects {

// Raised by a ConnectionCollection for every record that joins or leaves it, hidden by a filter
// or not: the flat list's own "addItem" and "removeItem" name a position among the items shown
// and say nothing of a hidden item, while the manager must start and end every record's pinger.
class ConnectionItemEvent : public platform::runtime::Event {
public:
    ConnectionItemEvent(std::string type, shared::qorxScripts::valueObjects::ConnectionVOPtr item)
        : Event(std::move(type)), item(std::move(item)) {}
    shared::qorxScripts::valueObjects::ConnectionVOPtr item;
    std::shared_ptr<Event> clone() const override { return std::make_shared<ConnectionItemEvent>(type(), item); }
    std::string className() const override { return "ConnectionItemEvent"; }
};

// The records of the loaded firewall list, twice over: as the flat list the grid shows ("Default"
// and "Ping" views) and as a location tree of sites, locations and firewalls ("By Location").
// Both are filtered by a search text and a connection state; the tree's branches count the
// firewalls below them that are connected. Main thread only.
class ConnectionCollection
    : public platform::collections::ArrayCollection<shared::qorxScripts::valueObjects::ConnectionVOPtr> {
public:
    using ConnectionVOPtr = shared::qorxScripts::valueObjects::ConnectionVOPtr;
    using Tree = platform::collections::TreeCollection<ConnectionNodePtr>;
    using TreeNodePtr = Tree::NodePtr;
    using Location = platform::collections::Location;
    using Text = std::optional<std::string>;

    static inline const platform::runtime::EventType<ConnectionItemEvent> EVENT_CONNECTION_ADDED{"connectionAdded"};
    static inline const platform::runtime::EventType<ConnectionItemEvent> EVENT_CONNECTION_REMOVED{"connectionRemoved"};

    static inline const std::string STATE_CONNECTED = "Connected";
    static inline const std::string STATE_CONNECTING = "Connecting";
    static inline const std::string STATE_DISCONNECTED = "Disconnected";
    static inline const std::string VIEW_BY_LOCATION = "By Location";

    ConnectionCollection();

    // The location tree; null after dispose().
    std::shared_ptr<Tree> treeCollection;
    // The tree is shown and must follow record updates; the firewall list screen sets it.
    bool enableTreeUpdate = false;
    const Text& lastFilterSearchString() const { return lastFilterSearchString_; }
    // Working storage of the filters: the searchable text of the record tested last.
    Text fullSearchString;
    Text lastFilterViewType;
    Text lastFilterFwStateType;
    // Which state the ping sort puts first; none sorts healthy ones first.
    std::optional<shared::qorxScripts::valueObjects::PingState> curretPingSortType;
    // Where the last full recount found each record's location node: [site, location].
    std::unordered_map<std::int32_t, Location> rootNodesIndexesTreeViewMap;
    std::unordered_set<std::int32_t> connectedIdsInTreeview;

    void add(ConnectionVOPtr item) override;
    void addAt(ConnectionVOPtr item, std::size_t index) override;
    bool remove(const ConnectionVOPtr& item) override;
    ConnectionVOPtr removeAt(std::size_t index) override;
    void updateAt(std::size_t index) override;

    void insertTreeNode(const ConnectionVOPtr& record);
    // The record's leaf; null when it has none (or after dispose()).
    TreeNodePtr leafOf(const ConnectionVOPtr& record) const;

    void filter(const Text& stateType, const Text& searchText, const Text& viewType);
    void resetFilter(const Text& searchText, const Text& stateType);
    // Keeps the records whose five-field text holds the search text; the other two arguments
    // are not used.
    void filterByState(const Text& unused, const Text& searchText, const Text& unusedToo);
    void sortTreeCollection();
    void sortByPingState(std::optional<shared::qorxScripts::valueObjects::PingState> pingSortType,
                         const Text& viewType);
    int pingStatusCompareFunction(const ConnectionVOPtr& a, const ConnectionVOPtr& b) const;
    // 1 sorts first; a record without a state sorts before every other.
    int getCurrentPingSortPriority(std::optional<shared::qorxScripts::valueObjects::PingState> pingState) const;

    // Keeps the branches' counts and disconnection flags: a null record recounts the whole tree.
    void updateConnectedValueInTreeView(const ConnectionVOPtr& record, bool connected = true);

    // Drops the tree and the record map; the flat list's items stay.
    // What it held (the record index, the location tree) is returned rather than freed here: a
    // list of ten thousand takes milliseconds to free, which its owner may spread over frames.
    std::shared_ptr<void> dispose();
    bool isDisposed() const { return disposed_; }

    // "hostIP unid port user description" and the same with the location before the description.
    static std::string fiveFieldText(const shared::qorxScripts::valueObjects::ConnectionVO& record);
    static std::string sixFieldText(const shared::qorxScripts::valueObjects::ConnectionVO& record);
    // The connection-state test of the filters; an unknown state type applies no test.
    static bool passesState(const shared::qorxScripts::valueObjects::ConnectionVO& record, const Text& stateType);

    std::string className() const override { return "ConnectionCollection"; }

private:
    // Where the last look for a disconnected firewall under a location found one, by location
    // node: the next look starts there, so that a location of ten thousand firewalls authorising
    // one by one is not walked from its start at each authorisation.
    std::unordered_map<const void*, std::size_t> disconnectedHint_;
    void placed(const ConnectionVOPtr& item);
    void removed(const ConnectionVOPtr& item);
    bool matches(const std::string& composed, const Text& searchText);
    void recount();
    void updateOne(const ConnectionVOPtr& record, bool connected);
    // The tree's updateAt for a location that may no longer name a node shown.
    void updateTreeAt(const Location& location);
    TreeNodePtr shownNode(const Location& location) const;

    Text lastFilterSearchString_;
    std::unordered_map<const shared::qorxScripts::valueObjects::ConnectionVO*, TreeNodePtr> connIndexMap_;
    bool disposed_ = false;
};

using ConnectionCollectionPtr = std::shared_ptr<ConnectionCollection>;

}  // namespace qorxScripts::valueObjects
