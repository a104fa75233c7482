/*
 * Checks the items that supply a navigator with views: the identifiers they get when made, and
 * what getView() returns for a ready display object, a class or a function. The items are used
 * alone, without a navigator or a stage.
 */
#include <gtest/gtest.h>

#include "platform/display/Sprite.hpp"
#include "shared/qorxScripts/ui/buttonBarNavigator/ButtonBarNavigatorItem.hpp"

using platform::display::Sprite;
using shared::qorxScripts::ui::buttonBarNavigator::ButtonBarNavigatorItem;

TEST(ButtonBarNavigatorItemTest, IdentifiersCountUpWhicheverFactoryMadeTheItem) {
    // The counter is shared by the items of the whole process, so the expected identifiers are
    // counted from its present value and not from 0.
    const int first = ButtonBarNavigatorItem::internalIDCounter();
    auto a = std::make_shared<ButtonBarNavigatorItem>();
    auto b = ButtonBarNavigatorItem::withClass<Sprite>();
    auto c = ButtonBarNavigatorItem::withDisplayObject(std::make_shared<Sprite>());
    EXPECT_EQ(a->internalID, std::to_string(first));
    EXPECT_EQ(b->internalID, std::to_string(first + 1));
    EXPECT_EQ(c->internalID, std::to_string(first + 2));
    EXPECT_EQ(a->viewText, "") << "empty, not absent";
}

TEST(ButtonBarNavigatorItemTest, EachSourceGivesItsView) {
    // An object that can be made but is no display object, so getView() has to give null for it.
    class NotAView : public platform::runtime::Object {};
    auto view = std::make_shared<Sprite>();
    auto ready = ButtonBarNavigatorItem::withDisplayObject(view);
    EXPECT_EQ(ready->getView(nullptr), view);
    EXPECT_EQ(ready->getView(nullptr), view) << "the same view every time";
    ready->returnView(view);
    EXPECT_EQ(ready->viewInstance, view) << "given back, it is kept as it was";

    auto typed = ButtonBarNavigatorItem::withClass<Sprite>();
    auto one = typed->getView(nullptr);
    ASSERT_TRUE(one);
    EXPECT_NE(typed->getView(nullptr), one) << "a new view of the type on every call";
    EXPECT_EQ(ButtonBarNavigatorItem::withClass<NotAView>()->getView(nullptr), nullptr)
        << "a type that is no display object, and no function to fall back on";

    int calls = 0;
    auto made = ButtonBarNavigatorItem::withFunction([&] {
        ++calls;
        // A view first and null afterwards: the second getView() shows that the function is called
        // again and that its null is passed on, not replaced by the earlier view.
        return calls == 1 ? view : nullptr;
    });
    EXPECT_EQ(made->getView(nullptr), view);
    EXPECT_EQ(made->getView(nullptr), nullptr) << "whatever the function returns";
}
