/*
 * Puts pop-ups, alerts, callouts, tool tips and error callouts on a test stage and checks where
 * they sit, who has the focus and what they answer. The fixture places one application root with a
 * single text input on the stage; the tests then feed it raw key and pointer events and run frames
 * by hand. Layout and focus are mostly checked after a frame, while closing and giving focus back
 * are checked straight after the call. The pop-up list and the current alert service are shared
 * beyond a single object, so tests also check that both return to their earlier state.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/display/Keyboard.hpp"
#include "platform/sys/AlertChoice.hpp"
#include "platform/sys/AlertService.hpp"
#include "platform/sys/HeadlessAlertService.hpp"
#include "platform/ui/controls/Application.hpp"
#include "platform/ui/controls/TextInput.hpp"
#include "platform/ui/focus/FocusManager.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/popups/Alert.hpp"
#include "platform/ui/popups/AlertPopUpService.hpp"
#include "platform/ui/popups/Callout.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "platform/ui/popups/ToolTipManager.hpp"
#include "UiTestSupport.hpp"

using namespace platform::ui;
namespace display = platform::display;
using display::Keyboard;
using platform::runtime::Event;

namespace {

// Asked afresh at each use, since the current service changes when a root joins or leaves the
// stage; a pointer kept from earlier would go on naming the old one.
std::shared_ptr<platform::sys::AlertService> sys_alerts() { return platform::sys::AlertService::current(); }

}  // namespace

class PopUpTest : public korvel::testing::UiTest {
protected:
    // The base set-up runs first because the stage is used right after it. The closing frame lays
    // out the field, so each test starts from a settled tree.
    void SetUp() override {
        UiTest::SetUp();
        app = std::make_shared<Application>();
        app->setLayout(std::make_shared<VerticalLayout>());
        field = std::make_shared<TextInput>();
        app->addChild(field);
        stage->addChild(app);
        frame();
    }
    // The reverse of the set-up: the root leaves the stage while the stage is still there, and
    // only then does the base clean up.
    void TearDown() override {
        stage->removeChild(app);
        app.reset();
        UiTest::TearDown();
    }
    std::shared_ptr<FocusManager> focus() { return FocusManager::forStage(*stage); }
    // One full key stroke and the frame that follows it. The character code is 9 for Tab and 13
    // for any other key, so as it stands this suits Tab and Enter only.
    void press(std::uint32_t key) {
        stage->handleKeyDown(key, key == Keyboard::TAB ? 9 : 13);
        stage->handleKeyUp(key, 0);
        frame();
    }

    ApplicationPtr app;
    TextInputPtr field;
};

TEST_F(PopUpTest, ModalPopUpIsCentredOverADimmingOverlayAndFollowsTheWindow) {
    auto box = std::make_shared<korvel::testing::Block>(200, 100);
    PopUpManager::addPopUp(box);
    EXPECT_TRUE(PopUpManager::isPopUp(box.get()));
    EXPECT_TRUE(PopUpManager::isModal(box.get()));
    EXPECT_EQ(box->stage(), stage) << "with no parent the pop-up goes over the top-level application";
    // The stage starts at 800 x 600, so a 200 x 100 box lands at (800 - 200) / 2 = 300 and (600 -
    // 100) / 2 = 250.
    EXPECT_EQ(box->x(), 300);
    EXPECT_EQ(box->y(), 250);
    const auto& kids = stage->children();
    // The application, the overlay and the box make at least three children. The assertion stops
    // the test before the index below could run off the front of the list.
    ASSERT_GE(kids.size(), 3u);
    // The overlay lies directly beneath its pop-up, and the pop-up is the last child, so the
    // overlay is the last but one.
    auto overlay = kids[kids.size() - 2];
    EXPECT_EQ(overlay->width(), 800) << "the overlay covers the stage";
    // No frame runs before the checks: the resize itself must move the box, to (1000 - 200) / 2 =
    // 400 and (400 - 100) / 2 = 150.
    stage->setSize(1000, 400);
    EXPECT_EQ(box->x(), 400) << "a resized window re-centres";
    EXPECT_EQ(box->y(), 150);
    EXPECT_EQ(overlay->width(), 1000);
    // A change of natural size, unlike the resize, is given a frame before the box is read again;
    // then (1000 - 100) / 2 = 450.
    box->setNatural(100, 50);
    frame();
    EXPECT_EQ(box->x(), 450) << "a pop-up that changes size stays centred";
    // The point (10, 10) is far from the centred box, so without the overlay the hit would go to
    // whatever lies below.
    auto target = stage->hitTestStage(10, 10);
    EXPECT_EQ(target, std::dynamic_pointer_cast<display::InteractiveObject>(overlay)) << "the overlay blocks the pointer";
    PopUpManager::removePopUp(box);
    EXPECT_EQ(overlay->parent(), nullptr) << "the overlay goes with its pop-up";
    EXPECT_EQ(PopUpManager::popUpCount(), 0);
}

TEST_F(PopUpTest, StackedPopUpsAndFocusGivenBackOnClose) {
    // The field gets the focus before any pop-up opens, so there is something definite to hand
    // back at the end of the chain field, first, second.
    focus()->setFocus(field);
    auto first = std::make_shared<Alert>();
    first->setText("first");
    PopUpManager::addPopUp(first, app);
    frame();
    EXPECT_EQ(focus()->focus(), first->button(0)) << "the modal's first button takes the focus";
    auto second = Alert::show("second", "Two", {"A", "B"});
    frame();
    EXPECT_FALSE(PopUpManager::isTopLevelPopUp(first.get())) << "a modal above it";
    EXPECT_TRUE(PopUpManager::isTopLevelPopUp(second.get()));
    EXPECT_EQ(focus()->focus(), second->button(0));
    // Answering closes the alert and hands the focus back at once; no frame is run in between. The
    // test keeps its own pointer, so the alert object outlives its time on the stage.
    second->answer(1);
    EXPECT_EQ(focus()->focus(), first->button(0)) << "closing the top one gives the focus back to the one below";
    first->answer(0);
    EXPECT_EQ(focus()->focus(), field) << "and closing that one back to the field";
    // A pop-up its owner takes off the stage directly still gives back what it took.
    auto box = std::make_shared<korvel::testing::Block>(10, 10);
    PopUpManager::addPopUp(box);
    stage->removeChild(box);
    EXPECT_FALSE(PopUpManager::isPopUp(box.get()));
    // The count covers the two answered alerts as well: had either stayed on the list, it would
    // not be zero here.
    EXPECT_EQ(PopUpManager::popUpCount(), 0);
}

TEST_F(PopUpTest, AlertIsAnsweredByKeyboardAlone) {
    focus()->setFocus(field);
    // Every callback is kept in a list, so a second answer would show as a second entry instead of
    // overwriting the first.
    std::vector<std::pair<int, std::string>> answers;
    auto alert = Alert::show("Are you sure you want to exit?", "Warning!", {"Exit", "Minimize", "Cancel"},
                             [&](const AlertResult& r) { answers.emplace_back(r.index, r.text); });
    ASSERT_TRUE(alert);
    frame();
    EXPECT_EQ(alert->headerControl()->text(), "Warning!");
    EXPECT_EQ(alert->buttons().size(), 3u);
    // The alert opens with button 0 focused. This Tab goes to 1, and the next two go to 2 and back
    // to 0, never out to the field behind.
    press(Keyboard::TAB);
    EXPECT_EQ(focus()->focus(), alert->button(1)) << "Tab moves to the next button";
    press(Keyboard::TAB);
    press(Keyboard::TAB);
    EXPECT_EQ(focus()->focus(), alert->button(0)) << "and wraps inside the alert";
    EXPECT_TRUE(alert->button(0)->focusShown()) << "keyboard focus shows the ring";
    // From button 0 one more Tab reaches button 1, so Enter must answer index 1, "Minimize".
    press(Keyboard::TAB);
    press(Keyboard::ENTER);
    ASSERT_EQ(answers.size(), 1u) << "one answer";
    EXPECT_EQ(answers[0], (std::pair<int, std::string>{1, "Minimize"})) << "the callback gets the pressed button";
    EXPECT_FALSE(alert->stage()) << "the alert is gone";
    // The alert object is still alive through the local pointer, so this shows that a closed alert
    // no longer hears keys, not merely that it was destroyed.
    press(Keyboard::ENTER);
    EXPECT_EQ(answers.size(), 1u) << "a key after the answer does not answer again";
}

// The buttons stand in another order than the answers are declared in, so an answer taken from
// the index or the label instead of the button would show.
TEST_F(PopUpTest, AnAlertAnswersWithThePressedButtonsOwnAnswerInBothAlertKinds) {
    // Declared as 0, 1, 2, but the buttons below stand as Cancel, Exit, Minimize. Casting the
    // pressed index 0 to this type would give Exit, where the right answer is Cancel.
    enum class Answer { Exit, Minimize, Cancel };
    const platform::sys::AlertChoices<Answer> choices{
        {Answer::Cancel, "Stay"}, {Answer::Exit, "Exit"}, {Answer::Minimize, "Hide"}};
    EXPECT_EQ(platform::sys::labelsOf(choices), (std::vector<std::string>{"Stay", "Exit", "Hide"}));
    EXPECT_EQ(platform::sys::indexOf(choices, Answer::Minimize), 2);
    struct Row {
        const char* story;
        int pressed;
        std::optional<Answer> heard;
    } rows[] = {
        {"the first button", 0, Answer::Cancel},
        {"the second, whose answer is declared first", 1, Answer::Exit},
        {"the last", 2, Answer::Minimize},
        {"a dismissal has no answer", -1, std::nullopt},
        {"an index past the buttons has none either", 3, std::nullopt},
    };
    for (const auto& row : rows) {
        // Lists again, so that comparing with a list of one element checks both the answer and
        // that the callback ran exactly once, also for a dismissal.
        std::vector<std::optional<Answer>> kit, headless;
        auto alert = Alert::ask<Answer>("Leave?", std::string("Warning!"), choices,
                                        [&](std::optional<Answer> a) { kit.push_back(a); });
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->buttons(), platform::sys::labelsOf(choices));
        // Valid indexes are 0 to 2. Both -1 and 3 must reach the callback as an empty optional
        // rather than be dropped or read past the choices.
        alert->answer(row.pressed);
        EXPECT_EQ(kit, std::vector<std::optional<Answer>>{row.heard}) << row.story;

        // A new service for each row keeps its record of shown alerts at one entry, which the
        // index 0 below relies on.
        auto service = std::make_shared<platform::sys::HeadlessAlertService>();
        service->show(platform::sys::alertRequest<Answer>("Warning!", "Leave?", choices,
                                                          [&](std::optional<Answer> a) { headless.push_back(a); }));
        ASSERT_EQ(service->shown().size(), 1u);
        EXPECT_EQ(service->shown()[0].buttons, platform::sys::labelsOf(choices));
        service->answer(row.pressed);
        EXPECT_EQ(headless, std::vector<std::optional<Answer>>{row.heard}) << row.story;
    }
}

TEST_F(PopUpTest, PlatformAlertsShowAsKitAlertsWhileARootIsOnTheStage) {
    auto service = sys_alerts();
    ASSERT_TRUE(std::dynamic_pointer_cast<AlertPopUpService>(service)) << "the root installed the kit's service";
    // Starts at -2 because -1 stands for a dismissal elsewhere in these tests; an alert never
    // answered can then be told from a dismissed one.
    int answered = -2;
    platform::sys::AlertRequest request;
    request.title = "Error!";
    request.text = "Authentication failed.\nPlease correct your email address or password.";
    request.buttons = {"OK"};
    request.onAnswer = [&](int i) { answered = i; };
    service->show(request);
    frame();
    auto alert = std::dynamic_pointer_cast<Alert>(stage->children().back());
    ASSERT_TRUE(alert) << "a kit alert is on the stage";
    EXPECT_EQ(alert->text(), request.text);
    // No Tab is needed: the only button already has the focus after the frame above, so Enter
    // answers with index 0.
    press(Keyboard::ENTER);
    EXPECT_EQ(answered, 0);

    // From another thread: shown by the main thread at its next frame.
    std::thread worker([&] { service->show(request); });
    // Joining first means show() has returned before the stage is read, so the missing alert
    // proves the call was put off and is not a matter of timing.
    worker.join();
    EXPECT_FALSE(std::dynamic_pointer_cast<Alert>(stage->children().back())) << "nothing touched off the main thread";
    loop().runFrame();
    EXPECT_TRUE(std::dynamic_pointer_cast<Alert>(stage->children().back()));
    PopUpManager::removeAllPopUps();

    // With the alert gone, taking the only root off the stage must bring the headless service
    // back. The local `service` still points to the kit's one, hence the new lookup.
    stage->removeChild(app);
    EXPECT_TRUE(std::dynamic_pointer_cast<platform::sys::HeadlessAlertService>(sys_alerts()))
        << "without a root the headless service is back";
    // Put back so that the stage is as TearDown expects it, with the root as its child.
    stage->addChild(app);
}

TEST_F(PopUpTest, CalloutSitsByItsOriginAndClosesOnAPressOutside) {
    auto origin = std::make_shared<korvel::testing::Block>(100, 30);
    origin->setX(100);
    origin->setY(100);
    app->addChild(origin);
    // Without a layout the origin keeps the position set by hand; the vertical layout would place
    // it itself and the numbers below would not hold.
    app->setLayout(nullptr);
    frame();
    auto content = std::make_shared<korvel::testing::Block>(80, 40);
    auto callout = Callout::show(content, origin, RelativePosition::Auto, false);
    frame();
    EXPECT_EQ(callout->placedSide(), RelativePosition::Bottom) << "below the origin when there is room";
    // The origin ends at 100 + 30 = 130, so a callout below it starts further down.
    EXPECT_GT(callout->y(), 130);
    int closes = 0;
    callout->addEventListener(Event::CLOSE, [&](Event&) { ++closes; });
    // Converted only after the frame has placed the callout, since the stage position of its
    // content depends on that.
    auto inside = content->localToGlobal({5, 5});
    stage->handleMouseDown(inside.x, inside.y);
    stage->handleMouseUp(inside.x, inside.y);
    EXPECT_TRUE(callout->isOpen()) << "a press inside keeps it";
    stage->handleMouseDown(700, 500);
    stage->handleMouseUp(700, 500);
    EXPECT_FALSE(callout->isOpen()) << "a press outside closes it";
    EXPECT_EQ(closes, 1);

    auto low = std::make_shared<korvel::testing::Block>(100, 30);
    // The origin would end at 580 + 30 = 610, past the 600 high stage, so there is no room below
    // and the automatic choice must turn upwards.
    low->setY(580);
    app->addChild(low);
    frame();
    auto tip = TextCallout::show("help text", low, RelativePosition::Auto, true);
    frame();
    EXPECT_EQ(tip->placedSide(), RelativePosition::Top) << "above an origin at the bottom of the window";
    // Removing the origin must close the callout by itself, with no press and no frame.
    app->removeChild(low);
    EXPECT_FALSE(tip->isOpen()) << "gone with its origin";
    EXPECT_EQ(PopUpManager::popUpCount(), 0) << "and its overlay";
}

TEST_F(PopUpTest, ToolTipShowsAfterAMomentAndHidesWhenThePointerLeaves) {
    auto box = std::make_shared<korvel::testing::Block>(100, 30);
    box->setToolTip("Copy to clipboard");
    app->addChild(box);
    frame();
    auto p = box->localToGlobal({10, 10});
    stage->handleMouseMove(p.x, p.y);
    // Stops 50 ms short of the delay; the 100 ms added below then take the total 50 ms past it.
    advance(ToolTipManager::SHOW_DELAY_MS - 50);
    auto tip = std::dynamic_pointer_cast<ToolTip>(stage->children().back());
    EXPECT_FALSE(tip) << "not at once";
    advance(100);
    tip = std::dynamic_pointer_cast<ToolTip>(stage->children().back());
    ASSERT_TRUE(tip) << "after a moment";
    EXPECT_EQ(tip->text(), "Copy to clipboard");
    // The local pointer keeps the tool tip alive, so its stage can still be asked after it was
    // hidden.
    stage->handleMouseMove(700, 500);
    EXPECT_EQ(tip->stage(), nullptr) << "hidden when the pointer leaves";
}

TEST_F(PopUpTest, ErrorStringShowsBesideTheFocusedInput) {
    field->setErrorString("This field is required.");
    frame();
    EXPECT_FALSE(field->errorCallout()) << "not while the field has no focus";
    focus()->setFocus(field);
    frame();
    auto callout = field->errorCallout();
    ASSERT_TRUE(callout);
    EXPECT_EQ(callout->text(), "This field is required.");
    // The callout was fetched while the field had the focus, so it can still be asked whether it
    // is open after the field has let it go.
    focus()->setFocus(nullptr);
    EXPECT_FALSE(callout->isOpen()) << "gone with the focus";
}

TEST_F(PopUpTest, AFieldsErrorCoversNoOtherInputAndAPressOnItReachesWhatLiesUnder) {
    // Fields side by side, as in a sign-in strip: the error beside the first would cover the next.
    app->setLayout(nullptr);
    // Adds an input at an exact place, which holds only because the application has no layout in
    // this test.
    auto input = [this](const display::Rectangle& r) {
        auto other = std::make_shared<TextInput>();
        other->setX(r.x);
        other->setY(r.y);
        other->setSize(r.width, r.height);
        app->addChild(other);
        return other;
    };
    // The first frame settles the neighbours, so the callout chooses its side against their real
    // bounds. The error is set before the focus, and the last frame places the callout.
    auto showError = [this] {
        frame();
        field->setErrorString("This field is required.");
        focus()->setFocus(field);
        frame();
        return field->errorCallout();
    };
    struct Case {
        const char* story;
        double fieldY;
        std::vector<display::Rectangle> others;  // the other inputs near the field
        RelativePosition side;
    };
    // The field is 160 x 30 at (100, fieldY); its error text is about 230 wide.
    for (const Case& c : std::vector<Case>{
             {"beside it, where it is asked for, when that side is free",
              100,
              {{100, 200, 160, 30}},
              RelativePosition::Right},
             {"below it when the next field is beside it", 100, {{266, 100, 160, 30}}, RelativePosition::Bottom},
             {"above it when fields lie beside and below it",
              300,
              {{266, 300, 160, 30}, {100, 336, 160, 30}},
              RelativePosition::Top},
         }) {
        SCOPED_TRACE(c.story);
        // The field spans x from 100 to 260. A neighbour at 266 leaves a gap of 6, far too little
        // for the error text, so the right side counts as taken; one at y 336 does the same below
        // a field that ends at 330.
        field->setX(100);
        field->setY(c.fieldY);
        std::vector<TextInputPtr> others;
        for (const auto& r : c.others) others.push_back(input(r));
        auto callout = showError();
        ASSERT_TRUE(callout);
        EXPECT_EQ(callout->placedSide(), c.side);
        // Both rectangles are taken in stage coordinates, since the callout and the inputs have
        // different parents.
        const auto box = callout->getBounds(stage.get());
        for (const auto& other : others) {
            const auto r = other->getBounds(stage.get());
            // Two rectangles overlap only if they do so on both axes. The comparisons are strict,
            // so a callout ending at x 266 merely touches a field starting there and passes.
            EXPECT_FALSE(box.x < r.x + r.width && r.x < box.x + box.width && box.y < r.y + r.height &&
                         r.y < box.y + box.height)
                << "the error covers another field";
        }
        // Clears error and focus so that the next case opens a new callout and picks its side
        // afresh, and removes the neighbours so they take no side there.
        field->setErrorString(std::nullopt);
        focus()->setFocus(nullptr);
        for (const auto& other : others) app->removeChild(other);
    }

    // With every side taken the error may lie over a field, but a press there still focuses it.
    field->setX(0);
    // In the corner, left and above lie off the stage. The two inputs fill the rest: one from x
    // 166 to 800, the other from y 36 to 600.
    field->setY(0);
    auto under = input({166, 0, 634, 600});
    auto below = input({0, 36, 160, 564});
    auto callout = showError();
    ASSERT_TRUE(callout);
    const auto centre = callout->localToGlobal({callout->width() / 2, callout->height() / 2});
    stage->handleMouseDown(centre.x, centre.y);
    stage->handleMouseUp(centre.x, centre.y);
    const auto pressed = focus()->focus();
    // Either field is accepted, because which of the taken sides the error falls back to is not
    // fixed here.
    EXPECT_TRUE(pressed == under || pressed == below) << "the press went to the field under the error";
}
