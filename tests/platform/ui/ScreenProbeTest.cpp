// The screen probe: what it writes for each kind of control, what it leaves out, how the file is
// replaced, and that a run without its variable gets no signal handler.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <tuple>

#include "UiTestSupport.hpp"
#include "platform/collections/ArrayCollection.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/fs/AtomicFile.hpp"
#include "platform/fs/IOError.hpp"
#include "platform/sys/NativeApplication.hpp"
#include "platform/sys/SysContext.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/GridView.hpp"
#include "platform/ui/controls/Header.hpp"
#include "platform/ui/controls/Label.hpp"
#include "platform/ui/controls/LayoutGroup.hpp"
#include "platform/ui/controls/TextInput.hpp"
#include "platform/ui/controls/ToggleButton.hpp"
#include "platform/ui/layout/LinearLayout.hpp"
#include "platform/ui/popups/PopUpManager.hpp"
#include "platform/ui/skins/Skins.hpp"
#include "platform/ui/utils/ScreenProbe.hpp"
#include "support/TempDir.hpp"
#include "support/window/ProbedScreen.hpp"

using namespace platform::ui;
namespace display = platform::display;
using korvel::testing::ControlQuery;
using korvel::testing::ProbedControl;
using korvel::testing::ProbedScreen;
using platform::sys::NativeApplication;

