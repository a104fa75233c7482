/*
 * Checks that a front controller runs a command for each event raised under a registered name, and
 * that its registry refuses bad calls without changing. Events travel over the current context's
 * bus to the controllers, whose commands write into a shared journal that the tests then read.
 * Dispatch is synchronous, so the journal can be checked as soon as it returns. The journal is
 * emptied before each test, while the serial numbers of the commands run on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontline/FrontlineContext.hpp"
#include "frontline/FrontlineError.hpp"
#include "frontline/commands/SequenceCommand.hpp"
#include "frontline/control/FrontController.hpp"
#include "frontline/control/FrontlineEventDispatcher.hpp"
#include "support/ThrownMessage.hpp"

namespace frontline::control {
namespace {

// Shared by all commands and tests here. An entry such as "1#4:onError" gives the tag, the serial
// number and the event type.
std::vector<std::string> journal;

// Writes which instance ran which event, so that tests see a new command per event.
template <int Tag>
class Recording : public commands::ICommand {
public:
    // Each tag is a class of its own with its own counter, which is not reset between tests. A
    // serial number therefore depends on what ran before, so the tests compare entries or look at
    // the tag, not at exact numbers.
    Recording() : serial_(++made) {}
    void execute(const std::shared_ptr<FrontlineEvent>& event) override {
        journal.push_back(std::to_string(Tag) + "#" + std::to_string(serial_) + ":" + event->type());
    }
    static inline int made = 0;

private:
    int serial_;
};

class FrontControllerTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    // The event is made as a shared pointer because dispatch throws for one that is not shared, as
    // the last test shows.
    static bool raise(const std::string& type) { return std::make_shared<FrontlineEvent>(type)->dispatch(); }

    frontline::FrontlineContext part;
};

TEST_F(FrontControllerTest, EachEventRunsANewCommandBeforeDispatchReturns) {
    FrontController controller;
    controller.addCommand("GENERICPOSTEVENT", commands::commandFactory<Recording<1>>());
    // The result of dispatch does not tell whether a command ran: it is true below for an
    // unregistered name as well.
    EXPECT_TRUE(raise("GENERICPOSTEVENT"));
    EXPECT_EQ(journal.size(), 1u) << "the command has run inside dispatch";
    EXPECT_TRUE(raise("GENERICPOSTEVENT"));
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_NE(journal[0], journal[1]) << "a command serves one event";
    EXPECT_TRUE(raise("USER_LOGOUT")) << "a name nobody registered runs nothing and is no error";
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(FrontControllerTest, RegistryErrorsNameWhatWentWrongAndLeaveTheTableAsItWas) {
    FrontController controller;
    controller.addCommand("onError", commands::commandFactory<Recording<1>>());
    EXPECT_EQ(korvel::testing::thrownMessage(
                  [&] { controller.addCommand("onError", commands::commandFactory<Recording<2>>()); }),
              "C0003E: Command already registered for [onError]");
    raise("onError");
    ASSERT_EQ(journal.size(), 1u);
    // The first character is the tag, which works because the tags used here have one digit. The 1
    // shows that the refused Recording<2> did not replace the first class.
    EXPECT_EQ(journal[0].substr(0, 1), "1") << "the first class still runs, once";

    // Both arguments are missing here, so the message shows which one is checked first.
    EXPECT_EQ(korvel::testing::thrownMessage([&] { controller.addCommand(std::nullopt, nullptr); }),
              "C0018E: The 'commandName' argument cannot be null")
        << "the name is checked before the class";
    EXPECT_EQ(korvel::testing::thrownMessage([&] { controller.addCommand("x", nullptr); }),
              "C0016E: The 'commandRef' argument cannot be null");
    EXPECT_EQ(korvel::testing::thrownMessage([&] { controller.getCommand("x"); }), "C0004E: Command not found for [x]")
        << "a refused pair is not registered";
    EXPECT_EQ(korvel::testing::thrownMessage([&] { controller.removeCommand("nope"); }),
              "C0015E: Command not registered for [nope]");
    EXPECT_EQ(korvel::testing::thrownMessage([&] { controller.removeCommand(std::nullopt); }),
              "C0018E: The 'commandName' argument cannot be null");

    // After removal the name can still be raised, and the journal stays at the one entry from
    // before.
    controller.removeCommand("onError");
    raise("onError");
    EXPECT_EQ(journal.size(), 1u) << "a removed name runs nothing";
}

TEST_F(FrontControllerTest, TwoControllersOfOneNameRunInRegistrationOrderAndSeparateBusesStayApart) {
    FrontController first, second;
    // Names must be unique within one controller only; two controllers may share one, and both
    // commands run.
    first.addCommand("", commands::commandFactory<Recording<1>>());
    second.addCommand("", commands::commandFactory<Recording<2>>());
    raise("");
    ASSERT_EQ(journal.size(), 2u) << "the empty name is a valid name";
    EXPECT_EQ(journal[0].substr(0, 1), "1");
    EXPECT_EQ(journal[1].substr(0, 1), "2");

    FrontlineEventDispatcher separate;
    separate.dispatchEvent(std::make_shared<FrontlineEvent>(""));
    EXPECT_EQ(journal.size(), 2u) << "a bus made by construction reaches no controller";

    // Both controllers still exist and keep their commands, but they listened on the old bus, and
    // the event now goes to a new one.
    FrontlineEventDispatcher::releaseInstance();
    raise("");
    EXPECT_EQ(journal.size(), 2u) << "a released bus forgets the old listeners";
}

TEST_F(FrontControllerTest, ASequenceCommandRaisesItsFollowUpOnce) {
    FrontController controller;
    controller.addCommand("next", commands::commandFactory<Recording<3>>());
    // Made without a follow-up event, the command has nothing to raise, and the call does nothing.
    commands::SequenceCommand none;
    none.executeNextCommand();
    EXPECT_TRUE(journal.empty());
    commands::SequenceCommand chained(std::make_shared<FrontlineEvent>("next"));
    chained.executeNextCommand();
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(FrontControllerTest, AFreshFrameworkEventHasNoDataAndNeitherFlag) {
    auto event = std::make_shared<FrontlineEvent>("t");
    EXPECT_TRUE(event->data().isNull());
    EXPECT_FALSE(event->bubbles());
    EXPECT_FALSE(event->cancelable());
    // setData returns the value it has stored, so it can be used within an expression.
    EXPECT_EQ(event->setData(4), platform::runtime::Value(4));
    EXPECT_EQ(event->data(), platform::runtime::Value(4));
    // An event on the stack has no shared owner, which dispatch requires, so it throws instead of
    // sending the event.
    FrontlineEvent unshared("t");
    EXPECT_THROW(unshared.dispatch(), std::logic_error);
}

}  // namespace
}  // namespace frontline::control
