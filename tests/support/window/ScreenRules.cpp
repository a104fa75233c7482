/*
 * Checks a probed screen against layout and focus rules and turns each breach into a line of text
 * that a failed test can print. The rules share one shape: visitAll hands a lambda each control
 * together with its parent, the lambda compares bounds or texts, and what breaks the rule is
 * pushed onto a list of strings. Small helpers above them do the geometry and the wording, so
 * tolerance and phrasing stay the same across rules. screenFindings joins the results of a fixed
 * list of rules, while outputFindings works apart from the screen, on the printed log, line by
 * line. Nothing is kept between calls except constant tables and patterns, so the rules can be
 * called in any order.
 */
#include "support/window/ScreenRules.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <regex>
#include <sstream>

namespace korvel::testing {

namespace {

// Sizes come from text measuring and layouts in fractions of a pixel; what a person sees is
// whole pixels.
constexpr double kSlack = 1.0;

// Rounds to the nearest whole pixel. Since a finding about a text's size needs an excess of more
// than kSlack, the two rounded numbers in it differ: 101.4 in a field of 100.3 reads as 101 in
// 100.
std::string pixels(double v) { return std::to_string(static_cast<long>(std::lround(v))); }

std::string place(const ProbedBounds& b) {
    return "at " + pixels(b.x) + "," + pixels(b.y) + " " + pixels(b.width) + "x" + pixels(b.height);
}

// Keeps a finding on one line and short: 60 bytes or fewer stay whole, anything longer becomes its
// first 57 bytes and three dots, and line breaks turn into spaces.
std::string quoted(const std::string& text) {
    std::string shown = text.size() > 60 ? text.substr(0, 57) + "..." : text;
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    return "\"" + shown + "\"";
}

// The length two stretches on one axis have in common, with a sign: 0..100 and 90..140 give 100 -
// 90 = 10, stretches that only touch give 0, and a gap comes out negative. Two rectangles overlap
// only when the result is positive on both axes, so callers test both.
double overlap(double aStart, double aLength, double bStart, double bLength) {
    return std::min(aStart + aLength, bStart + bLength) - std::max(aStart, bStart);
}

// Each edge is compared by itself and may stick out by kSlack: in an outer range of 0..100 an
// inner start of -1 passes and -1.2 fails.
bool inside(const ProbedBounds& inner, const ProbedBounds& outer) {
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.width <= outer.x + outer.width + kSlack &&
           inner.y + inner.height <= outer.y + outer.height + kSlack;
}

// Calls fn for a control before its children, and with a null parent for the control the walk
// began at. A return inside fn ends only the call for that control; its children are still
// visited. The addresses handed out point into the screen's own tree, so they may be kept and
// compared while the screen lives.
void visit(const ProbedControl& control, const ProbedControl* parent,
           const std::function<void(const ProbedControl&, const ProbedControl*)>& fn) {
    fn(control, parent);
    for (const auto& child : control.children) visit(child, &control, fn);
}

void visitAll(const ProbedScreen& screen, const std::function<void(const ProbedControl&, const ProbedControl*)>& fn) {
    for (const auto& c : screen.controls()) visit(c, nullptr, fn);
}

// The parameter is unsigned because isalnum is undefined for negative values, which a plain char
// above 0x7F can be. Bytes from 0x80 up make up the multi-byte characters of UTF-8 and count as
// letters, so a break next to an accented letter is noticed too.
bool isWordCharacter(unsigned char c) { return std::isalnum(c) || c >= 0x80; }

// Whether the control or anything inside it shows something: a text, or a picture (the kit's
// picture control, or any control the probe describes with a tip and no text).
bool showsSomething(const ProbedControl& control) {
    for (const auto& t : control.texts)
        if (!t.text.empty()) return true;
    // A picture laid out with no width or no height puts nothing on the screen and does not count.
    if (control.className == "AssetLoader" && control.bounds.width > 0 && control.bounds.height > 0) return true;
    for (const auto& child : control.children)
        if (showsSomething(child)) return true;
    return false;
}

}  // namespace

// The tool tip is named only when there is no text at all; a text that is present but empty still
// prints as a pair of quotes.
std::string describeControl(const ProbedControl& control) {
    std::string out = control.className;
    if (control.name) out += " '" + *control.name + "'";
    if (control.text) out += " " + quoted(*control.text);
    else if (control.toolTip) out += " (tip " + quoted(*control.toolTip) + ")";
    return out + " " + place(control.bounds);
}

// Names only the fields the query sets. A text that needs to be merely contained is introduced by
// "with", as in: a Button with "Log"; a whole text follows the class directly.
std::string describeQuery(const ControlQuery& query) {
    std::string out = "a " + query.className.value_or("control");
    if (query.name) out += " '" + *query.name + "'";
    if (query.variant) out += " of variant " + *query.variant;
    if (query.text) out += (query.textContains ? " with " : " ") + quoted(*query.text);
    if (query.toolTip) out += " (tip " + quoted(*query.toolTip) + ")";
    return out;
}

// One text can yield several findings, since size, position, tool tip and line breaks are judged
// independently of each other.
std::vector<std::string> textsThatDoNotFit(const ProbedScreen& screen) {
    std::vector<std::string> found;
    visitAll(screen, [&](const ProbedControl& c, const ProbedControl*) {
        for (const auto& t : c.texts) {
            if (t.input) continue;
            const std::string who = describeControl(c) + ": text " + quoted(t.text);
            if (t.wordWrap) {
                if (t.height > t.box.height + kSlack)
                    found.push_back(who + " is " + pixels(t.height) + " px high in a field of " + pixels(t.box.height));
            } else if (t.width > t.box.width + kSlack) {
                // With the slack, a text 120.9 wide passes in a field of 120 and one of 121.5 is
                // reported.
                found.push_back(who + " is " + pixels(t.width) + " px wide in a field of " + pixels(t.box.width));
            }
            // The sideways cut below is tested only when the field lies inside its control, so one
            // misplaced field is not reported for both reasons.
            if (!inside(t.box, c.bounds)) found.push_back(who + " lies outside its control: field " + place(t.box));
            // Cut at the side of the area it is seen through (a scroll area scrolls up and down:
            // a text partly scrolled out above or below is not cut).
            else if (c.shown &&
                     (t.box.x < c.shown->x - kSlack || t.box.x + t.box.width > c.shown->x + c.shown->width + kSlack))
                found.push_back(who + " runs out of the side of what shows of it (" + place(*c.shown) + ")");
            // A text cut short says what it holds where the pointer rests on it.
            if (t.truncated && (!c.toolTip || c.toolTip->find(t.text) == std::string::npos))
                found.push_back(who + " is cut short without its whole text in a tool tip");
            // Writing i + 1 on the left keeps this right for an empty list, where size() - 1 would
            // wrap round to a huge number.
            for (std::size_t i = 0; i + 1 < t.lines.size(); ++i) {
                const std::string& line = t.lines[i];
                const std::string& next = t.lines[i + 1];
                // Looks at the last byte of a line and the first of the next: "Connec" / "tion" is
                // reported, while "re-" / "connect" passes because a hyphen is no word character.
                if (!line.empty() && !next.empty() && isWordCharacter(line.back()) && isWordCharacter(next.front()))
                    found.push_back(who + " breaks inside a word: " + quoted(line) + " / " + quoted(next));
            }
        }
    });
    return found;
}

namespace {

// Looks at direct children only. The parent is null for controls at the top level, and the answer
// is then false.
bool holds(const ProbedControl* parent, const ControlQuery& query) {
    return parent && std::any_of(parent->children.begin(), parent->children.end(),
                                 [&](const ProbedControl& c) { return query.matches(c); });
}

// Overlaps the screens are drawn with on purpose, each as narrow as the case.
struct DeliberateOverlap {
    const char* reason;
    // Receives the pair in child order, so an entry whose two controls differ has to test both
    // ways round. The parent may be null, and w is the width of the overlap in pixels.
    std::function<bool(const ProbedControl* parent, const ProbedControl& a, const ProbedControl& b, double w)> applies;
};
// One entry that applies silences the pair completely, on whichever screen it turns up, so a new
// entry should name its controls as exactly as it can.
const DeliberateOverlap kDeliberateOverlaps[] = {
    {"the header's shadow picture lies over the right end of the shadow strip under the section row",
     [](const ProbedControl*, const ProbedControl& a, const ProbedControl& b, double) {
         const ControlQuery strip{.className = "LayoutGroup", .variant = "image-bg-section-header-shadow"};
         const ControlQuery picture{.className = "AssetLoader"};
         return (strip.matches(a) && picture.matches(b)) || (picture.matches(a) && strip.matches(b));
     }},
    {"the location tree's Adjust View button is drawn over the tree's top right corner",
     [](const ProbedControl*, const ProbedControl& a, const ProbedControl& b, double) {
         // The button is told from others by its caption; if the program changes that caption,
         // this text has to follow.
         const ControlQuery button{.className = "Button", .text = "Adjust View"};
         return (a.className == "TreeView" && button.matches(b)) || (button.matches(a) && b.className == "TreeView");
     }},
    {"the search bar's filter chips are drawn over the left end of its input, whose text starts after them",
     [](const ProbedControl*, const ProbedControl& a, const ProbedControl& b, double) {
         // The chips must lie within the input and begin at most 4 px from its left edge: for an
         // input at x 100, chips at 103 are accepted and chips at 105 are reported.
         const auto overLeftEnd = [](const ProbedControl& input, const ProbedControl& chips) {
             return input.className == "TextInput" && chips.className == "LayoutGroup" &&
                    inside(chips.bounds, input.bounds) && chips.bounds.x - input.bounds.x <= 4;
         };
         return overLeftEnd(a, b) || overLeftEnd(b, a);
     }},
    {"the ping counters' row is laid out with a gap of -6, so that each caption's padding runs under "
     "its value",
     [](const ProbedControl* parent, const ProbedControl& a, const ProbedControl& b, double w) {
         // The row is recognised by its "Reachable:" caption among the siblings. The limit is the
         // gap of 6 plus the slack, so an overlap of 7 px passes and one of 9 px is still a
         // finding.
         return w <= 6 + kSlack && a.className == "Label" && b.className == "Label" &&
                holds(parent, {.className = "Label", .text = "Reachable:"});
     }},
};

}  // namespace

// Compares children of the same parent only, each pair once. A control lying over its own parent,
// or over a child of another parent, is not looked at.
std::vector<std::string> overlappingSiblings(const ProbedScreen& screen) {
    std::vector<std::string> found;
    auto check = [&](const std::vector<ProbedControl>& siblings, const ProbedControl* parent) {
        for (std::size_t i = 0; i < siblings.size(); ++i) {
            for (std::size_t j = i + 1; j < siblings.size(); ++j) {
                const auto& a = siblings[i];
                const auto& b = siblings[j];
                // A pop-up lies above what was there before it, by design.
                if (a.popUp || b.popUp) continue;
                // The overlap is measured on visibleBounds, but describeControl prints bounds, so
                // the size in a finding need not follow from the two places it names.
                const auto& ab = a.visibleBounds();
                const auto& bb = b.visibleBounds();
                const double w = overlap(ab.x, ab.width, bb.x, bb.width);
                const double h = overlap(ab.y, ab.height, bb.y, bb.height);
                // Both axes must exceed the slack: two rows stacked edge to edge share their full
                // width but a height of 0, and pass.
                if (w <= kSlack || h <= kSlack) continue;
                if (std::any_of(std::begin(kDeliberateOverlaps), std::end(kDeliberateOverlaps),
                                [&](const DeliberateOverlap& d) { return d.applies(parent, a, b, w); }))
                    continue;
                found.push_back(describeControl(a) + " overlaps " + describeControl(b) + " by " + pixels(w) + "x" +
                                pixels(h));
            }
        }
    };
    // The top-level controls are nobody's children, so the walk below would never compare them
    // with each other.
    check(screen.controls(), nullptr);
    visitAll(screen, [&](const ProbedControl& c, const ProbedControl*) { check(c.children, &c); });
    return found;
}

std::vector<std::string> gridCellsWithoutTheirValue(const ProbedScreen& screen) {
    std::vector<std::string> found;
    visitAll(screen, [&](const ProbedControl& row, const ProbedControl*) {
        // Other controls are passed over here, but the walk still goes on into their children,
        // which is how rows deep inside a grid are reached.
        if (!row.gridRow) return;
        for (std::size_t column = 0; column < row.gridRow->columns.size(); ++column) {
            const auto& expected = row.gridRow->columns[column];
            // A column without a value for this record may rightly look blank, so nothing is asked
            // of its cell.
            if (!expected.value || expected.value->empty()) continue;
            const std::string where =
                "row " + std::to_string(row.gridRow->row) + ", column " + quoted(expected.header.value_or("(none)"));
            // The cell is found by the column number it carries, not by its position among the
            // children, so other children and a different order do no harm. The three outcomes
            // below exclude each other: a column gives at most one finding.
            const auto cell = std::find_if(row.children.begin(), row.children.end(), [&](const ProbedControl& c) {
                return c.gridCell && c.gridCell->column == int(column);
            });
            if (cell == row.children.end())
                found.push_back(where + " has no cell for " + quoted(*expected.value) + " (" + describeControl(row) +
                                ")");
            else if (cell->bounds.width < kSlack)
                found.push_back(where + " has no room for " + quoted(*expected.value) + " (" + describeControl(*cell) +
                                ")");
            else if (!showsSomething(*cell))
                found.push_back(where + " shows nothing for " + quoted(*expected.value) + " (" +
                                describeControl(*cell) + ")");
        }
    });
    return found;
}

std::vector<std::string> emptyListsWithItems(const ProbedScreen& screen) {
    std::vector<std::string> found;
    visitAll(screen, [&](const ProbedControl& list, const ProbedControl*) {
        // Skips controls without an item count, empty collections, and lists less than 2 px high,
        // which have no room to show a row.
        if (!list.items || *list.items == 0 || list.visibleBounds().height < 2 * kSlack) return;
        bool rows = false;
        for (const auto& port : list.children)
            if (port.className == "ListViewPort" && !port.children.empty()) rows = true;
        if (!rows)
            found.push_back(describeControl(list) + " holds " + std::to_string(*list.items) + " items and shows none");
    });
    return found;
}

// Applies to the class ListView exactly. A single row nearly as high as the list marks the list as
// sideways and ends the check for all of it.
std::vector<std::string> listRowsShortOfTheirList(const ProbedScreen& screen) {
    // A list's border: the rows may stop this far inside its edges.
    constexpr double kBorder = 2;
    std::vector<std::string> found;
    visitAll(screen, [&](const ProbedControl& list, const ProbedControl*) {
        if (list.className != "ListView") return;
        // A row as high as the list belongs to one laid out sideways (a breadcrumb); its rows
        // end where their texts do.
        for (const auto& port : list.children)
            if (port.className == "ListViewPort")
                for (const auto& row : port.children)
                    if (row.bounds.height >= list.bounds.height - 2 * kBorder) return;
        // The edge that rows should reach: the list's right side, or the left side of a scroll bar
        // if that comes first. The minimum keeps a bar placed further right from widening the
        // range.
        double right = list.bounds.x + list.bounds.width;
        for (const auto& part : list.children)
            if (part.className == "VScrollBar") right = std::min(right, part.bounds.x);
        for (const auto& port : list.children) {
            if (port.className != "ListViewPort") continue;
            for (const auto& row : port.children) {
                // For a list from 10 to 310 with its scroll bar at 295, a row ending at 292 leaves
                // 3 and just passes, and one ending at 290 leaves 5 and is reported. A row
                // reaching past the edge gives a negative value and is no finding on that side.
                const double short_ = right - (row.bounds.x + row.bounds.width);
                if (short_ > kBorder + kSlack || row.bounds.x - list.bounds.x > kBorder + kSlack)
                    found.push_back(describeControl(row) + " stops " + pixels(short_) +
                                    " px short of its list's edge (" + describeControl(list) + ")");
            }
        }
    });
    return found;
}

std::vector<std::string> popUpsOutsideTheWindow(const ProbedScreen& screen) {
    // Pop-up bounds are compared with a window whose top left corner is 0,0. In a window 800 wide,
    // a pop-up ending at 801 passes by the slack and one ending at 802 does not.
    const ProbedBounds window{0, 0, double(screen.width()), double(screen.height())};
    std::vector<std::string> found;
    for (const auto* p : screen.popUps())
        if (!inside(p->bounds, window)) found.push_back(describeControl(*p) + " runs out of the window");
    return found;
}

std::vector<std::string> seeThroughPopUps(const ProbedScreen& screen) {
    // Rounded corners and a border leave a little uncovered; what shows the screen below through
    // its middle is far from this.
    constexpr double kOpaqueEnough = 0.97;
    std::vector<std::string> found;
    // A pop-up without a measured share is skipped. The conversion to int cuts the decimals off,
    // so 0.969 prints as 96 and not as the limit of 97 it fell short of.
    for (const auto* p : screen.popUps())
        if (p->opaque && *p->opaque < kOpaqueEnough)
            found.push_back(describeControl(*p) + " covers only " + std::to_string(int(*p->opaque * 100)) +
                            " % of its area: what lies below shows through");
    return found;
}

std::vector<std::string> calloutsOverInputs(const ProbedScreen& screen) {
    std::vector<std::string> found;
    for (const auto* p : screen.popUps()) {
        if (p->className.find("Callout") == std::string::npos) continue;
        for (const auto& top : screen.controls()) {
            // Leaves out pop-ups with all they contain, so a callout is not held against its own
            // buttons or those of another pop-up.
            if (top.popUp) continue;
            visit(top, nullptr, [&](const ProbedControl& c, const ProbedControl*) {
                // Whatever a user types into, ticks, picks from or presses.
                static const std::vector<std::string> inputs{
                    "TextInput",     "TextArea", "Check",          "Radio",  "ToggleSwitch",
                    "PopUpListView", "ComboBox", "NumericStepper", "Button", "PopUpDatePicker"};
                // Returning here skips only this control, so an input nested in a plain group is
                // still reached. A covered combo box and a covered button inside it give a line
                // each.
                if (std::find(inputs.begin(), inputs.end(), c.className) == inputs.end()) return;
                const auto& pb = p->visibleBounds();
                const auto& cb = c.visibleBounds();
                const double w = overlap(pb.x, pb.width, cb.x, cb.width);
                const double h = overlap(pb.y, pb.height, cb.y, cb.height);
                if (w > kSlack && h > kSlack) found.push_back(describeControl(*p) + " covers " + describeControl(c));
            });
        }
    }
    return found;
}

// Parents are visited before their children, so the last hit is the innermost of a focused control
// and its inner part. If unrelated controls are focused, the last one in tree order wins.
const ProbedControl* focusedControl(const ProbedScreen& screen) {
    const ProbedControl* innermost = nullptr;
    visitAll(screen, [&](const ProbedControl& c, const ProbedControl*) {
        if (c.focused) innermost = &c;
    });
    return innermost;
}

std::vector<std::string> focusFindings(const ProbedScreen& screen) {
    // The focused controls in depth-first order; a control and its focused inner part form a
    // chain, each inside the one before.
    std::vector<std::vector<const ProbedControl*>> chains;
    // The ancestors of the control being walked, outermost first. The control itself is added only
    // after its own focus test and removed once its children are done.
    std::vector<const ProbedControl*> path;
    std::function<void(const ProbedControl&)> walk = [&](const ProbedControl& c) {
        if (c.focused) {
            // The newest chain grows only if its last control is an ancestor of this one. A
            // focused combo box with a focused input inside makes one chain; a second focused
            // input beside the first starts another, because the first is not on the path.
            const bool insideLast =
                !chains.empty() && std::find(path.begin(), path.end(), chains.back().back()) != path.end();
            if (insideLast) chains.back().push_back(&c);
            else chains.push_back({&c});
        }
        path.push_back(&c);
        for (const auto& child : c.children) walk(child);
        path.pop_back();
    };
    for (const auto& c : screen.controls()) walk(c);
    if (chains.size() == 1) {
        // Under a modal pop-up the keys belong to it (or to what opened above it, a drop-down's list).
        const auto& top = screen.controls();
        // The value top.size() stands for no modal pop-up. The loop keeps the last match, so with
        // several open the one latest in the list decides.
        std::size_t modal = top.size();
        for (std::size_t i = 0; i < top.size(); ++i)
            if (top[i].popUp && top[i].modal) modal = i;
        if (modal == top.size()) return {};
        for (std::size_t i = modal; i < top.size(); ++i) {
            bool inside = false;
            // Comparing addresses works because both walks hand out the same elements of the
            // screen.
            visit(top[i], nullptr,
                  [&](const ProbedControl& c, const ProbedControl*) { inside = inside || &c == chains[0].back(); });
            if (inside) return {};
        }
        return {"the focus is on " + describeControl(*chains[0].back()) + ", under the modal " +
                describeControl(top[modal]) + ": the keys go where the user cannot see"};
    }
    // No control in the tree says it is focused, so the screen's separate focus record decides
    // between nothing focused, focused but scrolled away, and focused somewhere out of sight.
    if (chains.empty()) {
        const auto& focus = screen.focus();
        if (!focus) return {"no control has the focus"};
        // Scrolled out of its area with the rest of the form: it keeps the focus, as it should.
        if (focus->onStage && focus->shown && !focus->inView) return {};
        return {"no visible control has the focus: it is on a " + focus->className +
                (focus->onStage ? " " + place(focus->bounds) : " that is not on the window")};
    }
    // Names the innermost control of each chain, the one that says most about where the focus
    // went.
    std::string all;
    for (const auto& chain : chains) all += (all.empty() ? "" : "; ") + describeControl(*chain.back());
    return {std::to_string(chains.size()) + " controls say they have the focus: " + all};
}

std::vector<std::string> screenFindings(const ProbedScreen& screen) {
    std::vector<std::string> all;
    // A rule takes part by standing in this list, and the findings keep its order. The list needs
    // entries of one type, so each has to take a screen and return strings.
    for (const auto& rule : {textsThatDoNotFit, overlappingSiblings, gridCellsWithoutTheirValue,
                             listRowsShortOfTheirList, popUpsOutsideTheWindow, seeThroughPopUps, calloutsOverInputs}) {
        auto found = rule(screen);
        all.insert(all.end(), found.begin(), found.end());
    }
    return all;
}

std::vector<std::string> outputFindings(const std::string& output, const std::string& projectDir,
                                        const std::vector<std::string>& allowed) {
    // The console colours each line by its level.
    static const std::regex colour("\x1b\\[[0-9;]*m");
    // Matches whole words in capitals only, so "ERRORS" or "error" does not make a line severe.
    static const std::regex severe(R"(\b(ERROR|FATAL)\b)");
    // A trace names its source file from the project's folder ("src/..."), not by where the
    // build machine keeps it, nor from the build folder ("../src/...").
    static const std::regex outsidePath(R"((^|[\s(\[])(\.\./|/[^\s]*/)src/[A-Za-z])");
    // The colours must go before the search: a colour code ends in the letter m, and directly
    // before ERROR it would leave no word boundary for the pattern to match.
    const std::string plain = std::regex_replace(output, colour, "");
    std::vector<std::string> found;
    std::istringstream lines(plain);
    std::string previous;
    // Counted, not listed: every trace line would say the same.
    int outsidePaths = 0;
    std::string firstOutsidePath;
    for (std::string line; std::getline(lines, line);) {
        // Blank lines do not touch the remembered line, so a repeat is noticed even with an empty
        // line in between.
        if (line.empty()) continue;
        const bool isSevere = std::regex_search(line, severe);
        // Tested before the allowed texts, which therefore cannot excuse a repeat. Only
        // neighbouring lines are compared, whole; three equal ones give two findings.
        if (isSevere && line == previous) found.push_back("printed twice: " + line);
        previous = line;
        // An empty folder would leave just "/src/" to search for and hit unrelated paths. The
        // plain search also finds a project path that contains a space or follows a quotation
        // mark, which the pattern does not match. A line counts once even if both apply.
        if ((!projectDir.empty() && line.find(projectDir + "/src/") != std::string::npos) ||
            std::regex_search(line, outsidePath))
            if (++outsidePaths == 1) firstOutsidePath = line;
        // Comes after the path count, so an allowed line can still add to it. An empty string
        // among the allowed texts is found in any line and would excuse them all.
        if (std::any_of(allowed.begin(), allowed.end(),
                        [&](const std::string& text) { return line.find(text) != std::string::npos; }))
            continue;
        if (isSevere || line.find("failed to validate") != std::string::npos ||
            line.find("BAD state!") != std::string::npos)
            found.push_back("logged: " + line);
    }
    if (outsidePaths > 0)
        found.push_back(std::to_string(outsidePaths) +
                        " lines name a source file by a path outside the project, the first: " + firstOutsidePath);
    return found;
}

}  // namespace korvel::testing
