#pragma once

// Rules every screen of the program keeps, whatever it shows, checked on what the screen probe
// describes and on what the program printed. Each returns what it found wrong, one line per fault,
// naming the control by class, text and place, so that a failed window test says what a person
// would see on its screenshot. An empty answer means the rule holds.
#include <string>
#include <vector>

#include "support/window/ProbedScreen.hpp"

namespace korvel::testing {

// "Button \"Connect\" at 12,400 120x30": how a finding names a control.
std::string describeControl(const ProbedControl& control);
// "a Button \"Login\"": what a query looks for, in a finding.
std::string describeQuery(const ControlQuery& query);

// Every text of a visible control fits the room its field gives it (a wrapped text its height, a
// one-line text its width), its field lies inside the control, a text cut short behind an
// ellipsis offers its whole text as the control's tool tip, and a wrapped text breaks between
// words, never inside one. Input fields scroll their text and are left out; their prompts are not.
std::vector<std::string> textsThatDoNotFit(const ProbedScreen& screen);

// No two visible sibling controls overlap, unless one of them is a pop-up above the other.
std::vector<std::string> overlappingSiblings(const ProbedScreen& screen);

// Every grid row on the screen shows something (a text or a picture) in each cell whose column
// has a text for the row's record.
std::vector<std::string> gridCellsWithoutTheirValue(const ProbedScreen& screen);

// A list, grid or tree whose collection holds items shows rows for them.
std::vector<std::string> emptyListsWithItems(const ProbedScreen& screen);

// Every row of a list reaches across the list (less its border and a scroll bar that shows), so
// that a row's highlight and separator span the list.
std::vector<std::string> listRowsShortOfTheirList(const ProbedScreen& screen);

// Every pop-up lies inside the window.
std::vector<std::string> popUpsOutsideTheWindow(const ProbedScreen& screen);

// Every pop-up is drawn over a background of its own, not over whatever lies below it.
std::vector<std::string> seeThroughPopUps(const ProbedScreen& screen);

// A callout never lies over a control a user types into, ticks, picks from or presses: it stays
// readable and takes its clicks.
std::vector<std::string> calloutsOverInputs(const ProbedScreen& screen);

// Exactly one visible control has the focus (a control and the inner part that takes the keys,
// such as a combo box and its input, count as one; a control scrolled out of view keeps it), and
// while a modal pop-up is open it is inside that pop-up or above it.
std::vector<std::string> focusFindings(const ProbedScreen& screen);
// The innermost control that has the focus, or null.
const ProbedControl* focusedControl(const ProbedScreen& screen);

// Every screen rule above at once.
std::vector<std::string> screenFindings(const ProbedScreen& screen);

// What the program printed that a clean run never prints: a line at ERROR or FATAL level, a
// platform diagnostic of a control that failed to validate, a source file named other than from
// the project's folder (by its absolute path, or from the build folder), a socket's "BAD state!",
// an ERROR line printed twice.
// `allowed`: texts of lines that are no finding (faults a test provokes), unless printed twice.
std::vector<std::string> outputFindings(const std::string& output, const std::string& projectDir,
                                        const std::vector<std::string>& allowed = {});

}  // namespace korvel::testing
