/*
 * Exercises the connection record: its exclusive state flags, ping state, ping statistics, labels
 * and lookup of fields by name. The fixture makes a new record for each test and counts its
 * property events, so a test drives the setters and compares the running count with the number of
 * real changes. Ping tests feed results through updatePingStateBuffer, then read the totals, which
 * keep growing, beside the loss percentage, which depends only on the ten results still in the
 * buffer. Some tests set the count back to zero after their preparation, so that the later check
 * covers just the calls under test.
 */
#include "shared/qorxScripts/valueObjects/ConnectionVO.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "shared/qorxScripts/SharedContext.hpp"

namespace vo = shared::qorxScripts::valueObjects;
using vo::ConnectionVO;

namespace {

using shared::qorxScripts::valueObjects::PingState;

class ConnectionVOTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This is the first record made in each test, which the id test relies on when it expects
        // id 0.
        record = std::make_shared<ConnectionVO>();
        // The listener runs while a setter is still raising its event, so it sees the state at
        // that moment. A setter that raised before clearing the other flags would fail here, even
        // if the flags were right once it returned.
        record->addEventListener(ConnectionVO::EVENT_PROPERTY_UPDATED, [this](platform::runtime::Event& e) {
            ++events;
            EXPECT_FALSE(e.bubbles());
            EXPECT_FALSE(e.cancelable());
            // At most one state flag is true whenever a listener looks.
            EXPECT_LE(int(record->isConnected()) + int(record->isConnecting()) + int(record->isDisconnectedManually()),
                      1);
        });
    }
    // Declared before the record, so it is constructed first and destroyed last, and the record
    // lives wholly within its lifetime.
    shared::qorxScripts::SharedContext part;
    std::shared_ptr<ConnectionVO> record;
    int events = 0;
};

TEST_F(ConnectionVOTest, NewRecordDefaultsAndIdsInOrderOfCreation) {
    EXPECT_EQ(record->id, 0);
    EXPECT_EQ(record->pingState(), PingState::Disabled);
    EXPECT_EQ(record->bindedIP, "");
    EXPECT_FALSE(record->hostIP.has_value());
    EXPECT_EQ(record->pingTotalPackets + record->pingPacketsLost + record->pingPercentageLost, 0);
    EXPECT_FALSE(record->isConnected() || record->isConnecting() || record->isDisconnectedManually());
    EXPECT_EQ(record->firewallStatus(), "Disconnected");
    auto second = std::make_shared<ConnectionVO>();
    // Disposing neither clears the id nor gives it back: second still reads 1, and the next
    // record, a temporary outside any shared_ptr, gets 2.
    second->dispose();
    EXPECT_EQ(second->id, 1);
    EXPECT_EQ(ConnectionVO().id, 2);
}

TEST_F(ConnectionVOTest, StateFlagsAreExclusiveAndRaiseOnlyOnChange) {
    using Setter = void (ConnectionVO::*)(bool);
    struct Step {
        Setter set;
        bool value;
        // Running total since the start of the test, not the events of this step alone.
        int eventsAfter;
        const char* status;
    };
    // The steps share one record, so their order matters. Turning isConnecting on while
    // isConnected is true changes two flags but raises one event, which takes the total from 1 to
    // 2.
    const Step steps[] = {
        {&ConnectionVO::setIsConnecting, false, 0, "Disconnected"},  // already false
        {&ConnectionVO::setIsConnected, true, 1, "Connected"},
        {&ConnectionVO::setIsConnected, true, 1, "Connected"},    // same value
        {&ConnectionVO::setIsConnecting, false, 1, "Connected"},  // false while another is true
        {&ConnectionVO::setIsConnecting, true, 2, "Connecting"},  // clears isConnected
        {&ConnectionVO::setIsDisconnectedManually, true, 3, "Disconnected"},
        {&ConnectionVO::setIsDisconnectedManually, false, 4, "Disconnected"},
    };
    for (const auto& step : steps) {
        (record.get()->*step.set)(step.value);
        EXPECT_EQ(events, step.eventsAfter);
        // The status text cannot tell a manual disconnect from a record with no flag set: both
        // read "Disconnected".
        EXPECT_EQ(record->firewallStatus(), step.status);
    }
    EXPECT_FALSE(record->isConnected() || record->isConnecting() || record->isDisconnectedManually());
}

TEST_F(ConnectionVOTest, ResetStatesAndPlainSwitchesRaiseNothing) {
    record->setIsConnected(true);
    // Drops the event that setIsConnected(true) has just raised, so the zero expected below speaks
    // for the later calls alone.
    events = 0;
    // Clears isConnected without an event, so code that follows the record through its listener is
    // not told of this change.
    record->resetStates();
    record->setIsSelected(true);
    record->setIsDebug(true);
    record->setIsCoundReconnects(true);
    record->setTimeReconnects(3);
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(record->isConnected());
    EXPECT_TRUE(record->isSelected() && record->isDebug() && record->isCoundReconnects());
    EXPECT_EQ(record->timeReconnects(), 3);
}

