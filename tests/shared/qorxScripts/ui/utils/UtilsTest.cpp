/*
 * Checks small UI helpers and the SharedQorxUtils functions that put them on screen. Controls are
 * built directly or through those functions, laid out by a frame on a test stage, and then judged
 * by their size, their validation state or the colour of single rendered pixels. A pixel read
 * needs both steps in order: a frame that validates the control, then a render that draws it. The
 * display tests also depend on process-wide state, the installed display functions and the current
 * busy sheet, which their fixture sets up and clears around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/ui/controls/ScrollContainer.hpp"
#include "platform/ui/layout/AnchorLayout.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "shared/SharedUiTest.hpp"
#include "shared/qorxScripts/ui/utils/BusyState.hpp"
#include "shared/qorxScripts/ui/utils/Line.hpp"
#include "shared/qorxScripts/ui/utils/OverlineSkin.hpp"
#include "shared/qorxScripts/ui/utils/SharedQorxUtilsDisplay.hpp"
#include "shared/qorxScripts/ui/utils/Spacer.hpp"
#include "shared/qorxScripts/utils/SharedQorxUtils.hpp"

using namespace platform::ui;
namespace display = platform::display;
using korvel::testing::hexColor;
using korvel::testing::pixel32;
using shared::qorxScripts::ui::utils::BusyState;
using shared::qorxScripts::ui::utils::Line;

using shared::qorxScripts::ui::utils::Spacer;

class UtilsTest : public korvel::testing::SharedUiTest {
protected:
    // Renders the control alone on a white stage of the given size.
    void render(const UIControlPtr& c, int w, int h) {
        stage = display::Stage::create(w, h);
        // White makes blended colours easy to predict: 0xCC (204) at 80 % gives 0.8 × 204 + 0.2 ×
        // 255 = 214.2, which is the 0xD6 expected of the busy sheet.
        stage->setColor(0xFFFFFF);
        stage->addChild(c);
        // The frame validates size and layout first; drawing before it would show the control as
        // it was before validation.
        frame();
        stage->renderNow();
    }
};

TEST_F(UtilsTest, TheBusySheetRecordsWhatItsCreatorAskedAndCoversTheContainer) {
    auto sheet = std::make_shared<BusyState>();
    EXPECT_FALSE(sheet->isCancelable());
    EXPECT_EQ(sheet->timeout(), BusyState::Seconds(30));
    EXPECT_EQ(sheet->ipTestingMessage(), std::nullopt);

    // An anchor layout is needed because the sheet gets its size from anchor layout data. Without
    // the fill data below it would not be stretched to 120 by 80.
    auto container = std::make_shared<LayoutGroup>();
    container->setLayout(std::make_shared<AnchorLayout>());
    container->setSize(120, 80);
    container->addChild(std::make_shared<korvel::testing::Block>(40, 40));
    sheet->setIsCancelable(true);
    sheet->setTimeout(BusyState::Seconds(30));
    sheet->setLayoutData(AnchorLayoutData::fill());
    container->addChild(sheet);
    render(container, 120, 80);
    EXPECT_EQ(sheet->width(), 120);
    EXPECT_EQ(sheet->height(), 80);
    EXPECT_EQ(hexColor(pixel32(stage, 100, 70)), hexColor(0xFFD6D6D6)) << "0xCCCCCC at 80 % over white";
    EXPECT_EQ(hexColor(pixel32(stage, 10, 10)), hexColor(0xFFCCCCCC)) << "over the grey block too: it lies on top";

    // Taken while the sheet is validated, so the later comparison counts only validations caused
    // by the changes that follow.
    const auto validated = sheet->validationCount();
    sheet->setTimeout(BusyState::Seconds(30));
    EXPECT_FALSE(sheet->isInvalid()) << "the same time-out changes nothing";
    // NaN compares unequal even to itself, so a setter that skips equal values can never skip this
    // one.
    sheet->setTimeout(BusyState::Seconds(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(sheet->isInvalid(InvalidationFlag::Data)) << "a NaN always counts as a change";
    // The frame clears the Data flag. Without it the next expectation would still see the flag of
    // the first NaN and prove nothing about the second call.
    frame();
    sheet->setTimeout(BusyState::Seconds(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(sheet->isInvalid(InvalidationFlag::Data)) << "also a second NaN";
    sheet->setIpTestingMessage("Testing 10.0.0.1 …");
    frame();
    EXPECT_GT(sheet->validationCount(), validated);
    // The clock moves 60000 ms, twice the 30 s the sheet would hold by default. The sheet only
    // carries the time-out; acting on it is left to others, so it must still have its parent.
    advance(60000);
    frame();
    EXPECT_EQ(sheet->parent(), container) << "it ends nothing by itself, however long it stays";
}

TEST_F(UtilsTest, RulesAndSpacersTakeTheirSizeAndColour) {
    // Each row builds its control through a function, so no control exists before its turn. The
    // sizes are those after one frame with no width or height set from outside.
    struct Case {
        const char* story;
        std::function<UIControlPtr()> make;
        double width, height;
    };
    for (const Case& c : std::vector<Case>{
             {"a default rule", [] { return std::make_shared<Line>(); }, 0, 1},
             {"a thick dark rule", [] { return std::make_shared<Line>(0x252525, 30); }, 0, 30},
             {"a default spacer", [] { return std::make_shared<Spacer>(); }, 1, 1},
             {"a spacer of height only", [] { return std::make_shared<Spacer>(0, 10); }, 0, 10},
         }) {
        auto control = c.make();
        // These cases share the fixture's own stage, so each control is taken off again before the
        // next one is added.
        stage->addChild(control);
        frame();
        EXPECT_EQ(control->width(), c.width) << c.story;
        EXPECT_EQ(control->height(), c.height) << c.story;
        stage->removeChild(control);
    }
    auto rule = std::make_shared<Line>(0x252525, 4);
    // A rule has width 0 until someone gives it one, as the first rows show, so without this the
    // pixel at x 20 would stay white.
    rule->setWidth(40);
    render(rule, 40, 4);
    EXPECT_EQ(hexColor(pixel32(stage, 20, 2)), hexColor(0xFF252525));
    const auto validated = rule->validationCount();
    rule->setLineColor(0x252525);
    frame();
    EXPECT_EQ(rule->validationCount(), validated) << "the same colour causes no validation";
    rule->setLineColor(0xCC0000);
    EXPECT_EQ(rule->lineColor(), 0xCC0000u);
    frame();
    // The frame only validates the new colour; the pixels read next change with this explicit
    // render.
    stage->renderNow();
    EXPECT_EQ(hexColor(pixel32(stage, 20, 2)), hexColor(0xFFCC0000)) << "a new colour shows at the next validation";
}

TEST_F(UtilsTest, TheOverlineStaysInsideTheSkinAndTheFillStopsShortOfTheBottom) {
    // Pixels are read back with an opaque alpha byte in front, while the skin takes plain RGB, so
    // 0xFF0000 for the fill is compared as 0xFFFF0000.
    constexpr std::uint32_t Fill = 0xFFFF0000, Rule = 0xFF0000FF, White = 0xFFFFFFFF;
    struct Case {
        const char* story;
        std::optional<platform::ui::LineStyle> border;
        std::vector<std::tuple<int, int, std::uint32_t>> pixels;
    };
    for (const Case& c : std::vector<Case>{
             {"no border: the fill covers everything", std::nullopt, {{0, 0, Fill}, {19, 9, Fill}}},
             {"a 2-pixel line lies at y 1 over a fill 1 short of the bottom",
              platform::ui::LineStyle::solidColor(2, 0x0000FF),
              {{10, 0, Rule}, {10, 1, Rule}, {10, 2, Fill}, {10, 8, Fill}, {10, 9, White}}},
         }) {
        auto skin = std::make_shared<shared::qorxScripts::ui::utils::OverlineSkin>(
            platform::ui::FillStyle::solidColor(0xFF0000), c.border);
        skin->setSize(20, 10);
        render(skin, 20, 10);
        for (auto [x, y, expected] : c.pixels)
            EXPECT_EQ(hexColor(pixel32(stage, x, y)), hexColor(expected)) << c.story << " at " << x << "," << y;
    }
    // Smaller than half the line: the ends clamp to the size instead of crossing.
    auto tiny = std::make_shared<shared::qorxScripts::ui::utils::OverlineSkin>(
        std::nullopt, platform::ui::LineStyle::solidColor(8, 0x0000FF));
    // Half of the thickness 8 is 4, more than the size of 2, so both ends of the line land on the
    // same point. There is no fill either, which leaves the stage white.
    tiny->setSize(2, 2);
    render(tiny, 2, 2);
    EXPECT_EQ(hexColor(pixel32(stage, 0, 0)), hexColor(White)) << "a line of no length draws nothing";
}

// Adds the real display functions to the UI fixture. They and the busy component are static state
// that outlives a test, so TearDown must put both back, or a sheet left up by one test would stop
// the next from showing its own.
class SharedQorxUtilsDisplayTest : public UtilsTest {
protected:
    using SharedQorxUtils = shared::qorxScripts::utils::SharedQorxUtils;
    void SetUp() override {
        UtilsTest::SetUp();
        shared::qorxScripts::ui::utils::installSharedQorxUtilsDisplay();
    }
    void TearDown() override {
        // An empty display takes the UI functions out again; from then on a form container can no
        // longer be made.
        SharedQorxUtils::installDisplay({});
        SharedQorxUtils::busyComponent() = nullptr;
        UtilsTest::TearDown();
    }
    // Looks at direct children only and keeps their order; a sheet nested deeper would not be
    // counted.
    static std::vector<std::shared_ptr<BusyState>> sheetsIn(const LayoutGroup& container) {
        std::vector<std::shared_ptr<BusyState>> out;
        for (const auto& child : container.children())
            if (auto sheet = std::dynamic_pointer_cast<BusyState>(child)) out.push_back(sheet);
        return out;
    }
};

TEST_F(SharedQorxUtilsDisplayTest, OneBusySheetAtATimeCoversTheContainerItWasPutInto) {
    auto container = std::make_shared<LayoutGroup>();
    container->setLayout(std::make_shared<AnchorLayout>());
    container->setSize(120, 80);
    SharedQorxUtils::showApplicationBusy(true, nullptr);
    EXPECT_FALSE(SharedQorxUtils::busyComponent()) << "no container, no sheet";

    SharedQorxUtils::showApplicationBusy(true, container, 12, false);
    // This call leaves out the time-out and the cancel flag. The sheet must still hold 12 s and
    // not be cancelable, which shows that the first call's values are kept and not overwritten by
    // defaults.
    SharedQorxUtils::showApplicationBusy(true, container);
    ASSERT_EQ(sheetsIn(*container).size(), 1u) << "a second call while one is up adds nothing";
    auto sheet = sheetsIn(*container)[0];
    EXPECT_EQ(SharedQorxUtils::busyComponent(), sheet);
    EXPECT_FALSE(sheet->isCancelable());
    EXPECT_EQ(sheet->timeout(), BusyState::Seconds(12));
    render(container, 120, 80);
    EXPECT_EQ(sheet->width(), 120) << "it fills the container";
    EXPECT_EQ(sheet->height(), 80);

    SharedQorxUtils::showApplicationBusy(false, nullptr);
    EXPECT_TRUE(SharedQorxUtils::busyComponent()) << "taking it down needs its container";
    // Removal has to clear both places: the container's child list and the shared busy component,
    // whose value decides whether a new sheet may be shown.
    SharedQorxUtils::showApplicationBusy(false, container);
    EXPECT_TRUE(sheetsIn(*container).empty());
    EXPECT_FALSE(SharedQorxUtils::busyComponent());
    SharedQorxUtils::showApplicationBusy(false, container);
    EXPECT_TRUE(sheetsIn(*container).empty()) << "a second removal does nothing";
}

TEST_F(SharedQorxUtilsDisplayTest, AFormContainerScrollsAndLaysItsChildrenOutForAForm) {
    for (bool autoHide : {true, false}) {
        auto container = std::dynamic_pointer_cast<ScrollContainer>(SharedQorxUtils::getFormSizedContainer(autoHide));
        ASSERT_TRUE(container);
        EXPECT_EQ(container->autoHideScrollBars(), autoHide);
        auto layout = std::dynamic_pointer_cast<VerticalLayout>(container->layout());
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->horizontalAlign(), HorizontalAlign::Center);
        EXPECT_EQ(layout->verticalAlign(), VerticalAlign::Top);
        // The order is top, right, bottom, left, gap. Comparing them as one vector prints all five
        // values when a single one is off.
        EXPECT_EQ((std::vector<double>{layout->paddingTop(), layout->paddingRight(), layout->paddingBottom(),
                                       layout->paddingLeft(), layout->gap()}),
                  (std::vector<double>{20, 28, 28, 28, 10}));
    }
    SharedQorxUtils::installDisplay({});
    EXPECT_FALSE(SharedQorxUtils::getFormSizedContainer()) << "nothing without the UI";
}
