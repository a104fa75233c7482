#include <gtest/gtest.h>

#include <string>

#include "platform/display/Handle.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "support/VirtualTime.hpp"

using namespace platform::display;
using platform::runtime::Event;

namespace {

class Named : public Sprite {
public:
    Named(std::string name, double width) : width_(width) { setName(std::move(name)); }
    double width_;
};

// Keeps its children in an inner container, as a scrolling view does.
class Framed : public Sprite {
public:
    DisplayObjectPtr addChild(const DisplayObjectPtr& child) override { return inner->addChild(child); }
    SpritePtr inner = std::make_shared<Sprite>();
};

}  // namespace

class HandleTest : public korvel::testing::VirtualTimeTest {};

TEST_F(HandleTest, AddMakesTheChildAddsItOnTopAndHandsItOn) {
    auto parent = std::make_shared<Sprite>();
    parent->addChild(std::make_shared<Shape>());
    int added = 0;
    parent->addEventListener(Event::ADDED, [&](Event&) { ++added; });

    Named& child = parent->add<Named>("title", 12.5);
    EXPECT_EQ(parent->numChildren(), 2);
    EXPECT_EQ(parent->getChildAt(1).get(), &child);
    EXPECT_EQ(child.name(), "title");
    EXPECT_EQ(child.width_, 12.5);
    EXPECT_EQ(child.parent(), parent);
    EXPECT_EQ(added, 1);

    auto framed = std::make_shared<Framed>();
    framed->Sprite::addChild(framed->inner);
    Shape& inside = framed->add<Shape>();
    EXPECT_EQ(inside.parent(), framed->inner);
    EXPECT_EQ(framed->numChildren(), 1);
}

TEST_F(HandleTest, AHandleLivesAsLongAsItsObjectAndNeverOwnsIt) {
    auto parent = std::make_shared<Sprite>();
    Handle<Named> handle = parent->add<Named>("row", 1);
    Handle<DisplayObject> base = handle;
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->name(), "row");
    EXPECT_EQ(handle, base.get());
    std::shared_ptr<DisplayObject> shared = handle;
    EXPECT_EQ(shared, parent->getChildAt(0));
    EXPECT_EQ(shared.use_count(), 2);
    // A base handle named from a shared reference of the derived class, as a member is assigned.
    const Handle<DisplayObject> fromShared = std::static_pointer_cast<Named>(shared);
    EXPECT_EQ(fromShared, handle.get());
    EXPECT_EQ(shared.use_count(), 2) << "naming it adds no owner";

    // Removed but held elsewhere: still alive, and the handle added no owner of its own.
    parent->removeChild(shared);
    EXPECT_TRUE(handle.alive());
    EXPECT_EQ(shared.use_count(), 1);
    parent->addChild(shared);
    shared.reset();

    // Removed with no other owner: it dies, and every form of the handle reads as null.
    parent->removeChildAt(0);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(base.alive());
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_EQ(handle.lock(), nullptr);
    EXPECT_TRUE(handle == nullptr);
    EXPECT_EQ(std::shared_ptr<DisplayObject>(base), nullptr);
}

TEST_F(HandleTest, AHandleToAnObjectNoSharedPointerOwnsGivesNoSharedReference) {
    Handle<Sprite> handle;
    EXPECT_FALSE(handle);
    {
        Sprite local;
        handle = local;
        EXPECT_TRUE(handle.alive());
        EXPECT_EQ(handle.lock(), nullptr);
    }
    EXPECT_FALSE(handle.alive());
    handle = Handle<Sprite>(std::make_shared<Sprite>());
    EXPECT_FALSE(handle.alive());
}
