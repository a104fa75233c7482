// The firewall list screen over a thousand firewalls of the sim, in real time: every firewall that
// accepts the user ends shown as connected, its row included, and the counter agrees. The frame
// times are printed for the person reading the log; the bench measures them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>

#include "platform/display/Stage.hpp"
#include "platform/ui/UiTestSupport.hpp"
#include "platform/ui/style/Theme.hpp"
#include "qorxScripts/integration/ThousandFirewalls.hpp"
#include "qorxScripts/managers/SimEngineFixture.hpp"
#include "shared/qorxScripts/ui/navigator/RootNavigatorComponent.hpp"
#include "shared/qorxScripts/ui/navigator/RootNavigatorController.hpp"
#include "shared/themes/korvel/KorvelTheme.hpp"
#include "views/components/FirewallListsView.hpp"
#include "views/renderers/FirewallIconStateRenderer.hpp"

namespace korvel::testing {
namespace {

using views::components::FirewallListsView;

// Fixture that puts the real list screen in a navigator on a stage and lets the simulated engine
// drive it. A test advances everything through frame(), then compares three sources: the sim's
// firewalls, the manager's records and what the screen shows. The stage holds the navigator
// component, which gets the screen pushed as a view.
class FirewallScreenAgainstSimTest : public SimEngineTest {
protected:
    void SetUp() override {
        SimEngineTest::SetUp();
        runInRealTime();
        platform::ui::Theme::resetForTests();
        platform::ui::setTextLayoutEngineForTests(std::make_shared<platform::text::FixedAdvanceTextLayoutEngine>());
        shared::themes::korvel::KorvelTheme::initializeTheme();
        stage = platform::display::Stage::create(1128, 768);
        component = std::make_shared<sq::ui::navigator::RootNavigatorComponent>();
        component->setSize(1128, 768);
        stage->addChild(component);
        screen = std::make_shared<FirewallListsView>();
        auto descriptor = std::make_shared<sq::ui::navigator::vo::NavigatorViewVO>();
        descriptor->viewWithDisplayObject = screen;
        descriptor->setViewID(FirewallListsView::NAMESPACE);
        component->rootController()->push(descriptor);
        // The pushed view gets ten frames to be built and laid out before a test touches its
        // labels or grid.
        for (int i = 0; i < 10; ++i) frame();
    }
    // Undoes SetUp from the inside out: the screen is disposed while the stage still exists, the
    // display objects are released next, and only then are the global theme and text engine reset.
    // The base class, which was set up first, comes last.
    void TearDown() override {
        screen->dispose();
        stage->removeChild(component);
        screen.reset();
        component.reset();
        stage.reset();
        shared::themes::korvel::KorvelTheme::resetForTests();
        platform::ui::setTextLayoutEngineForTests(nullptr);
        platform::ui::Theme::resetForTests();
        SimEngineTest::TearDown();
    }
    // Reads the frame loop's clock, so the waits in the test count the same time as the loop's
    // timers. The cost of rendering is taken from steady_clock instead.
    static double now() { return platform::runtime::FrameLoop::instance().nowMs(); }
    // One frame of the program: its timers and sockets, then the screen's validation and render.
    void frame() {
        // The loop advances before the stopwatch starts, so the time spent on timers and sockets
        // stays out of worstFrameMs.
        platform::runtime::FrameLoop::instance().advance(1000.0 / 30);
        const auto start = std::chrono::steady_clock::now();
        stage->dispatchFrame();
        stage->renderIfNeeded();
        // Keeps the maximum since the fixture was built, so the ten frames of SetUp count as well.
        worstFrameMs = std::max(
            worstFrameMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // Walks the sim's firewalls and looks up each accepting one by address in the manager. A
    // missing record counts as not connected, and firewalls that do not accept are skipped. The
    // comparison uses the view's own state text, so it follows the wording the user reads.
    bool allAcceptingShownConnected() const {
        for (const auto& [id, endpoint] : sim->firewalls()) {
            if (!thousand::accepts(id)) continue;
            auto r = manager->recordForHost(endpoint.address);
            if (!r || FirewallListsView::stateText(*r) != "Connected") return false;
        }
        return true;
    }

    platform::display::StagePtr stage;
    std::shared_ptr<sq::ui::navigator::RootNavigatorComponent> component;
    std::shared_ptr<FirewallListsView> screen;
    double worstFrameMs = 0;
};

TEST_F(FirewallScreenAgainstSimTest, EveryAcceptingFirewallEndsShownAuthorised) {
    // The same blocks go to the scenario and to the written list, which keeps the addresses of
    // both in step.
    const thousand::Blocks at{.range = 70, .other = 80};
    const auto scenario = thousand::scenario(at);
    startSim(scenario["firewalls"], {{"firewallRange", scenario["firewallRange"]}});
    // The list is written from the running sim, so this has to follow startSim.
    const auto path = thousand::writeList(*sim, storage.path() / "thousand.zelq", at);

    // Both time limits below count from this moment. If the records take 3000 ms to appear, the
    // connections have 17000 ms left, not 20000.
    const double loaded = now();
    manager->loadZELQFile(path);
    // A list this long becomes records over the frames after the call.
    while (manager->pendingRecords() > 0 && now() - loaded < 5000) frame();
    // The wait above also ends when its time runs out, so this is where an incomplete load stops
    // the test.
    ASSERT_EQ(manager->connectionAC()->length(), 1000u);
    screen->refreshFirewallsList();
    while (!allAcceptingShownConnected() && now() - loaded < 20000) frame();
    ASSERT_TRUE(allAcceptingShownConnected()) << "every accepting firewall authorised on screen";
    // Forty more frames of a thirtieth of a second, about 1.3 s, let the counter and the rows
    // catch up with the records before they are read.
    for (int i = 0; i < 40; ++i) frame();

    int accepting = 0;
    for (const auto& [id, endpoint] : sim->firewalls()) accepting += thousand::accepts(id) ? 1 : 0;
    // Those that drop after a keep-alive may still be authorised too.
    EXPECT_GE(manager->connectedConnection(), accepting);
    EXPECT_NE(screen->lblConnectInfo->htmlText().value_or("").find(
                  "Connected:</font> " + std::to_string(manager->connectedConnection()) + "/"),
              std::string::npos)
        << "the counter shows the manager's count";
    // The rows in view show their records' states.
    auto grid = screen->gridFirewalls;
    int rows = 0;
    // Asks for more rows than need be in view. An index without a cell gives null and is skipped,
    // and the count of rows found keeps the loop from passing on an empty grid.
    for (int row = 0; row < 40; ++row) {
        auto cell = grid->cellRendererAt(row, 0);
        if (!cell) continue;
        ++rows;
        // The same index picks the cell and the record, so this also holds the order on screen to
        // the order of the data provider.
        const auto record =
            grid->dataProvider()->valueAt(std::size_t(row)).asObjectOf<sq::valueObjects::ConnectionVO>();
        ASSERT_TRUE(record);
        auto state = std::dynamic_pointer_cast<views::renderers::FirewallIconStateRenderer>(cell);
        ASSERT_TRUE(state);
        EXPECT_EQ(state->stateData(), record) << "row " << row << " shows its own record";
        if (FirewallListsView::stateText(*record) == "Connected") {
            EXPECT_TRUE(state->assetGreenLockIcon && state->assetGreenLockIcon->visible()) << "row " << row;
        }
    }
    EXPECT_GT(rows, 10) << "a page of rows in view";
    std::cout << "all accepting firewalls shown connected " << (now() - loaded) << " ms after the load; worst frame "
              << worstFrameMs << " ms (layout and render)\n";
}

}  // namespace
}  // namespace korvel::testing