namespace {

constexpr const char* kVariable = "KORVEL_SCREEN_PROBE_TEST_FILE";

// A file that is missing or cannot be opened reads as an empty string, not as an error, so callers
// that care check for the file first.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// With a null new action, sigaction reports the current handler and changes nothing, so the tests
// can compare it before and after.
sighandler_t currentUserSignalHandler() {
    struct sigaction now {};
    sigaction(SIGUSR1, nullptr, &now);
    return now.sa_handler;
}

class ScreenProbeTest : public korvel::testing::UiTest {
protected:
    // The system context is made anew for each test, after the base fixture is ready. The variable
    // is cleared too, so that a value inherited from the shell cannot start a probe.
    void SetUp() override {
        UiTest::SetUp();
        system_.emplace();
        ::unsetenv(kVariable);
    }
    void TearDown() override {
        // Before the stage goes, as the probe's signal handler always was put back.
        system_.reset();
        ::unsetenv(kVariable);
        UiTest::TearDown();
    }
    // Sizes and places a control before adding it to the parent, and hands it back for further
    // setup. The coordinates are the parent's: a child at x 10 in a panel at x 100 ends up at 110
    // in the window.
    template <class T>
    std::shared_ptr<T> place(const std::shared_ptr<display::DisplayObjectContainer>& parent, std::shared_ptr<T> c,
                             double x, double y, double w = 120, double h = 30) {
        c->setX(x), c->setY(y), c->setWidth(w), c->setHeight(h);
        parent->addChild(c);
        return c;
    }
    // Describes the stage as it is at this moment and parses the result, without a file or a
    // signal. Since this returns a value, a fatal ASSERT cannot be used; a text that does not
    // parse is recorded as a failure and an empty screen is returned, in which the lookups that
    // follow find nothing.
    ProbedScreen probed() {
        auto screen = ProbedScreen::parse(ScreenProbe::describe(stage));
        EXPECT_TRUE(screen.has_value());
        return screen.value_or(ProbedScreen{});
    }
    korvel::testing::TempDir dir;

private:
    // Optional so that TearDown can destroy it at a chosen moment, ahead of the base fixture's
    // teardown, instead of leaving it to the destructor.
    std::optional<platform::sys::SysContext> system_;
};

// A small form in a panel moved away from the corner, so that bounds must be the window's, not
// the parent's.
TEST_F(ScreenProbeTest, EachVisibleControlIsWrittenWithItsClassVariantTextStateAndWindowBounds) {
    // The controls fall into two sets: those the table of rows expects with exact values, and
    // those whose text must not appear at all. Positions below are relative to this panel, so the
    // expected window bounds have 100 added to x and 50 to y.
    auto panel = std::make_shared<display::Sprite>();
    panel->setX(100), panel->setY(50);
    stage->addChild(panel);
    // Wide enough for its text, which a narrower label would end with an ellipsis (and offer whole
    // as its tool tip).
    auto heading = place(panel, std::make_shared<Label>("Site: Berlin"), 10, 0, 130);
    heading->setVariant("heading");
    auto connect = place(panel, std::make_shared<Button>("Connect"), 10, 40);
    connect->setEnabled(false);
    connect->setToolTip("Connects the site");
    auto remember = place(panel, std::make_shared<Check>("Remember me", true), 10, 80);
    auto email = place(panel, std::make_shared<TextInput>("demo@korvel.example"), 10, 120, 200);
    auto password = place(panel, std::make_shared<TextInput>("s3cret-pass"), 10, 160, 200);
    password->setDisplayAsPassword(true);
    password->setName("password");
    auto hidden = place(panel, std::make_shared<Button>("Hidden"), 10, 200);
    hidden->setVisible(false);
    auto faded = place(panel, std::make_shared<Label>("Faded"), 10, 240);
    faded->setAlpha(0);
    // In the window this is x -500 to -380, wholly left of the visible area.
    place(panel, std::make_shared<Button>("Off the window"), -600, 0);
    place(panel, std::make_shared<Header>("Warning!"), 200, 0, 200, 30);
    // A scroll area 100 high: one button inside it, one scrolled out of it.
    auto scroller = std::make_shared<display::Sprite>();
    // The scroller starts at y 350 in the window and its clip reaches down to 450. The button at
    // 10 therefore lands at 360 and shows, while the one at 400 lies below the clip.
    scroller->setY(300);
    scroller->setScrollRect(display::Rectangle(0, 0, 300, 100));
    panel->addChild(scroller);
    place(scroller, std::make_shared<Button>("In view"), 0, 10);
    place(scroller, std::make_shared<Button>("Scrolled out"), 0, 400);
    frame();
    stage->setFocus(email->stageFocusTarget());

    const auto screen = probed();
    // One expected control: the query that finds it, then the properties compared with its entry.
    // An empty optional means that the entry must not carry the property, which is stricter than
    // not checking it.
    struct Row {
        const char* story;
        ControlQuery query;
        std::optional<std::string> variant;
        std::optional<std::string> text;
        bool enabled;
        bool focused;
        std::optional<bool> selected;
        korvel::testing::ProbedBounds bounds;
        const char* why;
    };
    // Fields left out of a query do not restrict it. The password input is looked up by name
    // because its text is masked, and the expected mask has three characters for a password of
    // eleven, so its length is not given away either.
    const Row rows[] = {
        {"a label with its theme variant",
         {.className = "Label", .text = "Site: Berlin"},
         "heading",
         "Site: Berlin",
         true,
         false,
         std::nullopt,
         {110, 50, 130, 30},
         "tests find a control by variant; bounds are in window pixels, the panel's offset added"},
        {"a disabled button",
         {.className = "Button", .text = "Connect"},
         std::nullopt,
         "Connect",
         false,
         false,
         std::nullopt,
         {110, 90, 120, 30},
         "a test waits for a button to become enabled"},
        {"a ticked check",
         {.className = "Check"},
         std::nullopt,
         "Remember me",
         true,
         false,
         true,
         {110, 130, 120, 30},
         "toggles say whether they are selected"},
        {"the focused input",
         {.className = "TextInput", .text = "demo@korvel.example"},
         std::nullopt,
         "demo@korvel.example",
         true,
         true,
         std::nullopt,
         {110, 170, 200, 30},
         "the input's inner field holds the stage's focus, yet the input is what is focused"},
        {"a password input",
         {.name = "password"},
         std::nullopt,
         "***",
         true,
         false,
         std::nullopt,
         {110, 210, 200, 30},
         "a password is never written, only a mask"},
        {"a header's title",
         {.className = "Header"},
         std::nullopt,
         "Warning!",
         true,
         false,
         std::nullopt,
         {300, 50, 200, 30},
         "an alert's title is how a test tells one alert from another"},
        {"a button in the visible part of a scroll area",
         {.text = "In view"},
         std::nullopt,
         "In view",
         true,
         false,
         std::nullopt,
         {100, 360, 120, 30},
         "the clip of a scroll area keeps what shows through it"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.story);
        const ProbedControl* c = screen.find(row.query);
        // A control that is not found ends the test here, since the checks below would follow a
        // null pointer. The screen's text is printed to show what was written instead.
        ASSERT_NE(c, nullptr) << row.why << "\n" << screen.text();
        EXPECT_EQ(c->variant, row.variant) << row.why;
        EXPECT_EQ(c->text, row.text) << row.why;
        EXPECT_EQ(c->enabled, row.enabled) << row.why;
        EXPECT_EQ(c->focused, row.focused) << row.why;
        EXPECT_EQ(c->selected, row.selected) << row.why;
        EXPECT_EQ(c->bounds.x, row.bounds.x) << row.why;
        EXPECT_EQ(c->bounds.y, row.bounds.y) << row.why;
        EXPECT_EQ(c->bounds.width, row.bounds.width) << row.why;
        EXPECT_EQ(c->bounds.height, row.bounds.height) << row.why;
        EXPECT_TRUE(c->children.empty()) << "skins and text fields are parts of a control, not controls";
    }

    // These are searched for in the raw text and not with a query, so that a string which slipped
    // into any other property, such as a tip or a name, would be noticed as well.
    struct Absent {
        const char* text;
        const char* why;
    } absent[] = {
        {"Hidden", "a hidden control is not on the screen"},
        {"Faded", "a fully transparent control is not on the screen either"},
        {"Off the window", "a control wholly outside the window cannot be clicked"},
        {"Scrolled out", "a control scrolled out of its area cannot be seen"},
        {"s3cret-pass", "a password never reaches the file"},
    };
    for (const auto& a : absent)
        EXPECT_EQ(screen.text().find(a.text), std::string::npos) << a.why << "\n" << screen.text();
    EXPECT_TRUE(screen.find({.className = "Button", .toolTip = "Connects the site"}))
        << "a control's tip is written: pictures say what they stand for with it";
    // The text has 12 characters of 10 pixels, so 120, and a label 130 wide leaves 126 inside its
    // gutters. The text is not cut and no tip is offered; at the default width of 120 only 116
    // would be left.
    EXPECT_EQ(screen.find({.className = "Label", .text = "Site: Berlin"})->toolTip, std::nullopt);
    EXPECT_EQ(screen.width(), 800);
    EXPECT_EQ(screen.height(), 600);
}

TEST_F(ScreenProbeTest, ChildrenFollowDisplayOrderAndPopUpsComeAfterTheApplicationMarkedAsSuch) {
    auto group = place(stage, std::make_shared<LayoutGroup>(), 0, 0, 400, 200);
    group->setLayout(std::make_shared<VerticalLayout>());
    group->addChild(std::make_shared<Label>("first"));
    group->addChild(std::make_shared<Button>("second"));
    // The button in this group is itself visible. It may be left out only because its parent is
    // hidden, so the probe has to stop at the group instead of judging each control by its own
    // flag.
    auto hiddenGroup = std::make_shared<LayoutGroup>();
    hiddenGroup->addChild(std::make_shared<Button>("inside a hidden group"));
    hiddenGroup->setVisible(false);
    group->addChild(hiddenGroup);
    group->addChild(std::make_shared<Label>("third"));
    auto dialog = std::make_shared<LayoutGroup>();
    dialog->setWidth(200), dialog->setHeight(100);
    dialog->addChild(std::make_shared<Button>("OK"));
    // Nothing is said here about being modal, and the pop-up is expected to be modal below; the
    // next test passes false explicitly for its pop-ups.
    PopUpManager::addPopUp(dialog, group);
    frame();

    const auto screen = probed();
    // The dialog is a LayoutGroup as well. The lookup has to yield the application's group, which
    // comes first in the order, and the check that it is not a pop-up confirms which of the two
    // was found.
    const ProbedControl* root = screen.find({.className = "LayoutGroup"});
    ASSERT_NE(root, nullptr) << screen.text();
    std::vector<std::string> order;
    // A control without text becomes "?", so a hidden group that was written by mistake would show
    // up in the list instead of vanishing from the comparison.
    for (const auto& c : root->children) order.push_back(c.text.value_or("?"));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third"}))
        << "display order, and a hidden group is left out with everything in it";
    EXPECT_FALSE(root->popUp);

    const auto popUps = screen.popUps();
    ASSERT_EQ(popUps.size(), 1u) << screen.text();
    EXPECT_TRUE(popUps[0]->modal);
    ASSERT_EQ(popUps[0]->children.size(), 1u);
    EXPECT_EQ(popUps[0]->children[0].text, "OK");
    // Compares addresses, not contents: popUps() points into the same top-level list that
    // controls() returns, and the dialog must be its last entry.
    EXPECT_EQ(&screen.controls().back(), popUps[0]) << "a pop-up sits above the application";
}

// What the window tests' generic rules read: a text's measured size beside the room its field
// gives it (every character of the test engine is 10 wide and every line 16 high), the lines of a
// wrapped text, which column and record a grid cell shows, how much of a pop-up its own drawing
// covers, an input's error, and what holds the focus when no visible control does.
TEST_F(ScreenProbeTest, TextsAreMeasuredBesideTheirRoomCellsNameTheirRecordAndPopUpsTellHowOpaqueTheyAre) {
    place(stage, std::make_shared<Label>("fits"), 10, 10, 200, 30);
    // The text needs 21 times 10, so 210 pixels, and the label has 56 inside its gutters. Five
    // characters fit, the ellipsis included, which gives the measured width of 50 expected below.
    place(stage, std::make_shared<Label>("runs out of its label"), 10, 50, 60, 30);
    // With 56 pixels inside, a line takes five characters. "one two" would need 70, so each word
    // gets its own line: the widest is 50, and three lines of 16 make 48.
    auto wrapped = place(stage, std::make_shared<Label>("one two three"), 10, 90, 60, 60);
    wrapped->setWordWrap(true);
    auto hidden = place(stage, std::make_shared<TextInput>("hidden"), 10, 160, 100, 30);
    // A group that shows a text of its own before its child controls: the text and the children
    // both reach its entry, however the entry grows while they are gathered.
    auto captioned = place(stage, std::make_shared<LayoutGroup>(), 10, 240, 200, 100);
    captioned->setName("captioned");
    auto caption =
        std::make_shared<display::TextField>(std::make_shared<platform::text::FixedAdvanceTextLayoutEngine>());
    // Seven characters measure 70, while a field 30 wide keeps 26 inside its gutters of 2 on
    // either side. Unlike the label above, this plain field does not shorten its text, so the
    // measured width may exceed the room.
    caption->setText("caption");
    caption->setWidth(30);
    captioned->addChild(caption);
    for (const char* text : {"first", "second", "third"}) captioned->addChild(std::make_shared<Button>(text));
    auto refused = place(stage, std::make_shared<TextInput>(""), 10, 200, 100, 30);
    refused->setName("refused");
    refused->setErrorString("This field is required.");

    // A minimal record for the grid. It derives from the runtime's Object so that it can travel in
    // a Value and be taken out again by type in the column's function.
    struct Record : platform::runtime::Object {
        explicit Record(std::string n) : name(std::move(n)) {}
        std::string name;
        std::string className() const override { return "Record"; }
    };
    auto records = std::make_shared<platform::collections::ArrayCollection<std::shared_ptr<Record>>>(
        std::vector<std::shared_ptr<Record>>{std::make_shared<Record>("alpha"), std::make_shared<Record>("beta")});
    // This column has a function that makes a text from the record, which is where the value of
    // its cells comes from.
    auto name = std::make_shared<GridViewColumn>(
        "Name", [](const platform::runtime::Value& v) { return v.asObjectOf<Record>()->name; }, 150.0);
    // Without such a function the column has a header but no text to offer, so its cells and its
    // place in the row must be written with no value, not with an empty string.
    auto drawn = std::make_shared<GridViewColumn>("Drawn");
    auto grid = std::make_shared<GridView>(
        records, std::make_shared<GridView::Columns>(std::vector<GridViewColumnPtr>{name, drawn}));
    place(stage, grid, 300, 10, 300, 200);

    auto opaque = std::make_shared<LayoutGroup>();
    opaque->setSize(100, 60);
    opaque->setBackgroundSkin(std::make_shared<RectangleSkin>(FillStyle::solidColor(0xFFFFFF)));
    opaque->setName("opaque");
    PopUpManager::addPopUp(opaque, grid, false, false);
    // Its label's text takes about 80 by 16 of the 100 by 60 inside, roughly a fifth, so the limit
    // of 0.5 below leaves plenty of slack.
    auto seeThrough = std::make_shared<LayoutGroup>();
    seeThrough->setSize(100, 60);
    seeThrough->addChild(std::make_shared<Label>("floating"));
    seeThrough->setName("see-through");
    PopUpManager::addPopUp(seeThrough, grid, false, false);
    frame();
    // The order matters: the field gets the focus while its input is still visible, and hiding the
    // input afterwards leaves the stage's focus on something that no longer shows. No frame runs
    // in between, so the probe must read the visibility as it stands.
    stage->setFocus(hidden->stageFocusTarget());
    hidden->setVisible(false);

    const auto screen = probed();
    // Here width and height are the measured size of the text, and box is the room its field gives
    // it. An empty list of lines is expected for a text that is not wrapped.
    struct TextRow {
        const char* story;
        const char* text;
        double width, height;
        korvel::testing::ProbedBounds box;
        std::vector<std::string> lines;
        bool truncated;
        const char* why;
    };
    const TextRow texts[] = {
        {"a text with room to spare",
         "fits",
         40,
         16,
         {12, 12, 196, 16},
         {},
         false,
         "the box is the field's inner area in window pixels, the gutter left out"},
        {"a label's text cut short",
         "runs out of its label",
         50,
         16,
         {12, 52, 56, 16},
         {},
         true,
         "a label cuts a text too wide for it behind an ellipsis: what shows is measured, and said to be cut"},
        {"a wrapped text",
         "one two three",
         50,
         48,
         {12, 92, 56, 48},
         {"one ", "two ", "three"},
         false,
         "the lines as laid out tell a break inside a word from one between words"},
    };
    for (const auto& row : texts) {
        SCOPED_TRACE(row.story);
        // The cut label is still found by its whole text, and the measured entry repeats that text
        // in full. What was cut shows in the width and in the truncated flag.
        const auto* c = screen.find({.className = "Label", .text = row.text});
        ASSERT_NE(c, nullptr) << screen.text();
        ASSERT_EQ(c->texts.size(), 1u) << row.why;
        const auto& t = c->texts[0];
        EXPECT_EQ(t.text, row.text);
        EXPECT_EQ(t.width, row.width) << row.why;
        EXPECT_EQ(t.height, row.height) << row.why;
        EXPECT_EQ(t.box.x, row.box.x) << row.why;
        EXPECT_EQ(t.box.y, row.box.y) << row.why;
        EXPECT_EQ(t.box.width, row.box.width) << row.why;
        EXPECT_EQ(t.box.height, row.box.height) << row.why;
        EXPECT_EQ(t.lines, row.lines) << row.why;
        EXPECT_EQ(t.truncated, row.truncated) << row.why;
        EXPECT_FALSE(t.input);
    }

    // An empty query matches all controls, and those without a grid cell are skipped. The
    // comparison is ordered, so the cells must also come row by row and, within a row, column by
    // column.
    std::vector<std::tuple<int, int, std::optional<std::string>, std::optional<std::string>>> cells;
    for (const auto* c : screen.findAll({}))
        if (c->gridCell)
            cells.emplace_back(c->gridCell->row, c->gridCell->column, c->gridCell->header, c->gridCell->value);
    using Cell = std::tuple<int, int, std::optional<std::string>, std::optional<std::string>>;
    EXPECT_EQ(cells, (std::vector<Cell>{{0, 0, "Name", "alpha"},
                                        {0, 1, "Drawn", std::nullopt},
                                        {1, 0, "Name", "beta"},
                                        {1, 1, "Drawn", std::nullopt}}))
        << "each cell names its row and column, and the record's text where its column makes one\n"
        << screen.text();
    // Gathered from the row renderers, independently of the cells above. A row carries one value
    // per column, with an empty optional for the column that makes no text.
    std::vector<std::pair<int, std::vector<std::optional<std::string>>>> rows;
    for (const auto* r : screen.findAll({.className = "GridViewRowRenderer"})) {
        ASSERT_TRUE(r->gridRow.has_value()) << "every row says what its record gives each column";
        std::vector<std::optional<std::string>> values;
        for (const auto& c : r->gridRow->columns) values.push_back(c.value);
        rows.emplace_back(r->gridRow->row, values);
    }
    EXPECT_EQ(screen.find({.className = "GridView"})->items, 2u) << "a grid says how many records it holds";
    using Row = std::pair<int, std::vector<std::optional<std::string>>>;
    EXPECT_EQ(rows, (std::vector<Row>{{0, {"alpha", std::nullopt}}, {1, {"beta", std::nullopt}}}))
        << "the row tells the record's values apart from its cells, so that a cell that is missing is seen too";

    const auto* solid = screen.find({.name = "opaque"});
    const auto* floating = screen.find({.name = "see-through"});
    ASSERT_TRUE(solid && floating) << screen.text();
    EXPECT_EQ(solid->opaque, 1.0) << "a pop-up with a background covers all of its inside";
    ASSERT_TRUE(floating->opaque.has_value());
    EXPECT_LT(*floating->opaque, 0.5) << "one without lets what lies below show between its texts";
    EXPECT_EQ(screen.find({.className = "Label", .text = "fits"})->opaque, std::nullopt) << "pop-ups only";

    const auto* group = screen.find({.name = "captioned"});
    ASSERT_NE(group, nullptr);
    // Only the caption counts as the group's own text. The buttons' texts belong to the entries of
    // the buttons, so a size of four would mean that they had been gathered twice.
    ASSERT_EQ(group->texts.size(), 1u);
    EXPECT_EQ(group->texts[0].text, "caption");
    EXPECT_EQ(group->texts[0].width, 70) << "a field that does not cut its text: the whole text is measured";
    EXPECT_EQ(group->texts[0].box.width, 26) << "beside the room it has, which shows it runs out";
    EXPECT_EQ(group->children.size(), 3u) << "the children after the group's own text";
    EXPECT_EQ(screen.find({.name = "refused"})->error, "This field is required.")
        << "an input's error is written whether or not its callout shows";

    ASSERT_TRUE(screen.focus().has_value()) << "the stage's focus is written even when no visible control holds it";
    // The entry names the inner field that the stage focuses, not the TextInput around it, because
    // no visible control is there to stand for it.
    EXPECT_EQ(screen.focus()->className, "TextField");
    EXPECT_FALSE(screen.focus()->shown) << "its input is hidden";
    for (const auto* c : screen.findAll({})) EXPECT_FALSE(c->focused) << c->className << " claims a hidden focus";
}

// A control half scrolled out of its area is clicked where it shows, and two controls are only
// said to overlap where both are seen.
TEST_F(ScreenProbeTest, AControlPartlyScrolledOutSaysWhatOfItShows) {
    // In the window the clip runs from y 100 to 150. "Half out" spans 130 to 170, so 20 of its 40
    // pixels show; "Whole" spans 105 to 145 and fits. "Scrolled away" starts at 400, still inside
    // the window's 600, so it is the clip alone that hides it.
    auto area = std::make_shared<display::Sprite>();
    area->setY(100);
    area->setScrollRect(display::Rectangle(0, 0, 300, 50));
    stage->addChild(area);
    place(area, std::make_shared<Button>("Half out"), 10, 30, 120, 40);
    place(area, std::make_shared<Button>("Whole"), 150, 5, 120, 40);
    auto away = place(area, std::make_shared<Button>("Scrolled away"), 10, 300, 120, 40);
    frame();
    // The focused button is clipped away completely and gets no entry among the controls, which
    // leaves the separate focus entry as the place to learn about it.
    stage->setFocus(away->stageFocusTarget());

    const auto screen = probed();
    const auto* half = screen.find({.text = "Half out"});
    const auto* whole = screen.find({.text = "Whole"});
    ASSERT_TRUE(half && whole) << screen.text();
    ASSERT_TRUE(half->shown.has_value()) << "the part that shows is written for a clipped control";
    EXPECT_EQ(half->shown->y, 130);
    EXPECT_EQ(half->shown->height, 20) << "the 20 pixels above the area's edge";
    EXPECT_EQ(half->bounds.height, 40) << "its bounds stay its own";
    EXPECT_FALSE(whole->shown.has_value()) << "nothing is written for a control that shows whole";
    ASSERT_TRUE(screen.focus().has_value());
    // Here shown is a flag for the visibility of the object and its parents, and inView tells
    // whether the clip lets it be seen. Hiding an object and scrolling it away must remain
    // distinguishable.
    EXPECT_TRUE(screen.focus()->shown && !screen.focus()->inView)
        << "a focus scrolled out of view tells itself apart from one on a hidden object";
}

TEST_F(ScreenProbeTest, WithoutTheVariableNothingIsInstalled) {
    const auto before = currentUserSignalHandler();
    // Both an unset variable and one set to an empty string must count as no request. The cast
    // gives the two list elements a common type, without which the loop's list could not be
    // deduced.
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        SCOPED_TRACE(value ? "empty" : "unset");
        // The first pass relies on SetUp having cleared the variable, and TearDown removes the
        // value set in the second.
        if (value) ::setenv(kVariable, value, 1);
        EXPECT_EQ(ScreenProbe::fromEnvironment(stage, kVariable), nullptr);
        EXPECT_EQ(currentUserSignalHandler(), before) << "SIGUSR1 keeps its default: no handler is installed";
        EXPECT_FALSE(NativeApplication::getInstance()->userSignalHandlerInstalled());
    }
}

