/*
 * Checks how a view descriptor settles its identifier and how a tab event carries that descriptor.
 * The descriptor keeps the identifier written to it, yet asks its display object first when that
 * object is also a navigator view. The event holds a descriptor and a custom component together
 * with its flags, and a clone has to bring all of them along. No stage or running navigator is
 * needed, since the objects are built and read directly.
 */
#include <gtest/gtest.h>

#include "platform/ui/controls/LayoutGroup.hpp"
#include "shared/qorxScripts/ui/navigator/events/NavigatorTabEvent.hpp"
#include "shared/qorxScripts/ui/navigator/interfaces/INavigatorView.hpp"
#include "shared/qorxScripts/ui/navigator/vo/NavigatorViewVO.hpp"

using shared::qorxScripts::ui::navigator::events::NavigatorTabEvent;
using shared::qorxScripts::ui::navigator::interfaces::INavigatorView;
using shared::qorxScripts::ui::navigator::interfaces::SectionButtonItems;
using shared::qorxScripts::ui::navigator::vo::NavigatorViewVO;

namespace {

// Both a display control and a navigator view, so it can sit in viewWithDisplayObject and still be
// recognised through the interface. Its fixed identifier differs from the text the tests write,
// which shows which of the two was returned.
class Screen : public platform::ui::LayoutGroup, public INavigatorView {
public:
    std::string viewID() const override { return "screen-own-id"; }
    std::optional<SectionButtonItems> sectionButtons() const override { return std::nullopt; }
    // The qualified name matters: a plain dispose() here would call this override again without
    // end.
    void dispose() override { LayoutGroup::dispose(); }
};

}  // namespace

TEST(NavigatorViewVOTest, ANewDescriptorIsEmptyAndCloseable) {
    NavigatorViewVO vo;
    EXPECT_TRUE(vo.viewListeners.empty());
    EXPECT_TRUE(vo.viewData.empty());
    EXPECT_TRUE(vo.isNativeTabCloseable());
    EXPECT_EQ(vo.viewTitle, std::nullopt);
    EXPECT_EQ(vo.viewID(), std::nullopt);
    EXPECT_EQ(vo.viewWithDisplayObject, nullptr);
    EXPECT_FALSE(vo.viewWithClass);
    EXPECT_FALSE(vo.viewWithFunction);
    vo.setIsNativeTabCloseable(false);
    EXPECT_FALSE(vo.isNativeTabCloseable());
    EXPECT_EQ(vo.viewID(), std::nullopt) << "nothing else changes";
}

TEST(NavigatorViewVOTest, ANavigatorViewsOwnIdentifierWins) {
    struct Case {
        const char* story;
        platform::ui::UIControlPtr view;
        std::optional<std::string> written;
        std::optional<std::string> expected;
    };
    for (const Case& c : std::vector<Case>{
             {"a navigator view, whatever was written", std::make_shared<Screen>(), "written", "screen-own-id"},
             {"a navigator view, nothing written", std::make_shared<Screen>(), std::nullopt, "screen-own-id"},
             {"a plain control", std::make_shared<platform::ui::LayoutGroup>(), "written", "written"},
             {"no view", nullptr, "written", "written"},
             {"no view and nothing written", nullptr, std::nullopt, std::nullopt},
         }) {
        // A fresh descriptor per row keeps one case's identifier out of the next. In the first row
        // viewID() gives "screen-own-id" while writtenViewID() still gives "written".
        NavigatorViewVO vo;
        vo.viewWithDisplayObject = c.view;
        vo.setViewID(c.written);
        EXPECT_EQ(vo.viewID(), c.expected) << c.story;
        EXPECT_EQ(vo.writtenViewID(), c.written) << c.story << ": what was written is kept";
    }
}

TEST(NavigatorTabEventTest, ItIsCancelableByDefaultAndACloneKeepsEveryField) {
    NavigatorTabEvent plain(NavigatorTabEvent::EVENT_ADD_TAB, nullptr, nullptr);
    EXPECT_EQ(plain.openingViewObject, nullptr);
    EXPECT_EQ(plain.customNavigatorComponent, nullptr);
    EXPECT_FALSE(plain.openNewTabUnfocused);
    EXPECT_FALSE(plain.bubbles());
    EXPECT_TRUE(plain.cancelable()) << "unlike a plain event";

    auto vo = std::make_shared<NavigatorViewVO>();
    auto component = std::make_shared<platform::ui::LayoutGroup>();
    // These arguments are the opposite of the defaults checked above, so a clone that dropped a
    // field and fell back to its default would be noticed.
    NavigatorTabEvent event(NavigatorTabEvent::EVENT_TAB_ADDED, vo, component, true, false);
    event.openNewTabUnfocused = true;
    auto copy = std::dynamic_pointer_cast<NavigatorTabEvent>(event.clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->type(), "event-tab-added");
    EXPECT_EQ(copy->openingViewObject, vo);
    EXPECT_EQ(copy->customNavigatorComponent, component);
    EXPECT_TRUE(copy->bubbles());
    EXPECT_FALSE(copy->cancelable());
    EXPECT_TRUE(copy->openNewTabUnfocused) << "the flag set after construction travels with the copy";
}
