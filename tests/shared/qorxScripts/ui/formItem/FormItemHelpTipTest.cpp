/*
 * Checks a form row that can carry a help icon beside its field. show() builds a row around a
 * field of known size, puts it on the stage and runs a frame; the tests then compare its layout
 * with a plain form item, or move the mouse over the icon and look for the callout among the
 * stage's children.
 */
#include <gtest/gtest.h>

#include "platform/ui/controls/TextInput.hpp"
#include "platform/ui/popups/Callout.hpp"
#include "shared/SharedUiTest.hpp"
#include "shared/qorxScripts/ui/formItem/FormItemHelpTip.hpp"

using namespace platform::ui;
using shared::qorxScripts::ui::formItem::FormItemHelpTip;

class FormItemHelpTipTest : public korvel::testing::SharedUiTest {
protected:
    // An absent help text gives a row without an icon. The fixed field size of 200 by 30 is what
    // the expected icon position is worked out from.
    std::shared_ptr<FormItemHelpTip> show(std::optional<std::string> help) {
        auto field = std::make_shared<TextInput>();
        field->setSize(200, 30);
        auto row = std::make_shared<FormItemHelpTip>("Host", std::move(help), field);
        row->setTextPosition(RelativePosition::Left);
        row->setGap(6);
        stage->addChild(row);
        frame();
        return row;
    }
    // The pop-ups on the stage that are text callouts.
    std::vector<std::shared_ptr<TextCallout>> tips() const {
        std::vector<std::shared_ptr<TextCallout>> out;
        for (const auto& child : stage->children())
            if (auto tip = std::dynamic_pointer_cast<TextCallout>(child)) out.push_back(tip);
        return out;
    }
};

TEST_F(FormItemHelpTipTest, WithoutHelpTextTheRowIsAPlainFormItem) {
    auto row = show(std::nullopt);
    EXPECT_EQ(row->helpIcon(), nullptr);
    // Built with the same field size, label side and gap as show() uses, so that the sizes of two
    // real layouts are compared and no theme-dependent number is written down.
    auto plain = std::make_shared<FormItem>("Host", std::make_shared<TextInput>());
    plain->content()->setWidth(200);
    plain->content()->setHeight(30);
    plain->setTextPosition(RelativePosition::Left);
    plain->setGap(6);
    stage->addChild(plain);
    frame();
    EXPECT_EQ(row->width(), plain->width()) << "it lays out as a plain form item";
    EXPECT_EQ(row->height(), plain->height());
    EXPECT_EQ(row->text(), "Host");
    EXPECT_EQ(FormItemHelpTip().text(), "") << "a missing label text is the empty string";
}

TEST_F(FormItemHelpTipTest, TheIconSitsRightOfTheFieldAndEachEntryOpensAWrappingTip) {
    auto row = show("The firewall's address, as 10.0.0.1 or a host name.");
    auto icon = row->helpIcon();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->source(), "theme/images/icoGlobe.png");
    EXPECT_EQ(icon->width(), 23);
    EXPECT_EQ(icon->height(), 23);
    const auto& field = row->content();
    EXPECT_EQ(icon->x(), field->x() + 200 + 8) << "8 pixels right of the field";
    // (30 - 23) / 2.0 is 3.5: the icon may stand on a half pixel, and an integer division would
    // expect 3.
    EXPECT_EQ(icon->y(), field->y() + (30 - 23) / 2.0) << "centred on the field's height";

    // The stage takes its own coordinates, so a point near the middle of the 23 by 23 icon is
    // converted first.
    const auto centre = icon->localToGlobal({11, 11});
    stage->handleMouseMove(centre.x, centre.y);
    frame();
    auto open = tips();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]->text(), row->helpTipText);
    EXPECT_TRUE(open[0]->wordWrap());
    EXPECT_EQ(open[0]->width(), 200);
    EXPECT_EQ(open[0]->paddingLeft(), 10);
    EXPECT_EQ(open[0]->origin(), icon);
    // The first tip is closed so that the single one counted at the end must be new.
    open[0]->close();
    // The pointer has to leave the icon before it can enter again, because it is the entry that
    // opens a tip.
    stage->handleMouseMove(0, 0);
    stage->handleMouseMove(centre.x, centre.y);
    frame();
    EXPECT_EQ(tips().size(), 1u) << "the next entry opens a tip again";
}
