// The application footer's right-hand row filled over the global bus, and the form header.
#include <gtest/gtest.h>

#include "platform/ui/layout/AnchorLayout.hpp"
#include "shared/qorxScripts/events/ApplicationFooterEvent.hpp"
#include "shared/qorxScripts/events/GlobalEventDispatcher.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "shared/views/ViewsTest.hpp"
#include "shared/views/containers/FormHeader.hpp"
#include "shared/views/core/ApplicationFooter.hpp"

namespace shared::views {
namespace {

using core::ApplicationFooter;
using platform::ui::AnchorLayoutData;
using platform::ui::Label;
using qorxScripts::events::ApplicationFooterEvent;
using qorxScripts::valueObjects::ConstantsCoreVO;

// Each test builds a footer and then talks to it only through events on the global dispatcher. The
// version comes from static metadata that is set before a footer exists and reset in TearDown, so
// a test that replaces it, as the one without a version does, leaves nothing behind for the next.
class FooterTest : public ::korvel::testing::ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        ConstantsCoreVO::APPLICATION_META() = std::map<std::string, std::string>{{"version", "3.6.0"}};
    }
    void TearDown() override {
        ConstantsCoreVO::APPLICATION_META().reset();
        ViewsTest::TearDown();
    }
    // Fixes the width at 800 and runs a frame, because the positions the tests compare exist only
    // after a layout pass.
    std::shared_ptr<ApplicationFooter> makeFooter() {
        auto footer = std::make_shared<ApplicationFooter>();
        footer->setWidth(800);
        app->addChild(footer);
        frame();
        return footer;
    }
    static void send(const std::string& type, std::shared_ptr<platform::runtime::EventDispatcher> value) {
        qorxScripts::events::GlobalEventDispatcher::getInstance()->dispatchEvent(
            std::make_shared<ApplicationFooterEvent>(type, std::move(value)));
    }
    // Reads how far the row of controls is held from the footer's right edge. The value must be
    // set by then, since value() throws on an empty optional.
    static double rightAnchor(const ApplicationFooter& footer) {
        return std::dynamic_pointer_cast<AnchorLayoutData>(footer.rightItemsContainer->layoutData())->right().value();
    }
};

TEST_F(FooterTest, ShowsTheNoticeAndVersionAndStartsWithAHiddenRow) {
    auto footer = makeFooter();
    EXPECT_EQ(footer->height(), 24);
    EXPECT_EQ(footer->lblVersion->text(), "v3.6.0");
    EXPECT_NE(footer->lblNotice->text()->find("Halvoric"), std::string::npos);
    // The year is passed in as an argument, so the check does not depend on the date of the run.
    EXPECT_EQ(ApplicationFooter::noticeText(2031).find("2031") != std::string::npos, true) << "the year is the clock's";
    EXPECT_FALSE(footer->rightItemsContainer->visible());
    EXPECT_FALSE(footer->rightItemsContainer->includeInLayout());
    send(ApplicationFooterEvent::SET_RIGHT_ITEM, nullptr);
    frame();
    EXPECT_FALSE(footer->rightItemsContainer->visible()) << "an event without a control changes nothing";
}

TEST_F(FooterTest, WithoutAVersionTheLabelStaysEmpty) {
    // Replaces the map from SetUp before the footer is made, leaving metadata that exists but has
    // no version entry.
    ConstantsCoreVO::APPLICATION_META() = std::map<std::string, std::string>{{"build", "7"}};
    auto footer = makeFooter();
    EXPECT_EQ(footer->lblVersion->text(), "") << "no made-up text where the metadata has no version";
}

TEST_F(FooterTest, ControlsLineUpLeftOfTheVersionAndStayWhenTheLastGoes) {
    auto footer = makeFooter();
    auto first = std::make_shared<Label>("one");
    auto second = std::make_shared<Label>("two");
    send(ApplicationFooterEvent::SET_RIGHT_ITEM, first);
    frame();
    ASSERT_TRUE(footer->rightItemsContainer->visible());
    const double anchor = rightAnchor(*footer);
    // The anchor is measured from the right edge. If the version began at x 740 in the 800 pixel
    // footer, the row would be anchored at 800 - 740 + 6 = 66.
    EXPECT_DOUBLE_EQ(anchor, footer->width() - footer->versionContainer->x() + 6) << "6 pixels left of the version";
    EXPECT_GT(footer->versionContainer->x(), 700) << "the version sits at the right end";
    send(ApplicationFooterEvent::SET_RIGHT_ITEM, second);
    frame();
    EXPECT_EQ(footer->rightItemsContainer->items().size(), 2u);
    EXPECT_GT(second->x(), first->x()) << "the second to the right of the first";
    // With its right edge pinned, the row grows to the left as controls are added, so the anchor
    // must equal the one read with a single control.
    EXPECT_DOUBLE_EQ(rightAnchor(*footer), anchor) << "the row does not move";

    // This label was never added, so both controls must survive its removal. The real ones are
    // removed only after that.
    send(ApplicationFooterEvent::REMOVE_RIGHT_ITEM, std::make_shared<Label>("stranger"));
    EXPECT_EQ(footer->rightItemsContainer->items().size(), 2u) << "removing what is not there changes nothing";
    send(ApplicationFooterEvent::REMOVE_RIGHT_ITEM, first);
    send(ApplicationFooterEvent::REMOVE_RIGHT_ITEM, second);
    frame();
    EXPECT_TRUE(footer->rightItemsContainer->items().empty());
    // The first control makes the row visible, and removing the last one does not undo it.
    EXPECT_TRUE(footer->rightItemsContainer->visible()) << "an emptied row stays";
}

TEST_F(FooterTest, RendersForAPersonToLookAt) {
    useProductLook(1128, 60);
    auto footer = std::make_shared<ApplicationFooter>();
    footer->setWidth(1128);
    // Centres the footer in the picture: 60 pixels of stage less 24 of footer leave 18 above and
    // below.
    footer->setY(18);
    app->addChild(footer);
    frame();
    send(ApplicationFooterEvent::SET_RIGHT_ITEM, std::make_shared<Label>("[indicator]"));
    render("views-footer.png", "footer");
}

using containers::FormHeader;

TEST_F(FooterTest, FormHeaderShowsItsTitleWrappedWithinItsFixedHeight) {
    auto header = std::make_shared<FormHeader>();
    header->setWidth(200);
    app->addChild(header);
    frame();
    // The text may be unset or empty before a title is given, and both count as no title.
    EXPECT_EQ(header->lblTitle->text().value_or(""), "") << "no title given";
    header->setTitle("Cleanup of the stored firewall lists of every account");
    frame();
    EXPECT_EQ(header->lblTitle->text(), "Cleanup of the stored firewall lists of every account");
    EXPECT_EQ(header->height(), 60);
    // Ninety percent of the 200 pixel header is 180, with half a pixel allowed for rounding. The
    // long title has to wrap within that width while the header keeps its height of 60.
    EXPECT_LE(header->lblTitle->width(), 180 + 0.5) << "90 % of the header";
    // Validating first clears the flags, so a Data flag found afterwards could only come from
    // setting the same title again.
    header->validateNow();
    header->setTitle("Cleanup of the stored firewall lists of every account");
    EXPECT_FALSE(header->isInvalid(platform::ui::InvalidationFlag::Data)) << "the same title marks nothing";
}

}  // namespace
}  // namespace shared::views
