/*
 * Exercises the display tree through its public calls: child lists and their errors, events on
 * entering and leaving a stage, stage lookup, coordinates, render invalidation and frame events.
 * Objects are mostly built off the stage, attached through addChild, and then queried or driven by
 * dispatchFrame and renderIfNeeded. Many expectations depend on the steps before them, since child
 * order, listener counts and the pending render carry on through a test.
 */
#include <gtest/gtest.h>

#include "platform/display/DisplayErrors.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "support/VirtualTime.hpp"

using namespace platform::display;
using platform::runtime::Event;

namespace {

// The rectangle is drawn at the local origin and placed by x and y, so a test can tell the
// object's own coordinates from its position in the parent.
SpritePtr box(double x, double y, double w, double h, std::string name = {}) {
    auto s = std::make_shared<Sprite>();
    s->graphics().beginFill(0x336699);
    s->graphics().drawRect(0, 0, w, h);
    s->graphics().endFill();
    s->setX(x);
    s->setY(y);
    s->setName(std::move(name));
    return s;
}

}  // namespace

class DisplayListTest : public korvel::testing::VirtualTimeTest {};

TEST_F(DisplayListTest, ChildListOperationsAndTheirErrors) {
    auto parent = std::make_shared<Sprite>();
    auto a = box(0, 0, 1, 1, "a"), b = box(0, 0, 1, 1, "b"), c = box(0, 0, 1, 1, "c");
    parent->addChild(a);
    parent->addChild(b);
    parent->addChildAt(c, 0);
    EXPECT_EQ(parent->numChildren(), 3);
    EXPECT_EQ(parent->getChildAt(0), c);
    EXPECT_EQ(parent->getChildByName("b"), b);
    EXPECT_EQ(parent->getChildByName("none"), nullptr);
    EXPECT_EQ(parent->getChildIndex(a), 1);
    // The order was c, a, b; taking c out and putting it back at 2 gives a, b, c.
    parent->setChildIndex(c, 2);
    EXPECT_EQ(parent->getChildAt(2), c);
    // Adding a child again moves it to the top.
    parent->addChild(a);
    EXPECT_EQ(parent->getChildAt(2), a);
    EXPECT_EQ(a->parent(), parent);
    EXPECT_TRUE(parent->contains(a));
    EXPECT_TRUE(parent->contains(parent.get()));

    auto stranger = box(0, 0, 1, 1);
    EXPECT_THROW(parent->removeChild(stranger), ArgumentError);
    // This block would pass silently if nothing were thrown, so it relies on the EXPECT_THROW
    // above and adds the check of the message.
    try {
        parent->removeChild(stranger);
    } catch (const ArgumentError& e) {
        EXPECT_STREQ(e.what(), "The supplied DisplayObject must be a child of the caller.");
    }
    EXPECT_THROW(parent->getChildIndex(stranger), ArgumentError);
    // Three children are left in the list, so 2 is the last valid index.
    EXPECT_THROW(parent->getChildAt(3), RangeError);
    EXPECT_THROW(parent->addChildAt(stranger, 5), RangeError);
    EXPECT_THROW(parent->addChild(parent), ArgumentError);
    EXPECT_THROW(a->addChild(parent), ArgumentError);  // an ancestor
    EXPECT_THROW(parent->addChild(nullptr), ArgumentError);

    // Moving to another parent takes it out of the first.
    auto other = std::make_shared<Sprite>();
    other->addChild(b);
    EXPECT_EQ(parent->numChildren(), 2);
    EXPECT_EQ(b->parent(), other);

    // With b gone to the other parent the list is c, a, so this drops c and leaves a for
    // removeChildren.
    parent->removeChildAt(0);
    EXPECT_EQ(parent->numChildren(), 1);
    parent->removeChildren();
    EXPECT_EQ(parent->numChildren(), 0);
    EXPECT_EQ(a->parent(), nullptr);
}