TEST_F(ScreenProbeTest, TheSignalWritesTheFileOnTheNextFrameAndAFailedWriteLeavesTheOldOneWhole) {
    // The test does not create the "probe" folder, so the first write has to cope with a folder
    // that is not there yet.
    const auto file = dir.path() / "probe" / "screen.json";
    ::setenv(kVariable, file.c_str(), 1);
    auto button = place(stage, std::make_shared<Button>("Connect"), 0, 0);
    // The variable must be set before this call, which reads it. The returned probe has to be
    // kept, since the writing ends when it is destroyed.
    auto probe = ScreenProbe::fromEnvironment(stage, kVariable);
    ASSERT_NE(probe, nullptr);
    EXPECT_NE(currentUserSignalHandler(), SIG_DFL);

    // raise returns after the handler has run, so the check right after it shows that the handler
    // itself wrote nothing. The file appears with the next frame of the loop.
    ASSERT_EQ(std::raise(SIGUSR1), 0);
    EXPECT_FALSE(std::filesystem::exists(file)) << "never written from the signal handler";
    loop().runFrame();
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(probe->writes(), 1u);
    // The mask keeps the read, write and execute bits of owner, group and others. What remains
    // must be exactly read and write for the owner, as the file describes what is on a user's
    // screen.
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const std::string first = readFile(file);
    ASSERT_TRUE(ProbedScreen::parse(first).has_value()) << first;

    // A write that fails before its rename, as a crash there would: the reader still finds the
    // last whole file, never a part of the new one.
    button->setText("Disconnect");
    // The failure applies to one commit only, so the third signal below can show that the probe
    // goes on working after a failed write.
    platform::fs::AtomicFile::failNextCommitBeforeRenameForTests();
    ASSERT_EQ(std::raise(SIGUSR1), 0);
    loop().runFrame();
    EXPECT_EQ(readFile(file), first);
    // The counter stands for completed writes; the failed attempt must not raise it.
    EXPECT_EQ(probe->writes(), 1u);

    ASSERT_EQ(std::raise(SIGUSR1), 0);
    loop().runFrame();
    const auto now = ProbedScreen::parse(readFile(file));
    ASSERT_TRUE(now.has_value());
    EXPECT_NE(now->find({.text = "Disconnect"}), nullptr) << "the next signal writes the screen as it is now";
    EXPECT_EQ(probe->writes(), 2u);

    probe.reset();
    // SIGUSR1 would end the process if its default action were back. That the test goes on from
    // here means that the handler outlives the probe and stays until the system context is reset
    // in TearDown.
    ASSERT_EQ(std::raise(SIGUSR1), 0);
    loop().runFrame();
    EXPECT_EQ(now->text(), readFile(file)) << "a probe that is gone writes nothing";
}

}  // namespace
