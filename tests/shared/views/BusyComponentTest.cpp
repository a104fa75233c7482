// The busy overlay as GenericCoreControls shows it: the progress form counting a step a second,
// Cancel offered (and working) also after the time-out of an overlay without it, and the
// connection-check form calling each callback once.
#include <gtest/gtest.h>

#include "frontline/control/FrontlineEventDispatcher.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "shared/qorxScripts/controllers/GenericCoreControls.hpp"
#include "shared/qorxScripts/events/FrontlineGenericDataEvent.hpp"
#include "shared/views/SharedViews.hpp"
#include "shared/views/ViewsTest.hpp"
#include "shared/views/containers/BusyComponent.hpp"

namespace shared::views {
namespace {

using containers::BusyComponent;
using platform::ui::ControlEvent;
using platform::ui::PopUpManager;
using qorxScripts::controllers::GenericCoreControls;
using qorxScripts::events::FrontlineGenericDataEvent;

// The tests open the overlay through the static GenericCoreControls and then move time by hand, so
// nothing happens between two steps that a test did not ask for. Part of the state sits in a
// process-wide dispatcher: SetUp releases it before the views are installed and adds the cancel
// listener last, so that the listener lands on the instance the test uses. That listener captures
// the fixture, so TearDown has to release the dispatcher before the fixture is destroyed.
class BusyComponentTest : public ::korvel::testing::ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        frontline::control::FrontlineEventDispatcher::releaseInstance();
        installSharedViews();
        frontline::control::FrontlineEventDispatcher::getInstance()->addEventListener(
            FrontlineGenericDataEvent::CANCEL_POST_EVENT, [this](platform::runtime::Event&) { ++cancels; });
    }
    void TearDown() override {
        frontline::control::FrontlineEventDispatcher::releaseInstance();
        ViewsTest::TearDown();
    }
    // A frame runs first so that the overlay is laid out before its controls are read. The result
    // is null when no overlay is up, because the cast passes a null pointer through, and also when
    // the overlay is of another class.
    std::shared_ptr<BusyComponent> shown() {
        frame();
        return std::dynamic_pointer_cast<BusyComponent>(GenericCoreControls::busyState());
    }
    // Goes forward in steps of one second with a frame after each, instead of one jump of n
    // seconds, so every tick gets its own frame and the progress can be compared with n.
    void seconds(int n) {
        for (int i = 0; i < n; ++i) {
            advance(1000);
            frame();
        }
    }
    // A control counts as showing only with both flags set, since an invisible one that is still
    // in the layout would keep its space. An EXPECT_FALSE on this therefore holds as soon as
    // either flag is off.
    static bool showing(const std::shared_ptr<platform::ui::UIControl>& c) {
        return c->visible() && c->includeInLayout();
    }
    int cancels = 0;
};

TEST_F(BusyComponentTest, ProgressFillsOneStepASecondAndStaysFullUntilRemoved) {
    GenericCoreControls::showApplicationBusy(true, 30, false);
    auto busy = shown();
    ASSERT_NE(busy, nullptr);
    EXPECT_TRUE(PopUpManager::isModal(busy.get()));
    EXPECT_TRUE(showing(busy->normalBusyContainer));
    EXPECT_FALSE(showing(busy->btnCancel)) << "a sign-in's overlay offers no Cancel while it counts";
    EXPECT_DOUBLE_EQ(busy->hProgress->maximum(), 30);
    seconds(12);
    EXPECT_DOUBLE_EQ(busy->hProgress->value(), 12);
    // Changed in mid-count on purpose. After 18 more seconds a restarted count would read 18 and a
    // rescaled bar would have a maximum of 90, but both numbers must still be 30.
    busy->setTimeout(90);
    seconds(18);
    EXPECT_DOUBLE_EQ(busy->hProgress->value(), 30) << "a later time-out neither restarts nor rescales";
    EXPECT_DOUBLE_EQ(busy->hProgress->maximum(), 30);
    seconds(5);
    EXPECT_DOUBLE_EQ(busy->hProgress->value(), 30) << "full, and quiet";
    EXPECT_TRUE(PopUpManager::isPopUp(busy.get())) << "only its owner removes it";
}

TEST_F(BusyComponentTest, AfterItsTimeOutEveryOverlayOffersCancelWhichEndsTheRequestAndTheOverlay) {
    // Opened with a time-out of three seconds and without Cancel, so the button that shows after
    // three ticks can only come from the time-out.
    GenericCoreControls::showApplicationBusy(true, 3, false);
    auto busy = shown();
    seconds(3);
    ASSERT_TRUE(showing(busy->btnCancel)) << "a request that outlived its time-out can be ended";
    busy->btnCancel->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(GenericCoreControls::busyState(), nullptr) << "with no request to fail, the overlay goes anyway";
    // The local pointer still owns the overlay here, so its address remains valid for the lookup
    // after the manager has let go of it.
    EXPECT_FALSE(PopUpManager::isPopUp(busy.get()));
}

