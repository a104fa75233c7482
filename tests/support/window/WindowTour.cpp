/*
 * Walks a program's window through named steps and turns what breaks the rules into test failures.
 * A step waits for a screen that holds still, takes its picture, then judges the screen, the focus
 * and the newly printed output; tabWalk judges the order in which Tab moves the focus. Both number
 * their pictures from one counter and hand their findings to report, which stores them and lets
 * the test go on. Output is read by offset, so the process pointer and the offset have to change
 * together. The pick functions return lookups that run anew on each probed screen.
 */
#include "support/window/WindowTour.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "support/window/ScreenRules.hpp"

namespace korvel::testing {

namespace {

// Every control's class and place, in order: equal for two probes of a screen that stands still.
std::string geometry(const ProbedScreen& screen) {
    std::string out;
    std::function<void(const ProbedControl&)> add = [&](const ProbedControl& c) {
        char line[160];
        // One decimal hides tiny jitter: 10.01 and 10.04 both print as 10.0 and count as the same
        // place.
        std::snprintf(line, sizeof line, "%s %.1f %.1f %.1f %.1f\n", c.className.c_str(), c.bounds.x, c.bounds.y,
                      c.bounds.width, c.bounds.height);
        out += line;
        for (const auto& child : c.children) add(child);
    };
    for (const auto& c : screen.controls()) add(c);
    return out;
}

// The leading zero keeps the pictures in step order when sorted by name, up to 99: step 7 named
// menu gives 07-menu.png, step 12 gives 12-menu.png.
std::string numbered(int n, const std::string& name) {
    return (n < 10 ? "0" : "") + std::to_string(n) + "-" + name + ".png";
}

// Compares addresses, not contents, so both controls must come from the same ProbedScreen.
bool hasInside(const ProbedControl& outer, const ProbedControl& inner) {
    if (&outer == &inner) return true;
    for (const auto& child : outer.children)
        if (hasInside(child, inner)) return true;
    return false;
}

}  // namespace

ControlPick pick(std::string what, ControlQuery query) {
    return {std::move(what), [query](const ProbedScreen& s) { return s.find(query); }};
}

namespace {

// Counts matches from zero, a parent before its children, and leaves `outer` itself out. An index
// past the last match gives null.
const ProbedControl* nthInside(const ProbedControl& outer, const ControlQuery& query, std::size_t index) {
    std::vector<const ProbedControl*> found;
    std::function<void(const ProbedControl&)> visit = [&](const ProbedControl& c) {
        if (query.matches(c)) found.push_back(&c);
        for (const auto& child : c.children) visit(child);
    };
    for (const auto& child : outer.children) visit(child);
    return index < found.size() ? found[index] : nullptr;
}

// Returns the parent of the match, not the match. A control's own children are all tested before
// any of them is entered, so a group that holds the sibling directly wins over one nested in it.
const ProbedControl* holderOf(const ProbedControl& c, const ControlQuery& sibling) {
    for (const auto& child : c.children)
        if (sibling.matches(child)) return &c;
    for (const auto& child : c.children)
        if (const auto* found = holderOf(child, sibling)) return found;
    return nullptr;
}

}  // namespace

ControlPick pickIn(std::string what, ControlQuery within, ControlQuery query, std::size_t index,
                   std::optional<ControlPick> outer) {
    return {std::move(what), [within, query, index, outer](const ProbedScreen& s) -> const ProbedControl* {
                // When `outer` is given, `within` is not used at all. A container that is not on
                // the screen gives null, just as an absent control does.
                const auto* in = outer ? outer->pick(s) : s.find(within);
                return in ? nthInside(*in, query, index) : nullptr;
            }};
}

ControlPick pickBeside(std::string what, ControlQuery sibling, ControlQuery query, std::size_t index) {
    return {std::move(what), [sibling, query, index](const ProbedScreen& s) -> const ProbedControl* {
                // Only the first holder is searched: if it has too few matches the result is null
                // and no later group is tried. A top-level control that matches `sibling` has no
                // holder and is not found.
                for (const auto& top : s.controls())
                    if (const auto* holder = holderOf(top, sibling)) return nthInside(*holder, query, index);
                return nullptr;
            }};
}

WindowTour::WindowTour(WindowDriver& driver) : driver_(driver) {
    // The pictures of an earlier run would be taken for this one's.
    std::error_code ignored;
    // An absent folder is passed over. screen.json is spared because step copies it and names it
    // in its failures as the last description.
    if (std::filesystem::is_directory(driver_.outputDir(), ignored))
        for (const auto& entry : std::filesystem::directory_iterator(driver_.outputDir(), ignored))
            if (entry.path().extension() == ".png" ||
                (entry.path().extension() == ".json" && entry.path().stem() != "screen"))
                std::filesystem::remove(entry.path(), ignored);
}

std::optional<ProbedScreen> WindowTour::waitUntilSettled(const WindowDriver::Condition& shown,
                                                         std::chrono::milliseconds deadline) {
    std::string last;
    return driver_.waitFor(
        [&](const ProbedScreen& s) {
            if (!shown(s)) {
                // The two equal probes must follow each other directly, so a probe where the state
                // is gone starts the comparison over.
                last.clear();
                return false;
            }
            std::string now = geometry(s);
            const bool still = now == last;
            last = std::move(now);
            return still;
        },
        deadline);
}

std::optional<ProbedScreen> WindowTour::step(const std::string& name, const WindowDriver::Condition& shown,
                                             const StepExpect& expect) {
    // The number is used up before the wait, so a step that fails still has its own picture.
    const std::string picture = numbered(++steps_, name);
    auto screen = waitUntilSettled(shown);
    // Taken whether or not the state was shown, since the failure below points to this picture.
    driver_.screenshot(picture);
    lastPicture_ = driver_.outputDir() / picture;
    // The description the step was judged on, beside its picture, for a person to look into.
    std::error_code ignored;
    std::filesystem::copy_file(driver_.outputDir() / "screen.json",
                               std::filesystem::path(lastPicture_).replace_extension(".json"),
                               std::filesystem::copy_options::overwrite_existing, ignored);
    if (!screen) {
        // The last description stays in the output folder as screen.json.
        ADD_FAILURE() << "tour step " << name << ": the screen never showed it (picture " << lastPicture_.string()
                      << ", last description " << (driver_.outputDir() / "screen.json").string() << ")";
        // What was printed during the failed step is still judged here, or it would be reported
        // under the next step's name.
        checkOutput(name);
        return std::nullopt;
    }
    std::vector<std::string> found = screenFindings(*screen);
    auto add = [&](std::vector<std::string> more) { found.insert(found.end(), more.begin(), more.end()); };
    if (expect.oneFocus) add(focusFindings(*screen));
    if (expect.focus) {
        const auto* focused = focusedControl(*screen);
        // A wanted control that is absent is a finding of its own. `focused` is null when nothing
        // has the focus, and the message then says so.
        const auto* wanted = expect.focus->pick(*screen);
        if (!wanted) found.push_back("the focus should be on " + expect.focus->what + ", which is not on the screen");
        // The control itself or its inner part that takes the keys (a combo box's input).
        else if (!wanted->focused && !(focused && hasInside(*wanted, *focused)))
            found.push_back("the focus should be on " + expect.focus->what + " (" + describeControl(*wanted) +
                            "), but it is on " + (focused ? describeControl(*focused) : std::string("nothing")));
    }
    report(name, found);
    checkOutput(name);
    return screen;
}

void WindowTour::checkOutput(const std::string& when) {
    const ProgramProcess* run = nullptr;
    try {
        // A std::logic_error from run means there is no process to read, which ends the check
        // without a finding.
        run = &driver_.run();
    } catch (const std::logic_error&) {
        return;
    }
    // The offset counts bytes of one process's output, so another process starts again from zero.
    if (run != run_) run_ = run, outputSeen_ = 0;
    const std::string output = run->output();
    if (output.size() <= outputSeen_) return;
    // Only whole lines: the rest is looked at next time.
    const auto end = output.rfind('\n');
    // A last newline before the offset belongs to a line already judged, so only an unfinished
    // line is new.
    if (end == std::string::npos || end < outputSeen_) return;
    // With 10 bytes seen and the last newline at 24, the 15 bytes from 10 to 24 are judged and the
    // next look starts at 25.
    const std::string fresh = output.substr(outputSeen_, end + 1 - outputSeen_);
    outputSeen_ = end + 1;
    report(when + " (program output)", outputFindings(fresh, KORVEL_PROJECT_DIR, allowedOutput_));
}

void WindowTour::allowOutput(std::string text) { allowedOutput_.push_back(std::move(text)); }

namespace {

// Stops come from different probes, so addresses cannot tell them apart; class and exact bounds
// stand in for identity.
bool sameStop(const ProbedControl& a, const ProbedControl& b) {
    return a.className == b.className && a.bounds.x == b.bounds.x && a.bounds.y == b.bounds.y &&
           a.bounds.width == b.bounds.width && a.bounds.height == b.bounds.height;
}

// Whether `b` comes after `a` when the screen is read: below it, or beside it to the right.
bool readsAfter(const ProbedControl& a, const ProbedControl& b) {
    // Rows may overlap by this much and still count as separate: with `a` at y 10 and 20 high, a
    // `b` at y 28 is already below it. Controls that overlap more share a row and are ordered by
    // their left edges.
    constexpr double slack = 2;
    const auto& ra = a.visibleBounds();
    const auto& rb = b.visibleBounds();
    if (rb.y >= ra.y + ra.height - slack) return true;
    if (ra.y >= rb.y + rb.height - slack) return false;
    return rb.x >= ra.x - slack;
}

}  // namespace

std::vector<ProbedControl> WindowTour::tabWalk(const std::string& name, std::size_t indexedFirst, int presses) {
    std::vector<ProbedControl> stops;
    std::vector<std::string> found;
    auto screen = driver_.probe();
    const auto* first = screen ? focusedControl(*screen) : nullptr;
    if (!first) {
        report(name, {"the Tab walk cannot start: no control has the focus"});
        return stops;
    }
    stops.push_back(*first);
    bool closed = false;
    for (int i = 0; i < presses; ++i) {
        const ProbedControl before = stops.back();
        if (!driver_.key("Tab")) break;
        // A lost focus also ends the wait, so that case does not cost the full three seconds.
        auto moved = driver_.waitFor(
            [&](const ProbedScreen& s) {
                const auto* now = focusedControl(s);
                return !now || !sameStop(*now, before);
            },
            std::chrono::seconds(3));
        // After a timeout a fresh probe still lets the focus rules run and the stuck stop be
        // named.
        if (!moved) moved = driver_.probe();
        if (!moved) break;
        auto one = focusFindings(*moved);
        for (auto& f : one)
            found.push_back("after Tab " + std::to_string(i + 1) + " from " + describeControl(before) + ": " + f);
        const auto* now = focusedControl(*moved);
        if (!now) break;
        if (sameStop(*now, before)) {
            found.push_back("Tab " + std::to_string(i + 1) + " leaves the focus on " + describeControl(before));
            break;
        }
        // Only a return to the first stop closes the walk; coming back to a later one goes on
        // until the presses run out.
        if (sameStop(*now, stops.front())) {
            closed = true;
            break;
        }
        stops.push_back(*now);
    }
    // Read as a ring, the order goes back up exactly once: from the last control of the screen
    // to its first. Every other step back up is a stop out of the reading order. With indexed
    // stops first, the rest runs from the first unindexed stop to the last without a wrap.
    std::vector<std::string> ups;
    const std::size_t from = std::min(indexedFirst, stops.size());
    // With indexed stops in front, the step from the last stop to the first says nothing about the
    // reading order, so it is left out.
    const bool ring = closed && from == 0;
    // Three stops in a ring give the pairs 0-1, 1-2 and 2-0; without the ring the last pair is
    // dropped. With two indexed stops out of five, only 2-3 and 3-4 are compared.
    for (std::size_t i = from; i + 1 < stops.size() + (ring ? 1 : 0); ++i) {
        const auto& a = stops[i];
        const auto& b = stops[(i + 1) % stops.size()];
        if (!readsAfter(a, b)) ups.push_back("from " + describeControl(a) + " back up to " + describeControl(b));
    }
    // A ring is allowed one way up. Beyond that all of them are listed, because nothing here tells
    // the proper wrap from the wrong step.
    if (ups.size() > (ring ? 1u : 0u))
        for (const auto& up : ups) found.push_back("Tab goes out of the reading order: " + up);
    driver_.screenshot(numbered(++steps_, name));
    // Set before report runs, which prints this path.
    lastPicture_ = driver_.outputDir() / numbered(steps_, name);
    // The order for a person to read beside the pictures.
    std::ofstream order(driver_.outputDir() / (numbered(steps_, name).substr(0, 3) + name + ".txt"));
    for (const auto& stop : stops) order << describeControl(stop) << "\n";
    report(name, found);
    return stops;
}

void WindowTour::skipOutput() {
    try {
        run_ = &driver_.run();
    } catch (const std::logic_error&) {
        return;
    }
    const std::string output = run_->output();
    const auto end = output.rfind('\n');
    // An unfinished last line is not skipped: after "a\nb" the offset is 2, and the line starting
    // with b is judged once it ends.
    outputSeen_ = end == std::string::npos ? 0 : end + 1;
}

void WindowTour::report(const std::string& step, const std::vector<std::string>& found) {
    if (found.empty()) return;
    std::string list;
    for (const auto& f : found) {
        list += "  - " + f + "\n";
        findings_.push_back(step + ": " + f);
    }
    // One failure carries the whole list, and ADD_FAILURE does not return from the test, so the
    // walk can continue.
    ADD_FAILURE() << "tour step " << step << " (picture " << lastPicture_.string() << "):\n" << list;
}

}  // namespace korvel::testing