TEST_F(ConnectionVOTest, PingStateRaisesOnlyForADifferentState) {
    // Disabled is the start state, so setting it again is no change.
    record->setPingState(PingState::Disabled);
    EXPECT_EQ(events, 0);
    record->setPingState(PingState::Normal);
    record->setPingState(PingState::Normal);
    EXPECT_EQ(events, 1);
    record->setPingState(PingState::PacketLoss);
    // Going to no state counts as a change and repeating it does not: Normal made 1, PacketLoss 2,
    // the first nullopt 3, and the return to PacketLoss makes 4.
    record->setPingState(std::nullopt);
    record->setPingState(std::nullopt);
    record->setPingState(PingState::PacketLoss);
    EXPECT_EQ(events, 4) << "no state is a value of its own";
    EXPECT_EQ(record->pingState(), PingState::PacketLoss);
}

TEST_F(ConnectionVOTest, PingStateTextsAreTheShownOnesAndNoOtherTextParses) {
    const std::pair<PingState, const char*> named[] = {{PingState::Normal, "Normal"},
                                                       {PingState::PacketLoss, "Packet-loss"},
                                                       {PingState::XFailures, "X-failures"},
                                                       {PingState::Disabled, "Disabled"}};
    // Each text must work in both directions, and fieldByName must give the same text as toText,
    // so a new spelling has to be changed in all three together.
    for (const auto& [state, text] : named) {
        EXPECT_EQ(vo::toText(state), text);
        EXPECT_EQ(vo::parsePingState(text), state) << text;
        record->setPingState(state);
        EXPECT_EQ(record->fieldByName("pingState")->asString(), text) << "what the probe reads";
    }
    record->setPingState(std::nullopt);
    EXPECT_TRUE(record->fieldByName("pingState")->isNull()) << "no state reads as null, not as an empty text";
    // Near misses: wrong case, empty, a blank for the hyphen, a trailing blank and an unlisted
    // name. Parsing takes the exact text, with no trimming or case folding.
    for (const char* refused : {"normal", "", "Packet loss", "X-failures ", "Unknown"})
        EXPECT_THROW(vo::parsePingState(refused), std::invalid_argument) << '"' << refused << '"';
}

TEST_F(ConnectionVOTest, PingCountersAndPercentages) {
    record->updatePingStateBuffer(false);
    EXPECT_EQ(record->pingTotalPackets, 1);
    EXPECT_EQ(record->pingPacketsLost, 1);
    EXPECT_EQ(record->pingPercentageLost, 100);
    record->updatePingStateBuffer(true);
    EXPECT_EQ(record->pingTotalPackets, 2);
    EXPECT_EQ(record->pingPacketsLost, 1);
    EXPECT_EQ(record->pingPercentageLost, 50);
    record->updatePingStateBuffer(true);
    // One loss in three results is 33.3 percent, stored as 33.
    EXPECT_EQ(record->pingPercentageLost, 33);  // truncated, not rounded
    // Each update raises a single event, although it changes several counters.
    EXPECT_EQ(events, 3);
}

TEST_F(ConnectionVOTest, RepeatCountFillsTheBufferButCountsOnce) {
    // The repeat count weighs the result in the buffer only: three entries are stored, while the
    // totals grow by one packet.
    record->updatePingStateBuffer(false, 3);
    EXPECT_EQ(record->pingStateBuffer()->buf().size(), 3u);
    EXPECT_EQ(record->pingTotalPackets, 1);
    EXPECT_EQ(record->pingPacketsLost, 1);
    EXPECT_EQ(record->pingPercentageLost, 100);
    // Fifteen successes are more than the buffer holds, so they push out all three failures and
    // leave ten successes, hence 0 percent.
    record->updatePingStateBuffer(true, 15);
    EXPECT_EQ(record->pingStateBuffer()->buf().size(), 10u);
    EXPECT_EQ(record->pingPercentageLost, 0);
}

TEST_F(ConnectionVOTest, BufferKeepsTheTenNewestResults) {
    record->updatePingStateBuffer(false);
    // Eleven results in all, one more than fits.
    for (int i = 0; i < 10; ++i) record->updatePingStateBuffer(true);
    EXPECT_EQ(record->pingStateBuffer()->buf().size(), 10u);
    EXPECT_EQ(record->pingPercentageLost, 0);  // the failure was the oldest and dropped
    EXPECT_EQ(record->pingPacketsLost, 1);
    record->updatePingStateBuffer(false);
    // A failure is stored as 1 and goes in at the front. It is now the only failure among ten
    // entries, which gives 10 percent.
    EXPECT_EQ(record->pingStateBuffer()->buf().front(), 1);
    EXPECT_EQ(record->pingPercentageLost, 10);
}