TEST_F(BusyComponentTest, ACancelableOverlaySendsOneCancelPerPress) {
    // The request's failure path removes the overlay; here it stands for a request that has not.
    struct Keep : qorxScripts::interfaces::IBusyOverlayHost {
        // Builds the overlay from the options as a host has to, but returns null and keeps the
        // overlay in last. The presses below therefore leave the pop-up standing, and the test can
        // count one cancel for each.
        std::shared_ptr<qorxScripts::interfaces::IBusyOverlay> show(
            const qorxScripts::interfaces::BusyOverlayOptions& o) override {
            auto busy = std::make_shared<BusyComponent>();
            busy->setTimeout(o.timeout);
            busy->setIsCancelable(o.isCancelable);
            last = busy;
            PopUpManager::addPopUp(busy, nullptr, true, true);
            return nullptr;
        }
        std::shared_ptr<BusyComponent> last;
    };
    auto host = std::make_shared<Keep>();
    // The host has to be in place before the next call, which asks it for the overlay and thereby
    // fills last.
    GenericCoreControls::setBusyOverlayHost(host);
    GenericCoreControls::showApplicationBusy(true);
    frame();
    auto busy = host->last;
    ASSERT_TRUE(showing(busy->btnCancel));
    busy->btnCancel->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    busy->btnCancel->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    EXPECT_EQ(cancels, 2);
    EXPECT_TRUE(PopUpManager::isPopUp(busy.get()));
    // Nothing else has ended this overlay, so the test disposes of it itself.
    busy->dispose();
}

// Two ticks are counted before the removal. Three more seconds would bring the value to 5 if the
// timer still ran, so a value of 2 together with a stopped timer shows that the removal ended the
// count.
TEST_F(BusyComponentTest, RemovedWhileCountingItTicksNoMore) {
    GenericCoreControls::showApplicationBusy(true, 30, true);
    auto busy = shown();
    seconds(2);
    GenericCoreControls::showApplicationBusy(false);
    EXPECT_FALSE(PopUpManager::isPopUp(busy.get()));
    seconds(3);
    EXPECT_DOUBLE_EQ(busy->hProgress->value(), 2);
    EXPECT_FALSE(busy->timeoutTimer->running());
}

TEST_F(BusyComponentTest, ConnectionCheckShowsTheButtonsOfItsCallbacksAndCallsEachOnce) {
    int cancelled = 0;
    // The null third argument is the callback for Skip and the lambda is the one for Cancel, which
    // is why only the Cancel button shows. The lambda refers to a local counter, so the overlay is
    // taken down before the test returns.
    GenericCoreControls::showConnectionCheckBusy(true, "Checking the connection...", nullptr, [&] { ++cancelled; });
    auto busy = shown();
    ASSERT_NE(busy, nullptr);
    EXPECT_TRUE(showing(busy->ipTestingBusyContainer));
    EXPECT_FALSE(showing(busy->normalBusyContainer));
    EXPECT_EQ(busy->lblIpTestingMessage->text(), "Checking the connection...");
    EXPECT_EQ(busy->width(), 200);
    EXPECT_FALSE(showing(busy->btnIpTestSkip));
    ASSERT_TRUE(showing(busy->btnIpTestCancel));
    busy->btnIpTestCancel->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    // The second press must not reach the callback again, so the counter stays at 1.
    busy->btnIpTestCancel->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
    EXPECT_EQ(cancelled, 1);
    GenericCoreControls::showConnectionCheckBusy(false);
    EXPECT_FALSE(PopUpManager::isPopUp(busy.get()));
}

TEST_F(BusyComponentTest, WithoutTimeOutOrMessageItIsAnEmptyBox) {
    // Added straight to the application and not through GenericCoreControls, so neither a time-out
    // nor a message is ever set and both inner forms stay hidden.
    auto busy = std::make_shared<BusyComponent>();
    app->addChild(busy);
    frame();
    EXPECT_EQ(busy->width(), 160);
    EXPECT_EQ(busy->height(), 100);
    EXPECT_FALSE(busy->normalBusyContainer->visible());
    EXPECT_FALSE(busy->ipTestingBusyContainer->visible());
}

TEST_F(BusyComponentTest, RendersForAPersonToLookAt) {
    useProductLook(480, 260);
    GenericCoreControls::showApplicationBusy(true, 30, true);
    shown();
    // Twelve of thirty seconds leave the bar 40 percent full in the picture.
    seconds(12);
    render("views-busy-overlay.png", "busy overlay");
}

}  // namespace
}  // namespace shared::views