TEST_F(DisplayListTest, AddedAndStageEventsReachTheWholeSubtreeInOrder) {
    auto stage = Stage::create(100, 100);
    auto outer = std::make_shared<Sprite>(), inner = std::make_shared<Sprite>();
    auto leaf = std::make_shared<Shape>();
    inner->addChild(leaf);
    outer->addChild(inner);
    std::vector<std::string> log;
    auto track = [&](const std::string& who, const DisplayObjectPtr& o) {
        for (const auto* t : {&Event::ADDED, &Event::ADDED_TO_STAGE, &Event::REMOVED, &Event::REMOVED_FROM_STAGE}) {
            // A listener holds its object by a plain pointer: a shared_ptr would keep the object
            // alive through its own listener list, a cycle that is never freed.
            o->addEventListener(*t, [&, who, o = o.get()](Event& e) {
                // Added events bubble, as the stage's counter below shows, so the test on the
                // target keeps an ancestor from logging a descendant's event. The stage is read
                // while the event runs, which records whether it was already set, or still set, at
                // that moment.
                if (e.target() == o) log.push_back(who + ":" + e.type() + (o->stage() ? "+stage" : ""));
            });
        }
    };
    track("outer", outer);
    track("inner", inner);
    track("leaf", leaf);
    int bubbledAdds = 0;
    // Three objects reach the stage but one added event does: it belongs to the object handed to
    // addChild, while those below it get addedToStage alone.
    stage->addEventListener(Event::ADDED, [&](Event&) { ++bubbledAdds; });

    stage->addChild(outer);
    EXPECT_EQ(log, (std::vector<std::string>{"outer:added+stage", "outer:addedToStage+stage",
                                             "inner:addedToStage+stage", "leaf:addedToStage+stage"}));
    EXPECT_EQ(bubbledAdds, 1);
    EXPECT_EQ(leaf->stage(), stage);

    log.clear();
    stage->removeChild(outer);
    // Removal events come while the objects are still on the stage.
    EXPECT_EQ(log, (std::vector<std::string>{"outer:removed+stage", "outer:removedFromStage+stage",
                                             "inner:removedFromStage+stage", "leaf:removedFromStage+stage"}));
    EXPECT_EQ(leaf->stage(), nullptr);
}

TEST_F(DisplayListTest, EveryObjectKnowsTheStageItIsOnAsTreesAreBuiltMovedAndTakenApart) {
    auto first = Stage::create(100, 100), second = Stage::create(100, 100);
    auto root = std::make_shared<Sprite>(), branch = std::make_shared<Sprite>(), other = std::make_shared<Sprite>();
    auto leaf = std::make_shared<Shape>(), late = std::make_shared<Shape>();
    branch->addChild(leaf);
    root->addChild(branch);
    root->addChild(other);
    // A listener that builds on while the tree is being added.
    branch->addEventListener(Event::ADDED_TO_STAGE, [&](Event&) {
        // The branch enters a stage three times in this test. The guard makes the listener add the
        // late child at the first of them and leave the tree alone afterwards.
        if (!late->parent()) branch->addChild(late);
    });
    // The late child is left out of this list because it has no parent, and so no stage, until the
    // listener has run.
    const auto onStage = [&](const std::shared_ptr<Stage>& expected, const char* story) {
        for (const DisplayObjectPtr& o : std::vector<DisplayObjectPtr>{root, branch, other, leaf})
            EXPECT_EQ(o->stage(), expected) << story << " (" << o->className() << ")";
    };
    onStage(nullptr, "built off the stage");
    EXPECT_EQ(first->stage(), first) << "the stage is its own";

    first->addChild(root);
    onStage(first, "a whole tree added at once");
    EXPECT_EQ(late->stage(), first) << "a child added by an addedToStage listener";

    second->addChild(root);
    onStage(second, "moved to another stage");
    EXPECT_EQ(late->stage(), second);

    root->removeChild(branch);
    EXPECT_EQ(branch->stage(), nullptr) << "a branch taken off";
    EXPECT_EQ(leaf->stage(), nullptr) << "and what is below it";
    EXPECT_EQ(other->stage(), second) << "its sibling stays";

    other->addChild(branch);
    EXPECT_EQ(leaf->stage(), second) << "added again lower down";
    // Every object on the path sits at the origin with no scale, so the point comes back
    // unchanged.
    EXPECT_EQ(leaf->localToGlobal(Point(1, 2)), Point(1, 2)) << "and placed from the stage";

    // This drops the last owner of the stage: the objects on it must not keep it alive, and must
    // not return a dangling pointer to it either. The root is still held here, so the tree itself
    // survives.
    second.reset();
    EXPECT_EQ(leaf->stage(), nullptr) << "a stage that is gone";
}

