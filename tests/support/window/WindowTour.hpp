#pragma once

// A walk through the program's screens in the real window, one step per state a user can reach:
// each step waits until the screen shows the state and has stopped moving, checks the rules every
// screen keeps (ScreenRules.hpp) on it and on what the program printed since the step before,
// checks where the focus is, and keeps a numbered screenshot in the test's output folder. A broken
// rule fails the test with the step's name, its picture and what was found; the walk goes on, so
// that one run shows every fault along the way.
//
//     WindowTour tour(driver);
//     tour.step("start-screen", onTheSignInForm, {.focus = ControlQuery{.className = "TextInput"}});
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/window/ProbedScreen.hpp"
#include "support/window/WindowDriver.hpp"

namespace korvel::testing {

// One control of a screen, picked out by the step that expects something of it.
struct ControlPick {
    // What it is, for the failure message ("the e-mail field").
    std::string what;
    std::function<const ProbedControl*(const ProbedScreen&)> pick;
};
// The first control matching the query.
ControlPick pick(std::string what, ControlQuery query);
// The index-th control matching `query` inside the first control matching `within` (inside the
// control `outer` picks, when given).
ControlPick pickIn(std::string what, ControlQuery within, ControlQuery query, std::size_t index = 0,
                   std::optional<ControlPick> outer = std::nullopt);

// The index-th control matching `query` in the group that holds a control matching `sibling`
// (the fields of the row that a label names).
ControlPick pickBeside(std::string what, ControlQuery sibling, ControlQuery query, std::size_t index = 0);

// What a tour step expects beyond the rules every screen keeps.
struct StepExpect {
    // The control that must hold the focus, where the screen names one.
    std::optional<ControlPick> focus = std::nullopt;
    // Whether exactly one control must have the focus. Off only while a screen is on its way
    // (say why at the call); every screen a user can act on has one.
    bool oneFocus = true;
};

class WindowTour {
public:
    explicit WindowTour(WindowDriver& driver);

    // Waits (bounded) until `shown` holds on a screen that has stopped moving, then checks it.
    // Absent, with a failure added, when the state never showed.
    std::optional<ProbedScreen> step(const std::string& name, const WindowDriver::Condition& shown,
                                     const StepExpect& expect = {});
    // What the rules found at the steps so far (the failures are added as they are found).
    const std::vector<std::string>& findings() const { return findings_; }
    // The picture of the last step.
    const std::filesystem::path& lastPicture() const { return lastPicture_; }

    // The screen once `shown` holds and two probes in a row find every control where it was.
    std::optional<ProbedScreen> waitUntilSettled(const WindowDriver::Condition& shown,
                                                 std::chrono::milliseconds deadline = std::chrono::seconds(12));
    // Checks the program's output since the last look (also at the end of a run, after its exit).
    void checkOutput(const std::string& when);
    // Passes over what the program printed so far, for a run whose faults are provoked on purpose.
    void skipOutput();
    // Lines containing `text` are not findings from now on: a fault the test provokes (say why at
    // the call). A line printed twice in a row still is.
    void allowOutput(std::string text);

    // Presses Tab from where the focus is until it comes back there (at most `presses` times),
    // each press waiting until the focus has moved, and checks the walk: every stop has exactly one
    // focused control, and the stops follow the reading order (top to bottom, left to right) but
    // for one wrap back to the top. Returns the stops in order (each the focused control).
    //
    // `indexedFirst`: the walk starts on the first of that many stops that the screen gives tab
    // indexes. Indexed stops come before every other stop of the window, in the order of their
    // indexes (a form's fields and its button ahead of the header above it), so they are not
    // judged by where they lie; the other stops still follow the reading order among themselves.
    std::vector<ProbedControl> tabWalk(const std::string& name, std::size_t indexedFirst = 0, int presses = 40);

private:
    void report(const std::string& step, const std::vector<std::string>& found);

    WindowDriver& driver_;
    int steps_ = 0;
    const ProgramProcess* run_ = nullptr;
    std::size_t outputSeen_ = 0;
    std::vector<std::string> findings_;
    std::vector<std::string> allowedOutput_;
    std::filesystem::path lastPicture_;
};

}  // namespace korvel::testing
