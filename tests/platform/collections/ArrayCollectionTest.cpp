/*
 * Checks that an array collection keeps its shown items, its source and its events in step through
 * edits, sorting, filtering and refresh. A log subscribes to a collection and turns its events
 * into short strings; a test drains it after a step, so each comparison covers only what happened
 * since the last drain. The integer tests run tables of edits and of bad indices. The record tests
 * share items by pointer, so a key can change without the collection being told.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/collections/ArrayCollection.hpp"

namespace platform::collections {
namespace {

using runtime::Value;
using Numbers = ArrayCollection<int>;

// Every specific event as "type@index" (or the bare type), checking that "change" follows each.
class EventLog {
public:
    // The listeners capture this log's address and are not removed here, so the list must raise no
    // event once the log is gone.
    explicit EventLog(IList& list) {
        list.addEventListener(CollectionEvent::CHANGE, [this](runtime::Event&) {
            // A "change" is unpaired when nothing has been logged since the last drain, or when
            // the latest event already had its "change". For addItem, change, change the second
            // "change" sets the flag. The flag sticks until take() reports it.
            if (lines_.empty() || changeSeen_) unpaired_ = true;
            changeSeen_ = true;
        });
        for (const auto& type : {CollectionEvent::ADD_ITEM, CollectionEvent::REMOVE_ITEM, CollectionEvent::REPLACE_ITEM,
                                 CollectionEvent::UPDATE_ITEM, CollectionEvent::UPDATE_ALL, CollectionEvent::REMOVE_ALL,
                                 CollectionEvent::RESET}) {
            list.addEventListener(type, [this](runtime::Event& e) {
                auto& event = static_cast<CollectionEvent&>(e);
                // An event with index 3 becomes "addItem@3"; one without an index, such as
                // removeAll, stays the bare type.
                lines_.push_back(event.index() ? event.type() + "@" + std::to_string(*event.index()) : event.type());
                // Opens the wait for this event's own "change". If another specific event comes
                // first, the "change" of the earlier one is not asked for separately.
                changeSeen_ = false;
            });
        }
    }
    // Hands over the lines since the last call and starts afresh, checking the pairing on the way.
    // A test that never calls it never checks the pairing.
    std::vector<std::string> take() {
        EXPECT_FALSE(unpaired_) << "a \"change\" came without its own event before it";
        EXPECT_TRUE(lines_.empty() || changeSeen_) << "the last event was not followed by \"change\"";
        auto lines = std::move(lines_);
        // A moved-from vector is only promised to be in a valid state, so it is emptied explicitly
        // before more lines are added.
        lines_.clear();
        unpaired_ = false;
        return lines;
    }

private:
    std::vector<std::string> lines_;
    // True at the start because no event is waiting for its "change" yet; otherwise draining after
    // an event and draining an untouched log could not share one check.
    bool changeSeen_ = true;
    bool unpaired_ = false;
};

// One edit applied to a fresh {1, 2, 3}, with the items and the exact event lines expected
// afterwards. The story labels the failing row and the reason is printed with it.
struct MutationCase {
    std::string story;
    std::function<void(Numbers&)> change;
    std::vector<int> after;
    std::vector<std::string> events;
    std::string why;
};

TEST(ArrayCollection, EveryChangeRaisesItsEventWithTheIndexAndThenChange) {
    const std::vector<MutationCase> cases = {
        {"add appends", [](Numbers& c) { c.add(9); }, {1, 2, 3, 9}, {"addItem@3"}, "a view appends a row"},
        {"addAt inserts", [](Numbers& c) { c.addAt(9, 1); }, {1, 9, 2, 3}, {"addItem@1"}, "rows below shift down"},
        {"addAt at the length appends", [](Numbers& c) { c.addAt(9, 3); }, {1, 2, 3, 9}, {"addItem@3"},
         "the length itself is a valid place"},
        {"removeAt", [](Numbers& c) { EXPECT_EQ(c.removeAt(0), 1); }, {2, 3}, {"removeItem@0"}, "the removed item is returned"},
        {"remove by value", [](Numbers& c) { EXPECT_TRUE(c.remove(3)); }, {1, 2}, {"removeItem@2"}, "found by equality"},
        {"remove of a missing item", [](Numbers& c) { EXPECT_FALSE(c.remove(7)); }, {1, 2, 3}, {},
         "a missing item is no error and changes nothing"},
        {"replace", [](Numbers& c) { EXPECT_EQ(c.replace(1, 8), 2); }, {1, 8, 3}, {"replaceItem@1"}, "one row redraws"},
        {"updateAt", [](Numbers& c) { c.updateAt(2); }, {1, 2, 3}, {"updateItem@2"}, "items unchanged, row redraws"},
        {"updateAll", [](Numbers& c) { c.updateAll(); }, {1, 2, 3}, {"updateAll"}, "every row redraws"},
        {"removeAll", [](Numbers& c) { c.removeAll(); }, {}, {"removeAll"}, "the list empties"},
        {"removeAll twice", [](Numbers& c) { c.removeAll(); c.removeAll(); }, {}, {"removeAll"},
         "an empty collection has nothing to announce"},
        {"reset", [](Numbers& c) { c.reset({5, 4}); }, {5, 4}, {"reset"}, "a new source is read again whole"},
        {"refresh", [](Numbers& c) { c.refresh(); }, {1, 2, 3}, {"reset"}, "views read everything again"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.story);
        Numbers collection({1, 2, 3});
        // Attached after the collection is filled, so only the row's own edit is logged.
        EventLog log(collection);
        row.change(collection);
        EXPECT_EQ(collection.toArray(), row.after) << row.why;
        // The whole list is compared, so a surplus event fails as much as a missing one.
        // "removeAll twice" expects one line for its two calls.
        EXPECT_EQ(log.take(), row.events) << row.why;
        EXPECT_EQ(collection.length(), row.after.size());
    }
}

// With two items, index 2 is the first one past the end for reading, removing and replacing.
// Inserting at 2 would still append, so the addAt case uses 3.
TEST(ArrayCollection, IndicesPastTheEndThrowAndChangeNothing) {
    Numbers collection({1, 2});
    EventLog log(collection);
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"get", [&] { collection.get(2); }},
        {"valueAt", [&] { collection.valueAt(2); }},
        {"removeAt", [&] { collection.removeAt(2); }},
        {"addAt beyond the length", [&] { collection.addAt(5, 3); }},
        {"replace", [&] { collection.replace(2, 5); }},
        {"updateAt", [&] { collection.updateAt(9); }},
    };
    for (const auto& [story, call] : cases) {
        EXPECT_THROW(call(), std::out_of_range) << story;
    }
    // Checked once after all the calls, on the same collection, so a partial edit or an event from
    // any of them shows here.
    EXPECT_EQ(collection.toArray(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(log.take().empty());
}

// A record shared by reference, as the program's collections hold them.
class Row : public runtime::Object {
public:
    Row(std::string key, std::string name) : key(std::move(key)), name(std::move(name)) {}
    std::string key;
    std::string name;
    std::string className() const override { return "Row"; }
};
using RowPtr = std::shared_ptr<Row>;
using Rows = ArrayCollection<RowPtr>;

std::vector<std::string> names(const Rows& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows.toArray()) out.push_back(row->name);
    return out;
}

// Three-way order by key alone. Returning 0 for equal keys is what leaves their order to the
// source.
int byKey(const RowPtr& a, const RowPtr& b) { return a->key < b->key ? -1 : (b->key < a->key ? 1 : 0); }

TEST(ArrayCollection, StableSortAndFilterApplyWhenSetAndAgainOnRefresh) {
    auto b1 = std::make_shared<Row>("b", "b1");
    auto a1 = std::make_shared<Row>("a", "a1");
    auto b2 = std::make_shared<Row>("b", "b2");
    auto a2 = std::make_shared<Row>("a", "a2");
    auto c1 = std::make_shared<Row>("c", "c1");
    Rows rows({b1, a1, b2, a2, c1});
    EventLog log(rows);

    rows.setSortCompareFunction(byKey);
    EXPECT_EQ(names(rows), (std::vector<std::string>{"a1", "a2", "b1", "b2", "c1"}))
        << "equal keys keep their source order";
    EXPECT_EQ(log.take(), std::vector<std::string>{"reset"});

    rows.setFilterFunction([](const RowPtr& r) { return r->key != "b"; });
    EXPECT_EQ(names(rows), (std::vector<std::string>{"a1", "a2", "c1"}));
    EXPECT_EQ(rows.source().size(), 5u) << "the filter hides, it does not remove";

    // A change inside an item moves nothing until refresh.
    a1->key = "z";
    b1->key = "a";
    EXPECT_EQ(names(rows), (std::vector<std::string>{"a1", "a2", "c1"}));
    // The keys are now b1=a, a1=z, b2=b, a2=a, c1=c. The filter drops only b2, and b1 precedes a2
    // because it stands earlier in the source.
    rows.refresh();
    EXPECT_EQ(names(rows), (std::vector<std::string>{"b1", "a2", "c1", "a1"}))
        << "b1 now passes; among equal keys the source order decides";
    log.take();

    // An empty function takes the filter or the sort away again; the items themselves were never
    // reordered in the source.
    rows.setFilterFunction({});
    rows.setSortCompareFunction({});
    EXPECT_EQ(names(rows), (std::vector<std::string>{"b1", "a1", "b2", "a2", "c1"})) << "the source order again";
}

TEST(ArrayCollection, ChangesWhileFilteredAndSortedUseTheIndicesShown) {
    auto x = std::make_shared<Row>("m", "x");
    auto y = std::make_shared<Row>("k", "y");
    auto hidden = std::make_shared<Row>("a", "hidden");
    Rows rows({x, hidden, y});
    rows.setFilterFunction([](const RowPtr& r) { return r->name != "hidden"; });
    rows.setSortCompareFunction(byKey);
    ASSERT_EQ(names(rows), (std::vector<std::string>{"y", "x"}));
    // Subscribed only after the filter and sort are set, so their reset events stay out of the
    // log.
    EventLog log(rows);

    // Key "l" falls between "k" of y and "m" of x, so the new row is shown, and announced, at
    // index 1.
    rows.add(std::make_shared<Row>("l", "new"));
    EXPECT_EQ(names(rows), (std::vector<std::string>{"y", "new", "x"})) << "an added item takes its sorted place";
    EXPECT_EQ(log.take(), std::vector<std::string>{"addItem@1"});

    // The filter looks at the name, so this item is refused whatever its key. The source goes from
    // four items to five while three stay shown.
    rows.add(std::make_shared<Row>("a", "hidden"));
    EXPECT_EQ(rows.length(), 3u);
    EXPECT_EQ(rows.source().size(), 5u) << "a refused item joins the source";
    EXPECT_TRUE(log.take().empty()) << "nothing shown changed";

    // The rows shown are y, new, x, so index 2 means x, although x was the first item of the
    // source.
    rows.updateAt(2);
    EXPECT_EQ(log.take(), std::vector<std::string>{"updateItem@2"}) << "the index shown, not the source position";
    EXPECT_EQ(rows.indexOf(x), 2);
    EXPECT_EQ(rows.indexOf(hidden), -1) << "a hidden item is not shown anywhere";

    // Removal searches the source as well as what is shown: it succeeds for an item for which
    // indexOf has just given -1.
    EXPECT_TRUE(rows.remove(hidden));
    EXPECT_TRUE(log.take().empty()) << "removing a hidden item changes nothing shown";
    EXPECT_EQ(rows.source().size(), 4u);

    EXPECT_EQ(rows.removeAt(0), y);
    EXPECT_EQ(log.take(), std::vector<std::string>{"removeItem@0"});
    EXPECT_EQ(names(rows), (std::vector<std::string>{"new", "x"}));
    // Refresh rebuilds the view from the source, so an item removed from the view alone would come
    // back here.
    rows.refresh();
    EXPECT_EQ(names(rows), (std::vector<std::string>{"new", "x"})) << "the view and the source agree after removals";
}

TEST(ArrayCollection, AFilterThatThrowsLeavesTheViewAsItWas) {
    Numbers numbers({1, 2, 3});
    numbers.setFilterFunction([](int n) { return n != 2; });
    // The new filter accepts 2 but throws at 3. The exception reaches the caller, and the length
    // is still that of the earlier view, {1, 3}.
    EXPECT_THROW(numbers.setFilterFunction([](int n) -> bool {
        if (n == 3) throw std::runtime_error("bad item");
        return true;
    }),
                 std::runtime_error);
    EXPECT_EQ(numbers.length(), 2u);
}

TEST(ArrayCollection, ViewsReadItemsAsValues) {
    auto row = std::make_shared<Row>("k", "n");
    Rows rows({row});
    // Read through the base interface, which does not know the item type, as a view would; the
    // very same object must come back.
    const IList& list = rows;
    EXPECT_EQ(list.objectAt(0), row);
    ArrayCollection<Value> values({Value("text"), Value(3)});
    EXPECT_EQ(values.valueAt(0), Value("text"));
    EXPECT_EQ(values.objectAt(1), nullptr) << "a number is no object";
}

}  // namespace
}  // namespace platform::collections
