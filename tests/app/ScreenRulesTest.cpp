// The rules the window tour checks on every screen, each on a small screen description made by
// hand: what it must find, and what it must let pass (above all the exceptions it makes on
// purpose), so that a rule that goes blind or starts crying wolf shows here, not as a tour that
// passes or fails for the wrong reason.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/window/ProbedScreen.hpp"
#include "support/window/ScreenRules.hpp"

namespace app {
namespace {

using korvel::testing::ProbedScreen;
using nlohmann::json;
using Rule = std::function<std::vector<std::string>(const ProbedScreen&)>;

// Boxes of children are given in the same coordinates as their parent's, not relative to it: the
// button at 120, 250 lies inside the alert that spans 100 to 500 across and 100 to 300 down. The
// nested pairs make a JSON object, because each starts with a string.
json box(double x, double y, double w, double h) { return {{"x", x}, {"y", y}, {"width", w}, {"height", h}}; }

// Lists are vectors here: a braced list of one element would be that element, not an array, for
// some compilers.
json control(const std::string& cls, json bounds, std::vector<json> children = {}, json extra = json::object()) {
    json c = json::object();
    c["class"] = cls;
    c["bounds"] = std::move(bounds);
    c["children"] = json(std::move(children));
    // Merged last, so a key in extra replaces a default of the same name. This is how rows add
    // texts, popUp, gridRow and other properties that only some controls have.
    for (auto& [k, v] : extra.items()) c[k] = v;
    return c;
}

// The width and height are those of the text itself, while field is the box it has to fit in. In
// the faulty "Description" row the text is 83 wide and its field 36; "Connect" passes with 60 in
// 96.
json text(const std::string& shown, double w, double h, json field, json extra = json::object()) {
    json t{{"text", shown},           {"width", w},        {"height", h},
           {"box", std::move(field)}, {"wordWrap", false}, {"input", false}};
    // Lets a row turn the wordWrap default to true and add keys such as lines or truncated.
    for (auto& [k, v] : extra.items()) t[k] = v;
    return t;
}

// Wraps the controls in a whole description with an 800 by 600 stage, the edges that the pop-up
// row is measured against. Without a focus argument the description carries a null focus, which
// stands for no focused object.
ProbedScreen screenOf(std::vector<json> controls, json focus = nullptr) {
    json doc = json::object();
    doc["stage"] = json{{"width", 800}, {"height", 600}, {"scale", 1}};
    doc["controls"] = json(std::move(controls));
    doc["focus"] = std::move(focus);
    // Goes through text and the real parser, so the rules get a ProbedScreen read from JSON and
    // not one filled in by hand.
    auto screen = ProbedScreen::parse(doc.dump());
    // A fatal ASSERT needs a function that returns void, so a bad description is recorded as a
    // failure and an empty screen is returned. The rows after it are still built and checked.
    if (!screen) ADD_FAILURE() << "not a screen description: " << doc.dump();
    return screen.value_or(ProbedScreen{});
}

// A Label carries its text twice: as its own property and in the list of drawn texts with their
// sizes. A row that needs more properties, such as a tool tip, calls control directly.
json label(const std::string& shown, json bounds, std::vector<json> texts) {
    json extra = json::object();
    extra["text"] = shown;
    extra["texts"] = json(std::move(texts));
    return control("Label", std::move(bounds), {}, std::move(extra));
}

// Rows mostly come in pairs, one faulty and one close to it that must pass. Buttons at 0 and 110,
// each 100 wide, leave a gap of 10; moved to 50, the second covers half of the first. List rows 90
// wide in a port of 198 fall short, while rows of 198 fill it. A callout at 700 with width 200
// ends at 900, past the stage's 800.
TEST(ScreenRulesTest, EachRuleFindsItsFaultAndLetsTheRightScreenPass) {
    using korvel::testing::calloutsOverInputs;
    using korvel::testing::emptyListsWithItems;
    using korvel::testing::focusFindings;
    using korvel::testing::gridCellsWithoutTheirValue;
    using korvel::testing::listRowsShortOfTheirList;
    using korvel::testing::overlappingSiblings;
    using korvel::testing::popUpsOutsideTheWindow;
    using korvel::testing::seeThroughPopUps;
    using korvel::testing::textsThatDoNotFit;
    // Marks a control as claiming the focus. A combo box and the input inside it may both claim
    // it, but two controls side by side may not.
    const json focused{{"focused", true}};
    // The focused object as the stage reports it, separate from the claims of the controls. The
    // focus rows play the two against each other: this object with no claiming control is a fault,
    // unless the object is out of view, as in the row with inView false.
    const json stageFocus{
        {"class", "TextField"}, {"onStage", true}, {"shown", true}, {"inView", true}, {"bounds", box(0, 0, 10, 10)}};
    // Some passing rows are exceptions: a pop-up may cover the application, and the chips from 2
    // to 132 may lie on an input that runs from 0 to 400. A callout gets no such leave over a
    // check box: spanning 480 to 630 across and 0 to 30 down, it hides the whole box at 500 to 620
    // and 5 to 25.
    const struct {
        const char* story;
        // Kept as a std::function, so rules with different names share one table and one loop. A
        // rule added here must take a ProbedScreen and return its findings as strings.
        Rule rule;
        // Built while the table is initialised, before any rule runs, so a description that fails
        // to parse is reported without its story; the dumped JSON in the message tells which row
        // it was.
        ProbedScreen screen;
        // Says only whether the rule must find something, not how many findings or their wording.
        // In the text cut at the side, the field of 896 holds the text of 700, but the text runs
        // from 2 to 702 while the control shows only up to 500, so that row is faulty.
        bool faulty;
    } cases[] = {
        {"a text that fits its field", textsThatDoNotFit,
         screenOf({label("Connect", box(0, 0, 100, 20), {text("Connect", 60, 16, box(2, 2, 96, 16))})}), false},
        {"a text wider than its field", textsThatDoNotFit,
         screenOf({label("Description", box(0, 0, 40, 20), {text("Description", 83, 16, box(2, 2, 36, 16))})}), true},
        {"a field outside its control", textsThatDoNotFit,
         screenOf({label("Log", box(100, 0, 0, 20), {text("Log", 13, 16, box(112, 2, 26, 16))})}), true},
        {"a text cut short without its whole text as the tip", textsThatDoNotFit,
         screenOf({label("Datacenter", box(0, 0, 60, 20),
                         {text("Datacenter core", 50, 16, box(2, 2, 56, 16), {{"truncated", true}})})}),
         true},
        {"a text cut short offering its whole text as the tip", textsThatDoNotFit,
         screenOf({control("Label", box(0, 0, 60, 20), {},
                           {{"toolTip", "Datacenter core"},
                            {"texts", {text("Datacenter core", 50, 16, box(2, 2, 56, 16), {{"truncated", true}})}}})}),
         false},
        {"a wrapped text broken inside a word", textsThatDoNotFit,
         screenOf({label("25FBE9C8786C51", box(0, 0, 60, 40),
                         {text("25FBE9C8786C51", 50, 32, box(2, 2, 56, 36),
                               {{"wordWrap", true}, {"lines", json::array({"25FBE9C", "8786C51"})}})})}),
         true},
        {"a wrapped text broken between words", textsThatDoNotFit,
         screenOf({label("Office gateway", box(0, 0, 60, 40),
                         {text("Office gateway", 50, 32, box(2, 2, 56, 36),
                               {{"wordWrap", true}, {"lines", json::array({"Office ", "gateway"})}})})}),
         false},
        {"a text cut at the side of what shows of it", textsThatDoNotFit,
         screenOf({control("Label", box(0, 0, 900, 20), {},
                           {{"shown", box(0, 0, 500, 20)},
                            {"texts", json::array({text("No saved password.", 700, 16, box(2, 2, 896, 16))})}})}),
         true},
        {"two buttons side by side", overlappingSiblings,
         screenOf({control("LayoutGroup", box(0, 0, 300, 40),
                           {control("Button", box(0, 0, 100, 30)), control("Button", box(110, 0, 100, 30))})}),
         false},
        {"two buttons on top of each other", overlappingSiblings,
         screenOf({control("LayoutGroup", box(0, 0, 300, 40),
                           {control("Button", box(0, 0, 100, 30)), control("Button", box(50, 0, 100, 30))})}),
         true},
        {"a pop-up over the application", overlappingSiblings,
         screenOf({control("KorvelMaster", box(0, 0, 800, 600)),
                   control("Alert", box(200, 200, 300, 150), {}, {{"popUp", true}, {"modal", true}})}),
         false},
        {"the search chips over the left end of the search input", overlappingSiblings,
         screenOf({control("LayoutGroup", box(0, 0, 400, 33),
                           {control("TextInput", box(0, 0, 400, 33)), control("LayoutGroup", box(2, 6, 130, 21))})}),
         false},
        {"a row's cell shows its record's text", gridCellsWithoutTheirValue,
         screenOf({control(
             "GridViewRowRenderer", box(0, 0, 300, 30),
             {control("GridViewColumnMultiline", box(0, 0, 150, 30),
                      {label("127.0.0.61", box(4, 4, 140, 20), {text("127.0.0.61", 68, 16, box(6, 6, 136, 16))})},
                      {{"gridCell", {{"row", 0}, {"column", 0}, {"header", "Host"}, {"value", "127.0.0.61"}}}})},
             {{"gridRow",
               {{"row", 0}, {"columns", json::array({json{{"header", "Host"}, {"value", "127.0.0.61"}}})}}}})}),
         false},
        {"a row with no cell for its record's text", gridCellsWithoutTheirValue,
         screenOf({control(
             "GridViewRowRenderer", box(0, 0, 300, 30), {},
             {{"gridRow",
               {{"row", 0}, {"columns", json::array({json{{"header", "Host"}, {"value", "127.0.0.61"}}})}}}})}),
         true},
        {"a list of items showing none", emptyListsWithItems,
         screenOf({control("TreeView", box(0, 0, 300, 300), {control("ListViewPort", box(0, 0, 300, 300))},
                           {{"items", 3}})}),
         true},
        {"a list's rows short of its edge", listRowsShortOfTheirList,
         screenOf({control(
             "ListView", box(0, 0, 200, 70),
             {control("ListViewPort", box(1, 1, 198, 68),
                      {control("ItemRenderer", box(1, 1, 90, 33)), control("ItemRenderer", box(1, 34, 90, 33))})},
             {{"popUp", true}, {"modal", false}})}),
         true},
        {"a list's rows across it", listRowsShortOfTheirList,
         screenOf({control(
             "ListView", box(0, 0, 200, 70),
             {control("ListViewPort", box(1, 1, 198, 68),
                      {control("ItemRenderer", box(1, 1, 198, 33)), control("ItemRenderer", box(1, 34, 198, 33))})},
             {{"popUp", true}, {"modal", false}})}),
         false},
        {"a pop-up running out of the window", popUpsOutsideTheWindow,
         screenOf({control("Callout", box(700, 100, 200, 100), {}, {{"popUp", true}, {"modal", false}})}), true},
        {"a pop-up drawn over nothing", seeThroughPopUps,
         screenOf(
             {control("DatePicker", box(0, 0, 200, 200), {}, {{"popUp", true}, {"modal", false}, {"opaque", 0.64}})}),
         true},
        {"a pop-up with its background", seeThroughPopUps,
         screenOf(
             {control("DatePicker", box(0, 0, 200, 200), {}, {{"popUp", true}, {"modal", false}, {"opaque", 1.0}})}),
         false},
        {"a callout over a check box", calloutsOverInputs,
         screenOf({control("LayoutGroup", box(0, 0, 800, 40), {control("Check", box(500, 5, 120, 20))}),
                   control("TextCallout", box(480, 0, 150, 30), {}, {{"popUp", true}, {"modal", false}})}),
         true},
        {"one focused control", focusFindings,
         screenOf({control("TextInput", box(0, 0, 100, 30), {}, focused)}, stageFocus), false},
        {"a combo box and its input both focused", focusFindings,
         screenOf(
             {control("ComboBox", box(0, 0, 100, 30), {control("TextInput", box(0, 0, 80, 30), {}, focused)}, focused)},
             stageFocus),
         false},
        {"no control focused", focusFindings, screenOf({control("TextInput", box(0, 0, 100, 30))}), true},
        {"a focus on a control scrolled out of view", focusFindings,
         screenOf({control("TextInput", box(0, 0, 100, 30))}, {{"class", "Button"},
                                                               {"onStage", true},
                                                               {"shown", true},
                                                               {"inView", false},
                                                               {"bounds", box(0, -200, 50, 30)}}),
         false},
        {"a focus on a visible object no control claims", focusFindings,
         screenOf({control("TextInput", box(0, 0, 100, 30))}, stageFocus), true},
        {"two controls focused", focusFindings,
         screenOf({control("TextInput", box(0, 0, 100, 30), {}, focused),
                   control("Button", box(0, 40, 100, 30), {}, focused)},
                  stageFocus),
         true},
        {"the focus under a modal pop-up", focusFindings,
         screenOf({control("TextInput", box(0, 0, 100, 30), {}, focused),
                   control("CrashNotification", box(100, 100, 400, 200), {control("Button", box(120, 250, 80, 30))},
                           {{"popUp", true}, {"modal", true}})},
                  stageFocus),
         true},
        {"the focus inside the modal pop-up", focusFindings,
         screenOf({control("TextInput", box(0, 0, 100, 30)),
                   control("Alert", box(100, 100, 400, 200), {control("Button", box(120, 250, 80, 30), {}, focused)},
                           {{"popUp", true}, {"modal", true}})},
                  stageFocus),
         false},
    };
    for (const auto& c : cases) {
        const auto found = c.rule(c.screen);
        // The expectation does not stop the loop, so one run reports all the rows that disagree.
        // The first finding is added only when there is one, since front() on an empty vector is
        // undefined; a fault that was missed therefore prints its story alone.
        EXPECT_EQ(!found.empty(), c.faulty) << c.story << (found.empty() ? "" : ": " + found.front());
    }
}

// The level is not the only thing that counts. A failed validation is a fault at WARNING too, and
// a socket's bad state is one with no level at all. A colour code in front of the line must not
// hide its ERROR.
TEST(ScreenRulesTest, TheProgramsOutputIsFoundFaultyOnlyForWhatACleanRunNeverPrints) {
    const struct {
        const char* story;
        // Complete lines with their line ends, as a run would print them. The trace rows differ
        // mainly in how the path starts: src/ passes, while ../src/ and an absolute path are
        // faults, though their messages are harmless.
        std::string output;
        // Parts of lines that the test provokes itself, matched without the rest: "IP check
        // attempt failed" also covers the line that goes on with an HTTP status. One entry excuses
        // one line, so the same line printed twice leaves a finding for the second.
        std::vector<std::string> allowed;
        bool faulty;
    } cases[] = {
        {"an ordinary run", "[2026-12-28 00:00:00][INFO] Start-up checks: the previous run ended cleanly\n", {}, false},
        {"a line at ERROR, coloured",
         "\x1b[1;31m[2026-12-28 00:00:00][ERROR] A control failed to validate\x1b[0m\n",
         {},
         true},
        {"a control that failed to validate at a lower level",
         "[x][WARNING] A control failed to validate (GridView)\n",
         {},
         true},
        {"a provoked fault the test allows",
         "[x][ERROR] IP check attempt failed: HTTP status 500\n",
         {"IP check attempt failed"},
         false},
        {"an allowed line printed twice",
         "[x][ERROR] IP check attempt failed\n[x][ERROR] IP check attempt failed\n",
         {"IP check attempt failed"},
         true},
        {"a socket's bad state",
         "src/qorxScripts/managers/ConnectionsWatcher.cpp:117: ONSTATUS CHANGE: BAD state!\n",
         {},
         true},
        {"a trace naming its file from the project",
         "src/qorxScripts/socket/KorvelSocket.cpp:93: Present state: 7\n",
         {},
         false},
        {"a trace naming its file from the build folder",
         "../src/qorxScripts/socket/KorvelSocket.cpp:93: Present state\n",
         {},
         true},
        {"a trace naming its file by the machine's path",
         "/home/builder/korvel/src/core/Trace.cpp:12: ready\n",
         {},
         true},
    };
    for (const auto& c : cases) {
        // The folder is the same for all the rows. The row with the machine's path lies outside it
        // and must be found all the same, so the rule cannot rest on this folder's name alone.
        const auto found = korvel::testing::outputFindings(c.output, "/work/korvel", c.allowed);
        // Reports as the loop over the screen rules does: the story, then the first finding if
        // there is one.
        EXPECT_EQ(!found.empty(), c.faulty) << c.story << (found.empty() ? "" : ": " + found.front());
    }
}

}  // namespace
}  // namespace app
