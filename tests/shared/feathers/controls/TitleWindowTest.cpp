/*
 * Drives title windows on a test stage with synthetic key and mouse input, then checks focus,
 * position, style variants and the number of close requests. The fixture installs a small theme
 * and a root group; open() shows a window there as a centred pop-up and counts its CLOSE events in
 * a shared counter. A changed property is followed by a frame before its effect on the header or
 * the close button is read. A window only asks to close and stays on the stage, so tests that open
 * several remove each one themselves. The last test writes a picture for a person to judge.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>

#include "platform/collections/ArrayCollection.hpp"
#include "platform/display/Keyboard.hpp"
#include "platform/ui/controls/Application.hpp"
#include "platform/ui/controls/PopUpDatePicker.hpp"
#include "platform/ui/controls/PopUpListView.hpp"
#include "platform/ui/controls/TextInput.hpp"
#include "platform/ui/focus/FocusManager.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "platform/ui/style/Theme.hpp"
#include "shared/SharedUiTest.hpp"
#include "shared/feathers/controls/TitleWindow.hpp"
#include "shared/qorxScripts/ui/utils/Spacer.hpp"

using namespace platform::ui;
namespace display = platform::display;
using display::Keyboard;
using platform::runtime::Event;
using shared::feathers::controls::TitleWindow;

namespace {

// The looks the product theme gives a title window, enough for presses to hit the header and
// for a person to see the picture.
std::shared_ptr<ClassVariantTheme> titleWindowTheme() {
    auto theme = std::make_shared<ClassVariantTheme>();
    auto& p = *theme->styleProvider();
    // This reaches the dialogs below as well, because a subclass of TitleWindow still reports
    // TitleWindow as its style context.
    p.setStyleFunction<TitleWindow>(std::nullopt, [](TitleWindow& w) {
        auto skin =
            std::make_shared<RectangleSkin>(FillStyle::solidColor(0xFFFFFF), LineStyle::solidColor(1, 0x666666));
        skin->setCornerRadius(6);
        w.setBackgroundSkin(skin);
        // One pixel of padding matches the one-pixel outline of the skin, so the contents start
        // inside the line.
        w.setPadding(1);
        w.setFixedScrollBars(true);
    });
    p.setStyleFunction<LayoutGroup>(TitleWindow::CHILD_VARIANT_HEADER, [](LayoutGroup& g) {
        g.setBackgroundSkin(std::make_shared<RectangleSkin>(FillStyle::verticalGradient(0xF4F4F4, 0xDCDCDC)));
    });
    p.setStyleFunction<Label>(TitleWindow::CHILD_VARIANT_TITLE, [](Label& l) {
        l.setTextFormat(platform::text::TextFormat("_sans", 14.0, 0x333333u, true));
    });
    p.setStyleFunction<Button>(TitleWindow::CHILD_VARIANT_CLOSE_BUTTON, [](Button& b) {
        auto skin = std::make_shared<RectangleSkin>(FillStyle::solidColor(0xCC3333));
        // Radius 7 on a 14 by 14 skin gives a disc. The drag test presses at (5, 5), about 2.8
        // from the centre (7, 7), so it lands on the disc and not in a clear corner.
        skin->setCornerRadius(7);
        skin->setSize(14, 14);
        b.setBackgroundSkin(skin);
    });
    return theme;
}

// A dialog with controls in a column, as the program's dialogs are built.
class ColumnDialog : public TitleWindow {
protected:
    // The controls are members of the subclass, so this may be called only once the whole object
    // is constructed; initialize() does so, the constructor could not.
    virtual std::vector<display::DisplayObjectPtr> contents() const = 0;
    void initialize() override {
        // The base class sets itself up before the dialog gives it a layout and children.
        TitleWindow::initialize();
        auto layout = std::make_shared<VerticalLayout>();
        layout->setPadding(12);
        setLayout(layout);
        for (const auto& c : contents()) addChild(c);
    }
};

// A dialog with a field.
class FieldDialog : public ColumnDialog {
public:
    // Created together with the dialog, so a test can reach the field without searching the
    // display tree.
    TextInputPtr field = std::make_shared<TextInput>();

protected:
    // Hands out the member itself, not a new control: the dialog and the display tree share one
    // field.
    std::vector<display::DisplayObjectPtr> contents() const override { return {field}; }
};

// A dialog with a drop-down list and a date picker, as the preferences are built.
class ChoiceDialog : public ColumnDialog {
public:
    PopUpListViewPtr list =
        std::make_shared<PopUpListView>(std::make_shared<platform::collections::ArrayCollection<std::string>>(
            std::vector<std::string>{"1 Day", "30 Days"}));
    std::shared_ptr<PopUpDatePicker> date = std::make_shared<PopUpDatePicker>();

protected:
    std::vector<display::DisplayObjectPtr> contents() const override { return {list, date}; }
};

}  // namespace

// Every test starts with its own root and a close count of zero; the tests that loop over cases
// reset the count themselves.
class TitleWindowTest : public korvel::testing::SharedUiTest {
protected:
    void SetUp() override {
        SharedUiTest::SetUp();
        // The theme is in place before a test creates its first window, so that window is styled
        // with it.
        Theme::setTheme(titleWindowTheme());
        root = std::make_shared<LayoutGroup>();
        stage->addChild(root);
    }
    // Shows the window as its owners do: a pop-up, centred, with "close" counted.
    template <class W = TitleWindow>
    std::shared_ptr<W> open(bool modal = true) {
        auto w = std::make_shared<W>();
        w->setTitle("Preferences");
        w->setSize(300, 200);
        // The listener refers to the fixture by plain pointer, so it must not be called after the
        // test has ended.
        w->addEventListener(Event::CLOSE, [this](Event&) { ++closes; });
        PopUpManager::addPopUp(w, root, modal, true);
        // After this frame the window has its header, size and centred position, which callers
        // read straight away.
        frame();
        return w;
    }
    // Gives null when the header is not a LayoutGroup; the first test asserts that it is one.
    LayoutGroupPtr header(const TitleWindow& w) { return std::dynamic_pointer_cast<LayoutGroup>(w.header()); }
    void key(std::uint32_t code) {
        // One full key press. Escape also carries its character code, 27; the other keys are sent
        // with character code 0.
        stage->handleKeyDown(code, code == Keyboard::ESCAPE ? 27 : 0);
        stage->handleKeyUp(code, 0);
    }

    LayoutGroupPtr root;
    int closes = 0;
};

TEST_F(TitleWindowTest, ANewWindowHasTitleSpacerAndAHiddenCloseButtonThatTakesNoRoom) {
    auto w = open();
    auto bar = header(*w);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->variant(), TitleWindow::CHILD_VARIANT_HEADER);
    // The order matters here: title first, close button last, the spacer between them.
    const auto items = bar->items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], w->titleLabel);
    EXPECT_TRUE(std::dynamic_pointer_cast<shared::qorxScripts::ui::utils::Spacer>(items[1]));
    EXPECT_EQ(items[2], w->closeButton);
    EXPECT_EQ(w->titleLabel->variant(), TitleWindow::CHILD_VARIANT_TITLE);
    EXPECT_EQ(w->titleLabel->text(), "Preferences");
    EXPECT_EQ(w->closeButton->variant(), TitleWindow::CHILD_VARIANT_CLOSE_BUTTON);
    EXPECT_FALSE(w->closeButton->visible());
    EXPECT_FALSE(w->closeButton->includeInLayout()) << "a hidden close button takes no room in the header";
    EXPECT_FALSE(w->closeButton->focusEnabled());
    EXPECT_EQ(w->styleContext(), StyleContext(typeid(TitleWindow)));
    // This dialog is never put on a stage, so the style context has to be right from construction
    // on.
    EXPECT_EQ(std::make_shared<FieldDialog>()->styleContext(), StyleContext(typeid(TitleWindow)))
        << "every dialog is styled as a title window";
}

TEST_F(TitleWindowTest, TheCloseButtonFollowsCloseEnabledAndTheWindowsOwnEnabledState) {
    auto w = open();
    // Disabled first, then given its close button: the button must pick up a state that was set
    // before it was shown. The later steps cover the opposite order.
    w->setEnabled(false);
    w->setCloseEnabled(true);
    frame();
    EXPECT_TRUE(w->closeButton->visible());
    EXPECT_FALSE(w->closeButton->enabled()) << "a disabled window shows its close button disabled";
    w->setEnabled(true);
    frame();
    EXPECT_TRUE(w->closeButton->enabled());
    w->setEnabled(false);
    frame();
    EXPECT_FALSE(w->closeButton->enabled()) << "disabling the window later disables its close button too";
    w->setEnabled(true);
    frame();
    // The trigger is dispatched directly, so this check depends on neither the button's position
    // nor its skin.
    w->closeButton->dispatchEvent(std::make_shared<TriggerEvent>());
    EXPECT_EQ(closes, 1) << "the close button asks to close";
    EXPECT_TRUE(w->stage()) << "the window never removes itself";
}

TEST_F(TitleWindowTest, EscapeAndTheBackKeyAskToCloseWhereverTheFocusIsInside) {
    struct Case {
        const char* story;
        std::uint32_t key;
        bool inField;
        bool closeEnabled;
        int closes;
    };
    // The first two cases have no close button and still expect one request, so the keys do not
    // depend on closeEnabled. Enter expects none even with the button shown.
    for (const Case& c : std::vector<Case>{
             {"Escape without a close button", Keyboard::ESCAPE, false, false, 1},
             {"the Back key", Keyboard::BACK, false, false, 1},
             {"Escape typed in a field of the window", Keyboard::ESCAPE, true, true, 1},
             {"the Back key in a field", Keyboard::BACK, true, false, 1},
             {"any other key", Keyboard::ENTER, false, true, 0},
         }) {
        closes = 0;
        auto w = open<FieldDialog>();
        w->setCloseEnabled(c.closeEnabled);
        frame();
        // Within a field the stage focus belongs on the object the field names as its focus
        // target, so the key has to travel from there up to the window.
        if (c.inField) stage->setFocus(w->field->stageFocusTarget());
        else stage->setFocus(w);
        key(c.key);
        EXPECT_EQ(closes, c.closes) << c.story;
        // The key press only raised CLOSE. Without this removal the window would still be open,
        // and modal, when the next case starts.
        PopUpManager::removePopUp(w);
    }
}

TEST_F(TitleWindowTest, AnEscapeThatAnOpenListOrCalendarTookLeavesTheWindowOpen) {
    // One window serves both cases, which works because the close request at the end of the first
    // leaves it on the stage.
    auto w = open<ChoiceDialog>();
    struct Case {
        const char* story;
        std::function<void()> open;
        std::function<bool()> isOpen;
    };
    for (const Case& c : std::vector<Case>{
             {"a drop-down list",
              [&] {
                  // The focus is put on the control's own button before its pop-up opens, as it
                  // would be for someone using the keyboard.
                  stage->setFocus(w->list->button());
                  w->list->openListView();
              },
              [&] { return w->list->isOpen(); }},
             {"the calendar of a date picker",
              [&] {
                  stage->setFocus(w->date->button());
                  w->date->openDatePicker();
              },
              [&] { return w->date->isOpen(); }},
         }) {
        closes = 0;
        c.open();
        frame();
        // Without this check a pop-up that failed to open would make the first Escape go to the
        // window and blur what the test shows.
        ASSERT_TRUE(c.isOpen()) << c.story;
        key(Keyboard::ESCAPE);
        EXPECT_FALSE(c.isOpen()) << c.story;
        EXPECT_EQ(closes, 0) << c.story << ": the open pop-up took the key, the window and its edits stay";
        key(Keyboard::ESCAPE);
        EXPECT_EQ(closes, 1) << c.story << ": the next Escape closes the window";
    }
}

TEST_F(TitleWindowTest, AModalWindowTakesTheKeyboardFocusAndKeepsItWhenItsChromeIsPressed) {
    // Without an application root there is no focus manager: the window takes the focus itself.
    auto plain = open();
    EXPECT_EQ(stage->focus(), plain) << "Escape works at once";
    key(Keyboard::ESCAPE);
    EXPECT_EQ(closes, 1);
    // In a window of 300 by 200 this is the middle across and three quarters down, well below the
    // header and with no control under it.
    stage->handleMouseDown(plain->x() + 150, plain->y() + 150);
    stage->handleMouseUp(plain->x() + 150, plain->y() + 150);
    EXPECT_EQ(stage->focus(), plain) << "a press on the window's body keeps the focus in it";
    key(Keyboard::ESCAPE);
    EXPECT_EQ(closes, 2);
    PopUpManager::removePopUp(plain);

    auto nonModal = open(false);
    EXPECT_NE(stage->focus(), nonModal) << "a window beside the application leaves the focus where it is";
    PopUpManager::removePopUp(nonModal);

    // Under an application root the focus goes to the dialog's first field.
    auto app = std::make_shared<Application>();
    stage->removeChild(root);
    stage->addChild(app);
    // open() uses root as the parent of its pop-ups, so root must follow the change to the
    // application.
    root = app;
    frame();
    auto dialog = open<FieldDialog>();
    auto manager = FocusManager::forStage(*stage);
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->focus(), dialog->field);
    auto bar = header(*dialog);
    const auto p = bar->localToGlobal({100, 10});
    stage->handleMouseDown(p.x, p.y);
    stage->handleMouseUp(p.x, p.y);
    // Two requests were counted from the first window, so the count starts again before the last
    // check.
    closes = 0;
    key(Keyboard::ESCAPE);
    EXPECT_EQ(closes, 1) << "after a press on the header Escape still reaches the window";
}

TEST_F(TitleWindowTest, TheHeaderDragsTheWindowExactlyWithThePointer) {
    struct Case {
        const char* story;
        // The press point in the header's own coordinates. The close button's row leaves it at
        // zero, because its press is taken from the button instead.
        double pressX, pressY;
        bool drags;
    };
    for (const Case& c : std::vector<Case>{
             {"the header's background", 80, 10, true},
             {"the spacer", 200, 20, true},
             {"the close button", 0, 0, false},
         }) {
        auto w = open();
        w->setCloseEnabled(true);
        frame();
        // The stage takes global coordinates, and the header's place depends on where the window
        // was centred, so the point is converted after the frame.
        display::Point press = header(*w)->localToGlobal({c.pressX, c.pressY});
        if (!c.drags) press = w->closeButton->localToGlobal({5, 5});
        const double x0 = w->x(), y0 = w->y();
        stage->handleMouseDown(press.x, press.y);
        EXPECT_EQ(w->isDragging(), c.drags) << c.story;
        // The large step left checks that the window is not held at the stage's edge, and the half
        // pixel down that its position is not rounded.
        stage->handleMouseMove(press.x - 400, press.y + 37.5);
        if (c.drags) {
            EXPECT_EQ(w->x(), x0 - 400) << c.story << ": by the pointer's displacement, off the stage too";
            EXPECT_EQ(w->y(), y0 + 37.5) << c.story;
        } else {
            EXPECT_EQ(w->x(), x0) << c.story;
        }
        stage->handleMouseUp(press.x - 400, press.y + 37.5);
        EXPECT_FALSE(w->isDragging());
        // The pointer returns to where it was pressed. A window still following would come back to
        // x0, while a released one stays at x0 - 400.
        stage->handleMouseMove(press.x, press.y);
        EXPECT_EQ(w->x(), c.drags ? x0 - 400 : x0) << c.story << ": after the release the pointer moves alone";
        PopUpManager::removePopUp(w);
    }
}

TEST_F(TitleWindowTest, InsideAScaledParentTheWindowStaysUnderThePointer) {
    auto holder = std::make_shared<LayoutGroup>();
    holder->setX(50);
    holder->setScaleX(2);
    holder->setScaleY(2);
    stage->addChild(holder);
    auto w = std::make_shared<TitleWindow>();
    w->setSize(150, 100);
    holder->addChild(w);
    frame();
    const display::Point before = header(*w)->localToGlobal({60, 10});
    stage->handleMouseDown(before.x, before.y);
    // The pointer moves (100, 40) on the stage, which is (50, 20) inside the doubled holder.
    // Adding the stage distance to the window's position unconverted would carry the grabbed point
    // (200, 80).
    stage->handleMouseMove(before.x + 100, before.y + 40);
    const display::Point after = header(*w)->localToGlobal({60, 10});
    EXPECT_DOUBLE_EQ(after.x, before.x + 100) << "the grabbed point moves as far as the pointer";
    EXPECT_DOUBLE_EQ(after.y, before.y + 40);
    stage->handleMouseUp(before.x + 100, before.y + 40);
}

TEST_F(TitleWindowTest, AWindowTakenOffTheStageMidDragStopsFollowing) {
    auto w = open();
    const display::Point p = header(*w)->localToGlobal({80, 10});
    stage->handleMouseDown(p.x, p.y);
    ASSERT_TRUE(w->isDragging());
    PopUpManager::removePopUp(w);
    EXPECT_FALSE(w->isDragging());
    // Read after the removal, so only a move caused by the next mouse event could make a
    // difference.
    const double x0 = w->x();
    stage->handleMouseMove(p.x + 30, p.y);
    EXPECT_EQ(w->x(), x0) << "no listener is left on the stage";
}

TEST_F(TitleWindowTest, AWindowThatGoesMidDragLeavesTheStageNothingToCall) {
    // Its holder leaves the stage and both die while the button is still down.
    auto holder = std::make_shared<LayoutGroup>();
    stage->addChild(holder);
    auto w = std::make_shared<TitleWindow>();
    w->setSize(150, 100);
    holder->addChild(w);
    frame();
    const display::Point p = header(*w)->localToGlobal({60, 10});
    stage->handleMouseDown(p.x, p.y);
    ASSERT_TRUE(w->isDragging());
    // A weak pointer watches the window without keeping it alive.
    const std::weak_ptr<TitleWindow> gone = w;
    // The window has two owners, the holder and w, and the holder is itself owned by the stage and
    // the local pointer. All of these must let go before the window can die.
    stage->removeChild(holder);
    holder.reset();
    w.reset();
    // This also shows that the drag itself holds no owning pointer to the window. The mouse events
    // below then arrive with the window already destroyed.
    ASSERT_TRUE(gone.expired());
    stage->handleMouseMove(p.x + 30, p.y);
    stage->handleMouseUp(p.x + 30, p.y);
    EXPECT_FALSE(stage->hasEventListener(display::MouseEvent::MOUSE_UP)) << "the window's stage listeners went with it";
}

TEST_F(TitleWindowTest, ASubclassesOwnLabelAndTheCustomVariants) {
    class OwnLabel : public TitleWindow {
    public:
        // The label is assigned in the constructor, before the window builds its header, and that
        // is how the window knows not to make one.
        OwnLabel() { titleLabel = std::make_shared<Label>("mine"); }
    };
    auto w = open<OwnLabel>();
    auto bar = header(*w);
    EXPECT_EQ(bar->items().size(), 2u) << "spacer and close button only";
    EXPECT_EQ(w->titleLabel->parent(), nullptr) << "the window adds no label of its own nor the subclass's";
    EXPECT_EQ(w->titleLabel->text(), "Preferences") << "the title still goes into the subclass's label";

    w->setCustomHeaderVariant("dialog-header");
    frame();
    EXPECT_EQ(bar->variant(), "dialog-header");
    bar->setVariant("something-else");
    // Only the size is marked invalid, yet the variant returns, so the header's variant is applied
    // whichever flag caused the validation.
    w->setInvalid(InvalidationFlag::Size);
    frame();
    EXPECT_EQ(bar->variant(), "dialog-header") << "set again at every validation";
    w->setCustomHeaderVariant(std::nullopt);
    frame();
    EXPECT_EQ(bar->variant(), "dialog-header") << "cleared, the header keeps the last variant it was given";
}

TEST_F(TitleWindowTest, RendersForAPersonToLookAt) {
    // Done before the window is created, so its text is laid out by the real engine from the
    // start.
    setTextLayoutEngineForTests(nullptr);
    auto w = open<FieldDialog>();
    w->setTitle("Save list as");
    w->setCloseEnabled(true);
    w->field->setText("firewalls-office.zelq");
    frame();
    // Draws the current state, so that the saved picture includes the text and close button set
    // above.
    stage->renderNow();
    const std::string path = (std::filesystem::path(KORVEL_BINARY_DIR) / "title-window.png").string();
    ASSERT_TRUE(stage->savePng(path));
    std::cout << "title window: " << path << "\n";
}
