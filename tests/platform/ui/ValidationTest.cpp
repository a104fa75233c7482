/*
 * Checks how controls are validated: setters only mark an aspect invalid, and the next frame runs
 * update() for the controls on the stage that are waiting. A probe control records what each
 * update saw, and can run a callback or invalidate itself from inside it. The tests change probes,
 * run frames and compare the counts, so each call of frame() matters to the figures that follow.
 * validateNow() is the way to validate without waiting for a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/Diagnostics.hpp"
#include "platform/ui/core/UIControl.hpp"
#include "platform/ui/core/ValidationQueue.hpp"
#include "UiTestSupport.hpp"

using namespace platform::ui;
using platform::runtime::Event;

namespace {

// A control that records what its validations saw.
class Probe : public UIControl {
public:
    // The log is borrowed and may be null, which turns logging off. When given, it must live as
    // long as the probe can still be validated.
    explicit Probe(std::vector<std::string>* log = nullptr, std::string name = "probe") : log_(log) {
        setName(std::move(name));
    }
    int value() const { return value_; }
    void setValue(int v) {
        // Setting the same value again marks nothing, so a test has to pass a different value to
        // cause a validation.
        if (v == value_) return;
        value_ = v;
        setInvalid(InvalidationFlag::Data);
    }
    int initializeCalls = 0;
    int updateCalls = 0;
    // Overwritten by each update, so they tell only what the latest one saw.
    bool sawData = false, sawSize = false, sawStyles = false, sawCustom = false;
    // Raised once from inside update, to show that it is not lost.
    bool invalidateSelfOnce = false;
    // Runs inside update after the flags are recorded and the log line is written, so what it does
    // cannot alter those.
    std::function<void()> duringUpdate;

protected:
    void initialize() override {
        ++initializeCalls;
        if (log_) log_->push_back(name() + ":init");
    }
    // The call is counted and the flags are read before the callback, so both are known even when
    // the callback throws; the measurement at the end is then skipped.
    void update() override {
        ++updateCalls;
        sawData = isInvalid(InvalidationFlag::Data);
        sawSize = isInvalid(InvalidationFlag::Size);
        sawStyles = isInvalid(InvalidationFlag::Styles);
        sawCustom = isInvalidCustom("probeFactory");
        if (log_) log_->push_back(name() + ":update");
        if (duringUpdate) duringUpdate();
        if (invalidateSelfOnce) {
            // Cleared before the flag is raised, or the repeated update would invalidate the
            // control again and again.
            invalidateSelfOnce = false;
            setInvalid(InvalidationFlag::Data);
        }
        // The natural size is 10 by 10, the figure the size test falls back to.
        saveMeasurements(10, 10);
    }

private:
    std::vector<std::string>* log_;
    int value_ = 0;
};

}  // namespace

class ValidationTest : public korvel::testing::UiTest {};

TEST_F(ValidationTest, AThousandSetsInOneFrameCostOneValidation) {
    auto probe = std::make_shared<Probe>();
    stage->addChild(probe);
    frame();
    ASSERT_EQ(probe->updateCalls, 1) << "the first validation runs once the control is on the stage";
    // Starts at 1 because the probe's value is 0 at first; so each of the thousand calls is a real
    // change.
    for (int i = 1; i <= 1000; ++i) probe->setValue(i);
    EXPECT_EQ(probe->updateCalls, 1) << "setters only mark the control invalid";
    frame();
    EXPECT_EQ(probe->updateCalls, 2) << "a thousand changes in one frame are validated once";
    EXPECT_EQ(probe->initializeCalls, 1) << "initialize runs once in a control's life";
    EXPECT_TRUE(probe->sawData);
    frame();
    EXPECT_EQ(probe->updateCalls, 2) << "nothing invalid, nothing validated";
}

TEST_F(ValidationTest, FirstValidationSeesEveryFlagAndRaisesCreationCompleteOnce) {
    auto probe = std::make_shared<Probe>();
    int created = 0;
    probe->addEventListener(ControlEvent::CREATION_COMPLETE, [&](Event&) { ++created; });
    stage->addChild(probe);
    frame();
    // Nothing was marked by hand here, not even the custom flag, yet all four must be seen.
    EXPECT_TRUE(probe->sawData && probe->sawSize && probe->sawStyles && probe->sawCustom)
        << "the first update must treat every aspect, custom ones too, as invalid";
    EXPECT_TRUE(probe->isCreated());
    probe->setInvalidCustom("probeFactory");
    frame();
    EXPECT_TRUE(probe->sawCustom);
    EXPECT_FALSE(probe->sawData) << "after the first pass only the marked aspect is invalid";
    EXPECT_EQ(created, 1);
}

TEST_F(ValidationTest, OffStageControlsWaitUntilAddedOrValidatedByHand) {
    auto waiting = std::make_shared<Probe>();
    // The change is remembered on the control although no queue can take it yet.
    waiting->setValue(3);
    frame();
    EXPECT_EQ(waiting->updateCalls, 0) << "no stage, no queue";
    stage->addChild(waiting);
    frame();
    EXPECT_EQ(waiting->updateCalls, 1) << "added to the stage, the pending change is validated";

    auto byHand = std::make_shared<Probe>();
    // This probe is never added to a stage, so no frame could have validated it.
    byHand->validateNow();
    EXPECT_EQ(byHand->initializeCalls, 1) << "validateNow initialises a control off the stage";
    EXPECT_EQ(byHand->updateCalls, 1);
    byHand->validateNow();
    EXPECT_EQ(byHand->updateCalls, 1) << "validateNow with nothing invalid does nothing";
}

TEST_F(ValidationTest, ParentsValidateBeforeChildrenAndValidateNowWorksInsideAnUpdate) {
    std::vector<std::string> log;
    auto parent = std::make_shared<Probe>(&log, "parent");
    auto child = std::make_shared<Probe>(&log, "child");
    auto other = std::make_shared<Probe>(&log, "other");
    parent->addChild(child);
    stage->addChild(other);
    stage->addChild(parent);
    // The parent measures its child in the middle of its own update, as layouts do.
    parent->duringUpdate = [&] { child->validateNow(); };
    // The child is marked before the other probe and still comes last in the log: the place in the
    // tree decides, not the order of the calls.
    child->setValue(1);
    other->setValue(1);
    frame();
    // The parent writes its own line before its callback validates the child, so the child's lines
    // follow "parent:update".
    const std::vector<std::string> expected{"other:init", "other:update", "parent:init", "parent:update",
                                            "child:init", "child:update"};
    EXPECT_EQ(log, expected) << "stage children first, then the child validated by its parent's update";
    EXPECT_EQ(child->updateCalls, 1) << "the child validated by hand is not validated again by the queue";
}

TEST_F(ValidationTest, AFlagRaisedDuringUpdateIsValidatedInTheSamePass) {
    auto probe = std::make_shared<Probe>();
    stage->addChild(probe);
    probe->invalidateSelfOnce = true;
    frame();
    // One update for the first validation and one for the flag it raised itself, both within a
    // single frame.
    EXPECT_EQ(probe->updateCalls, 2) << "what update() invalidates is not lost and needs no second frame";
    EXPECT_FALSE(probe->isInvalid());
}

TEST_F(ValidationTest, ExplicitSizeWinsOverMeasurementAndResetMeasuresAgain) {
    auto probe = std::make_shared<Probe>();
    probe->setWidth(50);
    EXPECT_EQ(probe->width(), 50) << "an explicit size shows at once, before any validation";
    stage->addChild(probe);
    frame();
    EXPECT_EQ(probe->width(), 50);
    EXPECT_EQ(probe->height(), 10) << "the other dimension is measured";
    // Gives up the explicit 50, so the measured 10 applies again.
    probe->resetWidth();
    frame();
    EXPECT_EQ(probe->width(), 10);
    // The measured 10 by 10 lies below the minimum width of 30 and above the maximum height of 4,
    // so both limits take effect.
    probe->setMinWidth(30);
    probe->setMaxHeight(4);
    frame();
    EXPECT_EQ(probe->width(), 30) << "the measurement is raised to the minimum";
    EXPECT_EQ(probe->height(), 4) << "and cut to the maximum";
}

TEST_F(ValidationTest, OneFailingControlDoesNotStopThePass) {
    std::vector<std::string> reports;
    // The handler is shared by the whole process and writes into a local vector, so it has to be
    // taken off before this test returns.
    platform::runtime::setDiagnosticHandler(
        [&](platform::runtime::DiagnosticLevel, std::string_view text) { reports.emplace_back(text); });
    auto bad = std::make_shared<Probe>();
    auto good = std::make_shared<Probe>();
    bad->duringUpdate = [] { throw std::runtime_error("broken"); };
    // Added first, so that it fails before the good probe has its turn.
    stage->addChild(bad);
    stage->addChild(good);
    frame();
    // Taken off ahead of the checks, because a failing ASSERT returns at once and would leave the
    // handler pointing at a vector that is gone.
    platform::runtime::setDiagnosticHandler(nullptr);
    EXPECT_EQ(good->updateCalls, 1) << "the next control of the pass is still validated";
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("broken"), std::string::npos) << "the failure is reported with its reason";
}