TEST_F(ConnectionVOTest, TheBufferHoldsTheNewestFirstAndNeverMoreRoomThanItsSize) {
    // Every firewall of a long list holds one: it must not keep room for more than it shows.
    const auto& buf = record->pingStateBuffer()->buf();
    const std::vector<std::pair<bool, int>> steps{{false, 3}, {true, 1}, {false, 9}, {true, 4}, {false, 1}};
    std::vector<std::uint8_t> expected;
    for (const auto& [success, repeat] : steps) {
        record->updatePingStateBuffer(success, repeat);
        // A plain model of the buffer: new entries go in at the front and the tail is cut at ten.
        // After three failures and a success it holds 0 1 1 1; nine more failures make thirteen
        // entries, cut to nine 1s and the 0.
        expected.insert(expected.begin(), static_cast<std::size_t>(repeat), success ? 0 : 1);
        if (expected.size() > 10) expected.resize(10);
        EXPECT_EQ(std::vector<std::uint8_t>(buf.begin(), buf.end()), expected);
        EXPECT_LE(buf.capacity(), 10u);
    }
}

TEST_F(ConnectionVOTest, ZeroRepeatOnAnEmptyBufferCountsWithoutDividingByZero) {
    // A repeat of zero stores no entry, yet the packet is counted and lost. With nothing in the
    // buffer there is no share to work out, so the percentage stays 0.
    record->updatePingStateBuffer(false, 0);
    EXPECT_TRUE(record->pingStateBuffer()->buf().empty());
    EXPECT_EQ(record->pingTotalPackets, 1);
    EXPECT_EQ(record->pingPacketsLost, 1);
    EXPECT_EQ(record->pingPercentageLost, 0);
    EXPECT_EQ(events, 1);
}

TEST_F(ConnectionVOTest, PingAfterDisposeChangesNothing) {
    record->updatePingStateBuffer(false);
    events = 0;
    record->dispose();
    // After dispose an update is ignored without an exception, so a late ping result does no harm.
    // The counters keep their last values instead of going back to zero.
    EXPECT_NO_THROW(record->updatePingStateBuffer(false));
    EXPECT_EQ(record->pingTotalPackets, 1);
    EXPECT_EQ(record->pingPacketsLost, 1);
    EXPECT_EQ(record->pingPercentageLost, 100);
    EXPECT_EQ(events, 0);
    // Listeners stay after dispose.
    record->setIsConnected(true);
    EXPECT_EQ(events, 1);
}

TEST_F(ConnectionVOTest, Labels) {
    // Unset parts are written as the word null, so the label keeps its shape.
    EXPECT_EQ(record->location(), "Room null, Rack null, Host null");
    EXPECT_EQ(record->fullLabel(), "null, null");
    record->room = "R1";
    record->rack = "K2";
    record->hostId = "H3";
    record->description = "Edge";
    EXPECT_EQ(record->location(), "Room R1, Rack K2, Host H3");
    struct Case {
        std::optional<std::string> unid;
        const char* site;
    };
    // The site is the text before the first hyphen, or the whole text if there is none. A leading
    // hyphen and an absent unid both give an empty text, never an absent one.
    for (const auto& c :
         {Case{"DAL-FW-01", "DAL"}, Case{"DAL", "DAL"}, Case{"", ""}, Case{"-x", ""}, Case{std::nullopt, ""}}) {
        record->unid = c.unid;
        EXPECT_EQ(record->site(), c.site) << c.unid.value_or("(absent)");
    }
    record->unid = "DAL-FW-01";
    EXPECT_EQ(record->fullLabel(), "DAL-FW-01, Edge");
}

TEST_F(ConnectionVOTest, FieldsByNameButNeverThePassword) {
    record->lastPingTime = 42;
    record->userPass = platform::runtime::Secret("secret");
    record->setPingState(PingState::Normal);
    EXPECT_EQ(record->fieldByName("lastPingTime")->toInt(), 42);
    EXPECT_EQ(record->fieldByName("pingState")->asString(), "Normal");
    // A known field without a value comes back as a present null, while an unknown name gives no
    // result at all.
    EXPECT_TRUE(record->fieldByName("hostIP")->isNull());
    EXPECT_EQ(record->fieldByName("firewallStatus")->asString(), "Disconnected");
    // The password was set above, yet its name is answered just like a name that does not exist.
    // Adding userPass to the lookup would expose it to whatever reads fields by name.
    EXPECT_FALSE(record->fieldByName("userPass").has_value());
    EXPECT_FALSE(record->fieldByName("noSuchField").has_value());
}

TEST(FirewallStatusTest, ValuesInOrderAndFreshEachCall) {
    auto values = vo::FirewallStatus::values();
    EXPECT_EQ(values, (std::vector<std::string>{"Connected", "Disconnected", "Connecting"}));
    // The list belongs to the caller, so emptying it must not shorten what the next call returns.
    values.clear();
    EXPECT_EQ(vo::FirewallStatus::values().size(), 3u);
}

}  // namespace
