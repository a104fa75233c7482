/*
 * Runs a navigator component on a test stage and checks its controller, breadcrumb, section button
 * row and view navigator together. A push or popTo goes to the controller, which announces the
 * title, starts a transition and finishes the work, such as disposing screens and refilling the
 * button row, when that transition ends. The tests therefore look at the state twice, before and
 * after advancing the clock. Screens report their disposal into a list owned by the fixture, and
 * announced titles arrive through the global dispatcher, so both orders can be compared. The
 * controller in the model locator is shared by all components, which several tests use by building
 * a second one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/style/Theme.hpp"
#include "shared/SharedUiTest.hpp"
#include "shared/qorxScripts/events/ApplicationEvent.hpp"
#include "shared/qorxScripts/events/GlobalEventDispatcher.hpp"
#include "shared/qorxScripts/locators/CoreModelLocator.hpp"
#include "shared/qorxScripts/ui/navigator/RootNavigatorComponent.hpp"
#include "shared/qorxScripts/ui/navigator/interfaces/INavigatorView.hpp"
#include "shared/qorxScripts/ui/navigator/interfaces/IViewDataTarget.hpp"
#include "shared/qorxScripts/ui/navigator/renderers/BreadcrumbItemRenderer.hpp"

using namespace platform::ui;
namespace display = platform::display;
using platform::runtime::Event;
using platform::runtime::Value;
using shared::qorxScripts::events::ApplicationEvent;
using shared::qorxScripts::events::GlobalEventDispatcher;
using shared::qorxScripts::locators::CoreModelLocator;
using shared::themes::SharedTheme;
namespace nav = shared::qorxScripts::ui::navigator;
using nav::interfaces::SectionButtonItem;
using nav::interfaces::SectionButtonItems;

namespace {

// A screen as the product's screens are: it names itself, offers section buttons, takes data
// by name and notes when it is disposed.
class Screen : public LayoutGroup, public nav::interfaces::INavigatorView, public nav::interfaces::IViewDataTarget {
public:
    // The list behind disposed is borrowed, not owned, and has to outlive the screen. Screens of
    // one test share it, so it records the order in which they were retired. With null, dispose()
    // records nothing.
    Screen(std::string id, std::vector<std::string>* disposed, std::vector<std::string> buttons = {})
        : id_(std::move(id)), disposed_(disposed), buttons_(std::move(buttons)) {
        // The two ways to accept data by name: "note" is registered as a field, "count" as a
        // property with a setter that may refuse. The type check comes before both assignments, so
        // a refused value leaves count and countSetterRuns as they were. Both lambdas capture
        // this, so a copied Screen would write into the one it was copied from.
        table_.field("note", [this](const Value& v) { note = v.asString(); }).property("count", [this](const Value& v) {
            if (!v.isInt()) throw std::invalid_argument("not a number");
            count = static_cast<int>(v.asInt());
            ++countSetterRuns;
        });
    }
    std::string viewID() const override { return id_; }
    std::optional<SectionButtonItems> sectionButtons() const override {
        // No buttons is reported as nullopt, not as an empty list.
        if (buttons_.empty()) return std::nullopt;
        SectionButtonItems items;
        // The text is captured by value because b refers to an element only for the length of the
        // loop, while the action runs later, on a click. The action also holds this, so it must
        // not run after the screen is gone.
        for (const auto& b : buttons_) items.push_back({b, [this, b] { pressed.push_back(b); }});
        return items;
    }
    void dispose() override {
        // Adds an entry on each call, so a screen disposed twice would appear twice and break the
        // list comparisons.
        if (disposed_) disposed_->push_back(id_);
    }
    const nav::interfaces::ViewDataTable& viewDataTable() const override { return table_; }

    std::string note;
    int count = 0, countSetterRuns = 0;
    // Mutable because the button actions are made in a const method and so reach the screen
    // through a const this.
    mutable std::vector<std::string> pressed;

private:
    std::string id_;
    std::vector<std::string>* disposed_;
    std::vector<std::string> buttons_;
    nav::interfaces::ViewDataTable table_;
};

// Writes no identifier into the descriptor, so the stack knows the screen by the one the screen
// itself returns.
nav::vo::NavigatorViewVOPtr descriptor(const std::shared_ptr<Screen>& screen, const std::string& title) {
    auto d = std::make_shared<nav::vo::NavigatorViewVO>();
    d->viewTitle = title;
    d->viewWithDisplayObject = screen;
    return d;
}

// The texts of the section row's buttons, left to right.
std::vector<std::string> rowTexts(const nav::NavigatorSectionButtons& row) {
    std::vector<std::string> out;
    // Applies the bar's pending changes before the buttons are counted, so a test can read the row
    // straight after a controller call without running a frame.
    row.buttonBar()->validateNow();
    for (std::size_t i = 0; i < row.buttonBar()->buttonCount(); ++i)
        if (auto b = std::dynamic_pointer_cast<Button>(row.buttonBar()->indexToButton(static_cast<int>(i))))
            out.push_back(b->text().value_or(""));
    return out;
}

// The looks the product theme gives the breadcrumb, enough to lay its links out in a row.
std::shared_ptr<ClassVariantTheme> breadcrumbTheme() {
    // Without a horizontal layout for the list and its item renderers, the links would not stand
    // side by side, and the tests that click or measure them depend on that. Bold and link text
    // get separate formats because the last link uses another label variant than the ones before
    // it.
    auto theme = std::make_shared<ClassVariantTheme>();
    auto& p = *theme->styleProvider();
    p.setStyleFunction<ListView>(SharedTheme::THEME_VARIANT_BREADCRUMB_LISTVIEW, [](ListView& l) {
        auto layout = std::make_shared<HorizontalLayout>();
        layout->setVerticalAlign(VerticalAlign::Middle);
        l.setLayout(layout);
    });
    p.setStyleFunction<LayoutGroupItemRenderer>(SharedTheme::THEME_VARIANT_BREADCRUMB_ITEMRENDERER,
                                                [](LayoutGroupItemRenderer& r) {
                                                    auto layout = std::make_shared<HorizontalLayout>();
                                                    layout->setGap(4);
                                                    layout->setPaddingRight(4);
                                                    layout->setVerticalAlign(VerticalAlign::Middle);
                                                    r.setLayout(layout);
                                                });
    p.setStyleFunction<Label>(SharedTheme::THEME_VARIANT_TEXT_BOLD, [](Label& l) {
        l.setTextFormat(platform::text::TextFormat("_sans", 13.0, 0x333333u, true));
    });
    p.setStyleFunction<Label>(SharedTheme::THEME_VARIANT_TEXT_LINK, [](Label& l) {
        auto f = platform::text::TextFormat("_sans", 13.0, 0x000000u);
        f.underline = true;
        l.setTextFormat(f);
    });
    return theme;
}

}  // namespace

// Gives each test a component of 600 by 400 on the stage, with its controller current and its
// stack empty. The helpers reach the controller and the breadcrumb through component, so they
// can't be used once a test has reset that pointer.
class RootNavigatorTest : public korvel::testing::SharedUiTest {
protected:
    void SetUp() override {
        SharedUiTest::SetUp();
        // Set before the component is built and staged, so that its breadcrumb is styled by this
        // theme.
        Theme::setTheme(breadcrumbTheme());
        // Listens on the global dispatcher, not on the component, so titles holds the
        // announcements of any navigator in the test, in order of arrival. Tests that compare the
        // whole list clear it first.
        GlobalEventDispatcher::getInstance()->addEventListener(ApplicationEvent::EVENT_VIEW_CHANGED, [this](Event& e) {
            if (auto* a = dynamic_cast<ApplicationEvent*>(&e)) titles.push_back(a->value().toString());
        });
        component = std::make_shared<nav::RootNavigatorComponent>();
        component->setSize(600, 400);
        stage->addChild(component);
        frame();
    }
    std::shared_ptr<Screen> screen(const std::string& id, std::vector<std::string> buttons = {}) {
        // Passes the address of the fixture's list, which ties every screen made here to the same
        // disposal record.
        return std::make_shared<Screen>(id, &disposed, std::move(buttons));
    }
    // Pushes a screen and lets its transition end.
    std::shared_ptr<Screen> pushed(const std::string& id, std::vector<std::string> buttons = {}) {
        auto s = screen(id, std::move(buttons));
        controller().push(descriptor(s, "Title " + id));
        // Advancing by 600 is enough for a transition to end in these tests. Without it the next
        // push would fall into a running transition and be ignored.
        advance(600);
        frame();
        return s;
    }
    nav::RootNavigatorController& controller() { return *component->rootController(); }
    std::vector<std::string> links() {
        std::vector<std::string> out;
        // Reads the breadcrumb's data and not its renderers, so the result is current even before
        // the next frame. A descriptor without a title shows up as an empty string.
        for (const auto& d : component->breadcrumb->links()->toArray()) out.push_back(d->viewTitle.value_or(""));
        return out;
    }
    // A click on the breadcrumb's link at the index.
    void clickLink(int index) {
        // The renderers follow the link data only after a frame, so one is run before looking up
        // the renderer at the index.
        frame();
        auto r = std::dynamic_pointer_cast<nav::renderers::BreadcrumbItemRenderer>(
            component->breadcrumb->linkList()->indexToItemRenderer(index));
        // A fatal assertion leaves only this helper, not the calling test, which goes on without
        // the click.
        ASSERT_NE(r, nullptr);
        click(r->linkLabel());
    }
    void pressRowButton(const std::string& text) {
        const auto& bar = component->sectionButtons->buttonBar();
        for (std::size_t i = 0; i < bar->buttonCount(); ++i)
            if (auto b = std::dynamic_pointer_cast<Button>(bar->indexToButton(static_cast<int>(i))))
                if (b->text() == text) return click(b);
        ADD_FAILURE() << "no button " << text;
    }

    std::shared_ptr<nav::RootNavigatorComponent> component;
    std::vector<std::string> titles, disposed;
};

TEST_F(RootNavigatorTest, TheNewComponentsControllerIsCurrentAndItsPartsAreLaidOut) {
    EXPECT_EQ(CoreModelLocator::getInstance()->currentNavigatorController, component->rootController());
    EXPECT_EQ(component->rootController()->view(), component);
    EXPECT_EQ(component->breadcrumb->height(), 30);
    EXPECT_EQ(component->sectionButtons->y(), 30);
    EXPECT_EQ(component->sectionButtons->height(), 34);
    // The breadcrumb takes 0 to 30 and the button row 30 to 64, so the views start 13 below the
    // row. Their width is 600 less 6 on either side, and their height is 400 - 77 - 14 = 309.
    EXPECT_EQ(component->viewNavigator->y(), 77);
    EXPECT_EQ(component->viewNavigator->x(), 6);
    EXPECT_EQ(component->viewNavigator->width(), 588);
    EXPECT_EQ(component->viewNavigator->height(), 400 - 77 - 14);
    component->setSize(500, 300);
    frame();
    EXPECT_EQ(component->viewNavigator->scrollRect()->width, 500) << "the clip follows the component's size";

    // Building a component is enough to make its controller current, so the newest one wins until
    // another is activated.
    auto other = std::make_shared<nav::RootNavigatorComponent>();
    EXPECT_EQ(CoreModelLocator::getInstance()->currentNavigatorController, other->rootController());
    component->onViewActive();
    EXPECT_EQ(CoreModelLocator::getInstance()->currentNavigatorController, component->rootController())
        << "choosing the tab again makes its controller current";
}

TEST_F(RootNavigatorTest, PushShowsTheRootAtOnceAndLaterScreensAfterTheirTransition) {
    // The first push has nothing to move away from, so its effects can be checked at once, without
    // advancing the clock.
    auto home = screen("home", {"Add", "Edit"});
    controller().push(descriptor(home, "Home"));
    EXPECT_EQ(component->viewNavigator->activeItemView(), home) << "the first screen shows without a transition";
    EXPECT_EQ(titles, (std::vector<std::string>{"Home"}));
    EXPECT_EQ(rowTexts(*component->sectionButtons), (std::vector<std::string>{"Add", "Edit"})) << "no Back on the root";
    EXPECT_TRUE(component->sectionButtons->enabled());

    auto details = screen("details");
    controller().push(descriptor(details, "Details"));
    EXPECT_EQ(titles.back(), "Details") << "announced before the transition runs";
    EXPECT_TRUE(component->viewNavigator->transitionActive());
    EXPECT_TRUE(rowTexts(*component->sectionButtons).empty());
    EXPECT_FALSE(component->sectionButtons->enabled()) << "the row is empty and disabled while the screen changes";

    // The push is dropped and not held for later: the count is 2 now and still 2 after the
    // transition. A popTo in the same situation is held instead.
    controller().push(descriptor(screen("third"), "Third"));
    EXPECT_EQ(controller().currentSectionsCount(), 2) << "a push during a transition is ignored";
    advance(600);
    EXPECT_EQ(rowTexts(*component->sectionButtons), (std::vector<std::string>{"Back"}));
    EXPECT_TRUE(component->sectionButtons->enabled());
    EXPECT_EQ(links(), (std::vector<std::string>{"Home", "Details"}));

    const auto before = titles.size();
    // This is a new Screen object with an identifier already in use, so the stack compares
    // identifiers and not objects. The refused push announces no title either.
    controller().push(descriptor(screen("home"), "Again"));
    EXPECT_EQ(titles.size(), before) << "a screen already stacked is not pushed again";
    EXPECT_EQ(controller().currentSectionsCount(), 2);
}

TEST_F(RootNavigatorTest, PushWritesOnlyListedDataAndReportsARefusedValue) {
    auto s = screen("home");
    auto d = descriptor(s, "Home");
    // One entry for each outcome: "note" is listed and accepted, "count" gets text and its setter
    // throws, and "unknown" is not in the view's table. The exception must not escape push, and
    // the log names the refused entry once.
    d->viewData = {{"note", Value("hello")}, {"count", Value("many")}, {"unknown", Value(1)}};
    controller().push(d);
    EXPECT_EQ(s->note, "hello");
    EXPECT_EQ(s->countSetterRuns, 0);
    EXPECT_EQ(logged("count").size(), 1u) << "a value the view refuses is reported by name";

    auto listened = 0;
    auto other = screen("other");
    auto d2 = descriptor(other, "Other");
    d2->viewListeners["ping"] = [&](Event&) { ++listened; };
    d2->viewData = {{"count", Value(3)}};
    // This has to be the second screen on the stack, because pop() keeps the root and would not
    // detach anything from it.
    controller().push(d2);
    advance(600);
    EXPECT_EQ(other->count, 3) << "a property goes through its setter";
    other->dispatchEvent("ping");
    EXPECT_EQ(listened, 1);
    controller().pop();
    advance(600);
    other->dispatchEvent("ping");
    EXPECT_EQ(listened, 1) << "a popped screen's handlers are detached";
}

TEST_F(RootNavigatorTest, PopToRetiresTheScreensAboveTheTargetWhenItsTransitionEnds) {
    pushed("a");
    pushed("b");
    pushed("c");
    titles.clear();
    // The work is split in two. Links and title change right away, while the stack still counts 3
    // and nothing is disposed until the transition ends, because the leaving screens may still be
    // on show. Afterwards only "a" is left.
    controller().popTo("a");
    EXPECT_EQ(links(), (std::vector<std::string>{"Title a"})) << "the breadcrumb loses both links at once";
    EXPECT_EQ(titles, (std::vector<std::string>{"Title a"}));
    EXPECT_TRUE(disposed.empty()) << "nothing is retired before the transition ends";
    EXPECT_EQ(controller().currentSectionsCount(), 3);
    advance(600);
    EXPECT_EQ(disposed, (std::vector<std::string>{"b", "c"})) << "the screen just above the target goes first";
    EXPECT_EQ(controller().currentSectionsCount(), 1);
    EXPECT_EQ(controller().getNavigatorViewByID("b"), nullptr);
    EXPECT_FALSE(component->viewNavigator->hasItem("c"));
    EXPECT_TRUE(rowTexts(*component->sectionButtons).empty()) << "the root offers no Back";

    struct Case {
        const char* story;
        std::string target;
    };
    // By now only "a" is stacked, so the first target is already on top and the second has never
    // been there. Neither may announce a title or start a transition.
    for (const Case& c : {Case{"the screen on top", "a"}, Case{"a screen never stacked", "zzz"}}) {
        titles.clear();
        controller().popTo(c.target);
        EXPECT_TRUE(titles.empty()) << c.story << ": nothing happens";
        EXPECT_FALSE(component->viewNavigator->transitionActive()) << c.story;
    }
    controller().pop();
    EXPECT_EQ(controller().currentSectionsCount(), 1) << "pop keeps the root";
}

TEST_F(RootNavigatorTest, APopToDuringATransitionWaitsForItsEndAndKeepsOnlyTheNewestTarget) {
    pushed("a");
    pushed("b");
    pushed("c");
    // Pushed without advancing the clock, so that the following popTo calls meet a running
    // transition.
    controller().push(descriptor(screen("d"), "Title d"));
    ASSERT_TRUE(component->viewNavigator->transitionActive());
    controller().popTo("c");
    // Replaces the held "c". Had both been kept, or the older one won, the first stop would have
    // been "c" with only "d" retired.
    controller().popTo("b");
    EXPECT_EQ(links().size(), 4u) << "a held popTo changes nothing yet";
    EXPECT_EQ(component->viewNavigator->activeItemID(), std::optional<std::string>("d"))
        << "the running push is not cut short";
    // Two advances are needed: this one ends the push of "d" and starts the held pop to "b", and
    // the next one ends that pop and retires "c" and "d".
    advance(600);
    EXPECT_EQ(links(), (std::vector<std::string>{"Title a", "Title b"})) << "the newest target starts at the end";
    advance(600);
    EXPECT_EQ(disposed, (std::vector<std::string>{"c", "d"}));
    EXPECT_EQ(controller().stackedIDs(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(rowTexts(*component->sectionButtons), (std::vector<std::string>{"Back"}));

    // A target that left the stack while it waited is dropped.
    controller().popTo("a");
    controller().popTo("b");
    advance(600);
    EXPECT_EQ(controller().stackedIDs(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(disposed.back(), "b");
    EXPECT_FALSE(component->viewNavigator->transitionActive()) << "the held target was no longer stacked";
    EXPECT_EQ(links(), (std::vector<std::string>{"Title a"}));
}

TEST_F(RootNavigatorTest, DisposeMidTransitionRetiresEverythingInStackOrderAndIgnoresTheLateEnd) {
    pushed("a");
    auto b = pushed("b");
    int listened = 0;
    auto c = screen("c");
    auto d = descriptor(c, "Title c");
    d->viewListeners["ping"] = [&](Event&) { ++listened; };
    // Left in mid-transition on purpose: "c" is on the stack but its push has not completed, and
    // dispose has to retire it like the settled screens.
    controller().push(d);
    controller().popTo("a");  // held behind the push
    ASSERT_TRUE(component->viewNavigator->transitionActive());
    component->dispose();
    EXPECT_EQ(disposed, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(CoreModelLocator::getInstance()->currentNavigatorController, nullptr);
    EXPECT_TRUE(controller().isDisposed());
    c->dispatchEvent("ping");
    EXPECT_EQ(listened, 0) << "the views' handlers are detached";
    // Gives the interrupted transition time to reach its end. A completion that still ran could
    // dispose screens a second time or start the held pop, and the size would no longer be 3.
    advance(600);
    frame();
    EXPECT_EQ(disposed.size(), 3u) << "no completion or held pop runs after dispose";
    // A disposed controller refuses new screens, so the stack stays empty.
    controller().push(descriptor(screen("e"), "Title e"));
    EXPECT_EQ(controller().currentSectionsCount(), 0);

    auto other = std::make_shared<nav::RootNavigatorComponent>();
    auto mine = std::make_shared<nav::RootNavigatorComponent>();
    // Building mine last made its controller current, so other has to be activated before mine is
    // disposed. Otherwise the test would clear the current controller instead of leaving it alone.
    other->onViewActive();
    mine->dispose();
    EXPECT_EQ(CoreModelLocator::getInstance()->currentNavigatorController, other->rootController())
        << "disposing a controller that is not current leaves the current one";
}

// The model keeps the current controller; its component (and the parts it drives) may go first.
TEST_F(RootNavigatorTest, AControllerThatOutlivesItsComponentDoesNothing) {
    pushed("a");
    pushed("b");
    // Keeps the controller alive through its own shared pointer after the component goes.
    const auto kept = component->rootController();
    ASSERT_EQ(CoreModelLocator::getInstance()->currentNavigatorController, kept);
    const std::weak_ptr<nav::RootNavigatorComponent> gone = component;
    stage->removeChild(component);
    // The stage and the fixture both held the component, so both must let go. The weak pointer
    // proves that it is really destroyed and that the controller does not keep it alive.
    component.reset();
    ASSERT_TRUE(gone.expired());
    ASSERT_FALSE(kept->view());
    // Each call would need the component's parts, which no longer exist, so each must return
    // without touching them or the stack.
    kept->push(descriptor(screen("c"), "Title c"));
    kept->popTo("a");
    kept->pop();
    kept->forceUpdateSectionButtons();
    advance(600);
    frame();
    EXPECT_EQ(kept->stackedIDs(), (std::vector<std::string>{"a", "b"})) << "nothing pushed or popped";
    EXPECT_TRUE(disposed.empty());
    kept->dispose();
    EXPECT_EQ(disposed, (std::vector<std::string>{"a", "b"})) << "dispose still retires its screens";
    EXPECT_EQ(CoreModelLocator::getInstance()->currentNavigatorController, nullptr);
}

TEST_F(RootNavigatorTest, BreadcrumbLinksPopBackUnlessDisabled) {
    pushed("a");
    pushed("b");
    pushed("c");
    clickLink(2);
    EXPECT_EQ(controller().currentSectionsCount(), 3) << "the last link is bold and inert";
    component->breadcrumb->setDisableLink(true);
    clickLink(0);
    EXPECT_EQ(links().size(), 3u) << "disabled links call nothing";
    component->breadcrumb->setDisableLink(false);
    // The middle link is clicked, so only "c" leaves. The controller disables the links itself for
    // the length of the pop, which keeps a second click from asking for another one.
    clickLink(1);
    EXPECT_EQ(links(), (std::vector<std::string>{"Title a", "Title b"}));
    EXPECT_TRUE(component->breadcrumb->disableLink()) << "links stay disabled while the pop runs";
    advance(600);
    EXPECT_FALSE(component->breadcrumb->disableLink());
    EXPECT_EQ(controller().stackedIDs(), (std::vector<std::string>{"a", "b"}));

    // The breadcrumb now has two links, and its renderers must catch up before they are fetched by
    // index. "b" has become the last link and so changes from link style to bold.
    frame();
    auto first = std::dynamic_pointer_cast<nav::renderers::BreadcrumbItemRenderer>(
        component->breadcrumb->linkList()->indexToItemRenderer(0));
    auto last = std::dynamic_pointer_cast<nav::renderers::BreadcrumbItemRenderer>(
        component->breadcrumb->linkList()->indexToItemRenderer(1));
    EXPECT_FALSE(first->separatorLabel()->visible()) << "no separator before the root";
    EXPECT_TRUE(last->separatorLabel()->visible());
    EXPECT_EQ(first->linkLabel()->variant(), SharedTheme::THEME_VARIANT_TEXT_LINK);
    EXPECT_EQ(last->linkLabel()->variant(), SharedTheme::THEME_VARIANT_TEXT_BOLD);
}

TEST(NavigatorBreadcrumbTest, RemoveItemsUntilCutsAfterTheItem) {
    auto make = [](const std::string& t) {
        auto d = std::make_shared<nav::vo::NavigatorViewVO>();
        d->viewTitle = t;
        return d;
    };
    const auto a = make("a"), b = make("b"), c = make("c");
    struct Case {
        const char* story;
        nav::vo::NavigatorViewVOPtr item;
        int removed;
        std::size_t left;
    };
    // Starting from a, b, c, everything behind the given item goes and the item stays: for a, two
    // are removed and one is left. An item that is not found has no place to cut after, so all
    // three go. Removed and left add up to 3 in each row.
    for (const Case& k :
         {Case{"the last link removes nothing", c, 0, 3}, Case{"the first leaves the root", a, 2, 1},
          Case{"a stranger removes every link", make("x"), 3, 0}, Case{"null removes every link", nullptr, 3, 0}}) {
        nav::NavigatorBreadcrumb crumb;
        for (const auto& d : {a, b, c}) crumb.addItem(d);
        EXPECT_EQ(crumb.removeItemsUntil(k.item), k.removed) << k.story;
        EXPECT_EQ(crumb.links()->length(), k.left) << k.story;
    }
}

TEST_F(RootNavigatorTest, ExtraContentShowsAndAReplacementTakesTheOldOneOff) {
    struct Case {
        const char* story;
        std::function<UIControlPtr(UIControlPtr)> set;
        std::function<std::shared_ptr<display::DisplayObjectContainer>()> owner;
    };
    // The same steps run for both places that take extra content. The owners are cast to a common
    // base so that they can be compared with the control's parent.
    const std::vector<Case> cases = {
        {"breadcrumb, right", [this](UIControlPtr c) { return component->setBreadcrumbAdditionalRightContent(c); },
         [this] { return std::static_pointer_cast<display::DisplayObjectContainer>(component->breadcrumb); }},
        {"section row, left", [this](UIControlPtr c) { return component->setSectionAdditionalLeftContent(c); },
         [this] { return std::static_pointer_cast<display::DisplayObjectContainer>(component->sectionButtons); }},
    };
    for (const auto& c : cases) {
        auto first = std::make_shared<Button>("one"), second = std::make_shared<Button>("two");
        c.set(first);
        frame();
        EXPECT_EQ(first->parent(), c.owner()) << c.story;
        c.set(second);
        frame();
        EXPECT_EQ(first->parent(), nullptr) << c.story << ": the replaced control leaves";
        EXPECT_EQ(second->parent(), c.owner()) << c.story;
        // Null takes the current content off and puts nothing in its place.
        c.set(nullptr);
        frame();
        EXPECT_EQ(second->parent(), nullptr) << c.story;
    }
    auto extra = std::make_shared<Button>("x");
    component->setSectionAdditionalLeftContent(extra);
    component->setBreadcrumbAdditionalRightContent(std::make_shared<Button>("y"));
    frame();
    EXPECT_EQ(extra->x(), 12);
    const auto& links = component->breadcrumb->linkList();
    // With content on the right, the links end at half of the component's 600, which is 300.
    // Without it they may use the full width.
    EXPECT_EQ(links->x() + links->width(), 300) << "the links keep to the left half beside the content";
    component->setBreadcrumbAdditionalRightContent(nullptr);
    frame();
    EXPECT_EQ(links->x() + links->width(), 600) << "and reach the right edge again without it";
}

TEST_F(RootNavigatorTest, SectionButtonsRunTheScreensActionsAndBackPopsItsOwnNavigator) {
    auto home = pushed("home", {"Add"});
    auto details = pushed("details", {"Save", "Print", "Share"});
    // The screen's own buttons keep their order and Back comes last. It is added because the
    // screen is not the root, and the screen itself does not list it.
    EXPECT_EQ(rowTexts(*component->sectionButtons), (std::vector<std::string>{"Save", "Print", "Share", "Back"}));
    frame();
    pressRowButton("Print");
    EXPECT_EQ(details->pressed, (std::vector<std::string>{"Print"}));

    // Another tab's navigator is current: Back still pops this row's own stack.
    auto other = std::make_shared<nav::RootNavigatorComponent>();
    pressRowButton("Back");
    advance(600);
    EXPECT_EQ(controller().stackedIDs(), (std::vector<std::string>{"home"}));
    EXPECT_EQ(rowTexts(*component->sectionButtons), (std::vector<std::string>{"Add"}));

    // A second screen is needed to have a Back button at all. The row keeps that button after
    // dispose, so it can still be pressed and its action must cope with a disposed controller.
    pushed("more");
    frame();
    component->dispose();
    pressRowButton("Back");
    EXPECT_EQ(controller().currentSectionsCount(), 0) << "Back of a disposed navigator does nothing";
    // There is nothing to compare here: the call only has to return normally after dispose.
    controller().forceUpdateSectionButtons();
}

TEST_F(RootNavigatorTest, PictureOfTheBreadcrumb) {
    setTextLayoutEngineForTests(nullptr);
    // The product's own look.
    Theme::setTheme(std::make_shared<SharedTheme>());
    // The component from SetUp was built under the small test theme, so it is replaced by one
    // built under the product theme before any screen is pushed.
    stage->removeChild(component);
    component = std::make_shared<nav::RootNavigatorComponent>();
    component->setSize(600, 240);
    stage->addChild(component);
    frame();
    pushed("home", {"Add", "Edit"});
    pushed("list", {"Refresh"});
    auto top = pushed("details", {"Save", "Delete"});
    top->addChild(std::make_shared<Label>("The screen on top"));
    component->setSectionAdditionalLeftContent(std::make_shared<Label>("Firewalls"));
    frame();
    stage->renderNow();
    const std::string path = (std::filesystem::path(KORVEL_BINARY_DIR) / "breadcrumb.png").string();
    // Only the saving is checked, not the pixels. The path is printed so that the picture can be
    // looked at by hand.
    ASSERT_TRUE(stage->savePng(path));
    std::cout << "breadcrumb picture: " << path << "\n";
}