TEST_F(DisplayListTest, GeometryThroughNestedTransformsAndScrollRect) {
    auto stage = Stage::create(400, 300);
    auto outer = box(100, 50, 200, 200);
    auto inner = box(20, 30, 40, 40);
    outer->addChild(inner);
    stage->addChild(outer);

    // Positions add up along the path: x is 100 + 20 + 5 = 125 and y is 50 + 30 + 5 = 85.
    EXPECT_EQ(inner->localToGlobal({5, 5}), Point(125, 85));
    EXPECT_EQ(inner->globalToLocal({125, 85}), Point(5, 5));
    EXPECT_EQ(inner->getBounds(stage.get()), Rectangle(120, 80, 40, 40));
    EXPECT_DOUBLE_EQ(outer->width(), 200);

    // The scale acts on the child's offset but not on the object's own position: 100 + 2 * 20 =
    // 140, while y stays 50 + 30 = 80.
    outer->setScaleX(2);
    EXPECT_DOUBLE_EQ(outer->width(), 400);
    EXPECT_EQ(inner->localToGlobal({0, 0}), Point(140, 80));
    // Setting a width sets the scale that reaches it from the unscaled 200, not from the current
    // 400: 100 / 200 = 0.5.
    outer->setWidth(100);
    EXPECT_DOUBLE_EQ(outer->scaleX(), 0.5);

    // A scrollRect shows (10, 10, 50, 50) of the local space at the object's position.
    outer->setScaleX(1);
    // The rectangle's corner lands on the object's position, so children shift back by it: the
    // inner x is 100 + 20 - 10 = 110, and y is 50 + 30 - 10 = 70. Width and bounds then follow the
    // rectangle, not the drawing.
    outer->setScrollRect(Rectangle(10, 10, 50, 50));
    EXPECT_DOUBLE_EQ(outer->width(), 50);
    EXPECT_EQ(outer->localToGlobal({10, 10}), Point(100, 50));
    EXPECT_EQ(inner->localToGlobal({0, 0}), Point(110, 70));
    EXPECT_EQ(outer->getBounds(stage.get()), Rectangle(100, 50, 50, 50));

    auto rotated = box(0, 0, 10, 20);
    stage->addChild(rotated);
    // A quarter turn takes (10, 0) to (0, 10) and makes the height of 20 the width. The sine and
    // cosine are not exact, hence the tolerance.
    rotated->setRotation(90);
    Point p = rotated->localToGlobal({10, 0});
    EXPECT_NEAR(p.x, 0, 1e-9);
    EXPECT_NEAR(p.y, 10, 1e-9);
    EXPECT_NEAR(rotated->width(), 20, 1e-9);
    rotated->setRotation(450);
    EXPECT_DOUBLE_EQ(rotated->rotation(), 90);
}

