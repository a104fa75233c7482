/*
 * Checks the tracer's text logs: what is appended, when a CHANGE event is raised, and how the
 * debug text is kept within its limits. The fixture listens on the single instance and counts its
 * events, so tests compare running totals. Connection lines are accepted only while a debug mode
 * provider returns true.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/Event.hpp"
#include "shared/omniTracer/OmniTracer.hpp"
#include "shared/qorxScripts/SharedContext.hpp"

using shared::omniTracer::OmniTracer;

namespace {
class OmniTracerTest : public ::testing::Test {
protected:
    void SetUp() override {
        tracer = OmniTracer::getInstance();
        tracer->addEventListener(platform::runtime::Event::CHANGE, [this](platform::runtime::Event&) { ++changes; });
    }
    // The provider is static and would otherwise carry over into the next test.
    void TearDown() override { OmniTracer::setDebugModeProvider({}); }
    // Constructed before SetUp asks for the instance and declared ahead of the pointer to it, so
    // it is destroyed after that pointer.
    shared::qorxScripts::SharedContext part;
    std::shared_ptr<OmniTracer> tracer;
    int changes = 0;
};
}  // namespace

TEST_F(OmniTracerTest, SingleInstanceStartsEmpty) {
    EXPECT_EQ(OmniTracer::getInstance(), tracer);
    EXPECT_EQ(tracer->debugOutput(), "");
    EXPECT_EQ(tracer->connectionOutput(), "");
    EXPECT_TRUE(tracer->updaterLog()->empty());
}

TEST_F(OmniTracerTest, EveryChangeRaisesOneEvent) {
    tracer->getEvent("abc");
    tracer->getEvent("def", true);
    tracer->getEvent(platform::runtime::Value());
    EXPECT_EQ(tracer->debugOutput(), "\nabc\ndef\nnull");
    EXPECT_EQ(changes, 3);
    tracer->setDebugOutput("same");
    // Setting an equal text still raises an event: 3 + 2 = 5.
    tracer->setDebugOutput("same");
    EXPECT_EQ(changes, 5);
    tracer->checkLimit();
    EXPECT_EQ(changes, 6);
    // The two clears together raise two events, taking the count from 6 to 8.
    tracer->clearConnectionData();
    EXPECT_EQ(tracer->debugOutput(), "same");
    tracer->clearData();
    EXPECT_EQ(tracer->debugOutput(), "");
    EXPECT_EQ(changes, 8);

    tracer->updaterLog()->push_back("in place");
    EXPECT_EQ(changes, 8);
    tracer->setUpdaterLog(std::make_shared<std::vector<std::string>>(1, "new"));
    EXPECT_EQ(changes, 9);
    EXPECT_EQ(tracer->updaterLog()->front(), "new");
}

TEST_F(OmniTracerTest, ConnectionLogOnlyInDebugMode) {
    tracer->setConnectionLog("dropped");
    EXPECT_EQ(tracer->connectionOutput(), "");
    EXPECT_EQ(changes, 0);

    OmniTracer::setDebugModeProvider([] { return true; });
    tracer->setConnectionLog("bare", false);
    EXPECT_EQ(tracer->connectionOutput(), "\nbare");
    tracer->setConnectionLog("dated");
    const auto& text = tracer->connectionOutput();
    auto line = text.substr(text.rfind('\n') + 1);
    // An opening bracket, 19 characters of time stamp, a bracket with a space, and "dated": 27 in
    // all, with the closing bracket at index 20.
    ASSERT_EQ(line.size(), 1 + 19 + 2 + 5u);
    EXPECT_EQ(line[0], '(');
    EXPECT_EQ(line.substr(20), ") dated");
    EXPECT_EQ(changes, 2);
    tracer->clearData();
    EXPECT_FALSE(tracer->connectionOutput().empty());
}

TEST_F(OmniTracerTest, DebugTextIsBoundedKeepingNewestWholeLines) {
    std::string line(1000, 'x');
    // Each entry is a newline, a digit and 1000 letters, 1002 bytes. The last index, 2199, gives
    // the digit 9.
    for (int i = 0; i < 2200; ++i) tracer->getEvent(std::to_string(i % 10) + line);
    const auto& text = tracer->debugOutput();
    EXPECT_LE(text.size(), OmniTracer::DEBUG_OUTPUT_BOUND);
    EXPECT_GT(text.size(), OmniTracer::DEBUG_OUTPUT_BOUND - 1002);
    EXPECT_EQ(text[0], '\n');
    EXPECT_EQ(text.substr(text.size() - 1001), "9" + line);  // the newest line is whole
    EXPECT_EQ((text.size()) % 1002, 0u);                     // only whole lines remain
}

TEST_F(OmniTracerTest, CheckLimitKeepsTheBeginningInCharacters) {
    std::string text(3'000'000, 'a');
    text.replace(0, 3, "\xc3\xa9");  // a two-byte character first, one character shorter in bytes
    tracer->setDebugOutput(text);
    tracer->checkLimit();
    // The limit counts characters and the first one takes two bytes, hence one byte more than the
    // limit.
    EXPECT_EQ(tracer->debugOutput().size(), OmniTracer::CHECK_LIMIT_CHARACTERS + 1);
    EXPECT_EQ(tracer->debugOutput().substr(0, 2), "\xc3\xa9");
    tracer->setDebugOutput("short");
    tracer->checkLimit();
    EXPECT_EQ(tracer->debugOutput(), "short");
}
