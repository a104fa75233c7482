/*
 * Checks who ends the life of a control. A NativeLayoutGroup keeps its children when it leaves the
 * stage and disposes them only through its own dispose(), while an ActionScriptUIBridge merely
 * drops its reference to a control that others may still use.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Event.hpp"
#include "platform/ui/controls/Label.hpp"
#include "shared/SharedUiTest.hpp"
#include "shared/qorxScripts/core/ActionScriptUIBridge.hpp"
#include "shared/qorxScripts/core/NativeLayoutGroup.hpp"

using namespace platform::ui;
using platform::runtime::Event;
using shared::qorxScripts::core::ActionScriptUIBridge;
using shared::qorxScripts::core::NativeLayoutGroup;

class NativeLayoutGroupTest : public korvel::testing::SharedUiTest {};

TEST_F(NativeLayoutGroupTest, LeavingTheStageKeepsTheViewAndOnlyItsOwnerDisposesIt) {
    auto view = std::make_shared<NativeLayoutGroup>();
    auto label = std::make_shared<Label>("kept");
    view->addChild(label);
    // The second round shows that a view taken off can be put back on the stage and removed again
    // without losing anything.
    for (int shown = 0; shown < 2; ++shown) {
        stage->addChild(view);
        frame();
        stage->removeChild(view);
        EXPECT_EQ(view->numChildren(), 1) << "round " << shown << ": taken off, it keeps its children";
        EXPECT_FALSE(view->isDisposed());
        EXPECT_FALSE(label->isDisposed());
    }
    view->dispose();
    EXPECT_TRUE(label->isDisposed()) << "its child controls are disposed";
    EXPECT_EQ(label->parent(), view) << "and stay attached";
}

TEST_F(NativeLayoutGroupTest, TheBridgeLetsGoOfItsControlWithoutDisposingIt) {
    auto label = std::make_shared<Label>("held");
    ActionScriptUIBridge bridge(label);
    EXPECT_EQ(bridge.feathersUIControl(), label);
    bridge.dispose();
    EXPECT_EQ(bridge.feathersUIControl(), nullptr);
    EXPECT_FALSE(label->isDisposed());

    ActionScriptUIBridge removed(label);
    removed.dispatchEvent(Event::REMOVED_FROM_STAGE);
    EXPECT_EQ(removed.feathersUIControl(), nullptr) << "removal raised on the bridge lets go too";
    // A control is given back to the bridge to tell two cases apart: if the removal listener were
    // still attached, the next event would clear it again.
    removed.setFeathersUIControl(label);
    removed.dispatchEvent(Event::REMOVED_FROM_STAGE);
    EXPECT_EQ(removed.feathersUIControl(), label) << "only the first removal is heard";
}