TEST_F(DisplayListTest, PropertySettersAndRenderInvalidation) {
    auto stage = Stage::create(50, 50);
    auto s = box(0, 0, 10, 10);
    stage->addChild(s);
    // The first render uses up the change left by building the scene; without it the checks below
    // could not tell a new change from an old one.
    stage->renderIfNeeded();
    EXPECT_FALSE(stage->needsRender());
    s->setX(0);  // no change
    EXPECT_FALSE(stage->needsRender());
    // The value is clamped to 1, which it already was, so nothing has changed and no render is
    // due.
    s->setAlpha(3);
    EXPECT_DOUBLE_EQ(s->alpha(), 1);
    EXPECT_FALSE(stage->needsRender());
    s->setAlpha(0.5);
    EXPECT_TRUE(stage->needsRender());
    EXPECT_TRUE(stage->renderIfNeeded());
    EXPECT_FALSE(stage->renderIfNeeded());
    s->graphics().lineTo(5, 5);
    EXPECT_TRUE(stage->needsRender());
    stage->renderIfNeeded();
    stage->removeChild(s);
    EXPECT_TRUE(stage->needsRender());
    stage->renderIfNeeded();
    s->setX(20);  // off the stage: nothing to draw again
    EXPECT_FALSE(stage->needsRender());
}

TEST_F(DisplayListTest, FrameAndRenderEventsOnTheTree) {
    auto stage = Stage::create(50, 50);
    auto child = box(0, 0, 1, 1);
    stage->addChild(child);
    int stageFrames = 0, childFrames = 0, renders = 0;
    stage->addEventListener(Event::ENTER_FRAME, [&](Event&) { ++stageFrames; });
    child->addEventListener(Event::ENTER_FRAME, [&](Event&) { ++childFrames; });
    child->addEventListener(Event::RENDER, [&](Event&) { ++renders; });
    stage->dispatchFrame();
    stage->dispatchFrame();
    EXPECT_EQ(stageFrames, 2);
    EXPECT_EQ(childFrames, 2);
    EXPECT_EQ(renders, 0);
    // One request is good for one render event: two frames follow, and the count stops at 1.
    stage->invalidate();
    stage->dispatchFrame();
    stage->dispatchFrame();
    EXPECT_EQ(renders, 1);

    // Only objects on this stage hear its frames: not one taken off it, not one on another
    // stage, not one that stopped listening, and a dead one is simply gone.
    auto other = Stage::create(10, 10);
    auto elsewhere = box(0, 0, 1, 1);
    other->addChild(elsewhere);
    int elsewhereFrames = 0;
    elsewhere->addEventListener(Event::ENTER_FRAME, [&](Event&) { ++elsewhereFrames; });
    // The child now has two listeners that raise the same counter, so one frame counts 2. Removing
    // this one by its token must leave the first in place.
    auto token = child->addEventListener(Event::ENTER_FRAME, [&](Event&) { ++childFrames; });
    childFrames = 0;
    stage->dispatchFrame();
    EXPECT_EQ(childFrames, 2) << "both listeners of the child";
    EXPECT_EQ(elsewhereFrames, 0);
    child->removeEventListener(token);
    stage->removeChild(child);
    stage->dispatchFrame();
    EXPECT_EQ(childFrames, 2) << "off the stage";
    stage->addChild(child);
    stage->dispatchFrame();
    EXPECT_EQ(childFrames, 3) << "back on it, with the listener that stayed";
    {
        // The object dies at the end of this block although it once registered for frames on the
        // stage, so the next dispatch has to cope with a listener that no longer exists.
        auto shortLived = box(0, 0, 1, 1);
        stage->addChild(shortLived);
        shortLived->addEventListener(Event::ENTER_FRAME, [](Event&) {});
        stage->removeChild(shortLived);
    }
    stage->dispatchFrame();
    // Eight calls of dispatchFrame on this stage: four before the second stage is made, four
    // after.
    EXPECT_EQ(stageFrames, 8);

    int resizes = 0;
    stage->addEventListener(Event::RESIZE, [&](Event&) { ++resizes; });
    // The first call changes the width from 50 to 60; the second sets the same size and must stay
    // silent.
    stage->setSize(60, 50);
    stage->setSize(60, 50);
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(stage->stageWidth(), 60);
}
