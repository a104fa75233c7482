#pragma once

// Drives the real program in its window on a virtual display, for end-to-end tests: starts Xvfb,
// the sim and the program (or the demo script, as `make run` does), reads the screen through the
// program's screen probe, waits on conditions over it until a deadline, clicks and types with
// xdotool and keeps screenshots and the program's output in the test's output folder.
//
//     WindowDriver driver;
//     if (auto why = driver.missingTools(); !why.empty()) GTEST_SKIP() << why;
//     ASSERT_TRUE(driver.startDisplay());
//     driver.startSim(scenario);
//     ASSERT_TRUE(driver.launch());
//     auto button = driver.waitForControl({.className = "Button", .text = "Sign In"});
//     ASSERT_TRUE(button) << driver.lastScreenText();
//     driver.click(*button);
//
// Every wait polls what the program shows or prints, bounded by a deadline; none sleeps for a
// fixed time in the hope that the program is done.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/window/ProbedScreen.hpp"
#include "support/window/ProgramProcess.hpp"

namespace tools::sim::testing {
class SimProcess;
}

namespace korvel::testing {

class VirtualDisplay;

class WindowDriver {
public:
    using Condition = std::function<bool(const ProbedScreen&)>;

    struct Options {
        // The virtual display's screen (width x height x depth).
        std::string screen = "1280x1024x24";
        // The window's title, by which xdotool finds it.
        std::string windowTitle = "Korvel 3";
        // Screenshots and the program's output; empty: window-tests/<suite>.<test> in the build folder.
        std::filesystem::path outputDir;
        // How long a single probe may take before it counts as unanswered.
        std::chrono::milliseconds probeTimeout{10000};
    };

    WindowDriver();
    explicit WindowDriver(Options options);
    ~WindowDriver();
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;

    // Empty when every outside program is there; otherwise why the test must skip.
    std::string missingTools() const;
    // Starts Xvfb. False when it did not start.
    bool startDisplay();
    const std::string& display() const;
    const std::filesystem::path& outputDir() const { return outputDir_; }
    // The program's data folder (XDG_DATA_HOME); it stays from one launch to the next.
    std::filesystem::path dataDir() const;

    // The sim with the scenario, for launch().
    tools::sim::testing::SimProcess& startSim(const nlohmann::json& scenario);
    tools::sim::testing::SimProcess& sim();

    // The program in its window against the sim, with the launch arguments and the environment
    // changed as given (an empty value removes a name). Waits until the program answers the probe.
    bool launch(const std::vector<std::string>& arguments = {},
                const std::map<std::string, std::string>& environment = {});
    // The program as `make run` starts it: scripts/run-demo, with the sim's demo scenario.
    bool launchDemo(const std::map<std::string, std::string>& environment = {});

    // The process started last: the program, or the demo script around it.
    ProgramProcess& run();
    // The program's own pid (also under the demo script), or -1.
    pid_t programPid() const { return programPid_; }
    // Sends the program a signal.
    void signal(int number) const;
    // Waits until the run ends: its exit status, -1 after a signal, absent at the deadline.
    std::optional<int> waitForExit(std::chrono::milliseconds deadline = std::chrono::seconds(30));

    // Asks the probe for the screen once. Absent when the program did not answer in time.
    std::optional<ProbedScreen> probe();
    // Probes until the condition holds for a screen (returned) or the deadline passes (absent).
    std::optional<ProbedScreen> waitFor(const Condition& condition,
                                        std::chrono::milliseconds deadline = std::chrono::seconds(20));
    // Probes until a control matches the query; the first match.
    std::optional<ProbedControl> waitForControl(const ControlQuery& query,
                                                std::chrono::milliseconds deadline = std::chrono::seconds(20));
    // Probes until no control matches the query.
    bool waitForNoControl(const ControlQuery& query, std::chrono::milliseconds deadline = std::chrono::seconds(20));
    // The last description read (for failure messages), or why there is none.
    const std::string& lastScreenText() const { return lastScreenText_; }

    // The window's X id (found by title within the deadline), or empty.
    std::string windowId(std::chrono::milliseconds deadline = std::chrono::seconds(20));
    // Turns the mouse wheel over a control, down for positive notches, up for negative ones.
    bool wheel(const ProbedControl& over, int notches);
    // Clicks the centre of the part of a control that shows (window pixels). False when xdotool
    // failed.
    bool click(const ProbedControl& control);
    bool clickAt(double x, double y);
    // Keys by xdotool's names ("Return", "Tab", "ctrl+q"), and text typed character by character,
    // into the window (the pointer is moved into it first, since the display has no window manager).
    bool key(const std::string& keys);
    bool type(const std::string& text);
    // The same keys with the given pause after each (xdotool's --delay), for a test that times
    // what follows a single key and wants no pause of the tool's own in the figure.
    bool key(const std::string& keys, std::chrono::milliseconds delay);

    // Gives the input, then probes back to back (no pause between probes) until the condition
    // holds: how long from just before the input to the answer of the probe that showed its
    // effect. Absent when the input failed, the program ended or the deadline passed. The figure
    // holds the input tool's start and the probe's own round (at least one frame), so it is what
    // the user waits at most.
    std::optional<std::chrono::microseconds> answerTime(const std::function<bool()>& input, const Condition& shown,
                                                        std::chrono::milliseconds deadline = std::chrono::seconds(20));
    // A PNG of the whole display into the output folder, showing at least what the last probe
    // described; false when it could not be taken
    // (imagemagick missing is no failure: the test goes on without a picture).
    bool screenshot(const std::string& name);

private:
    bool startProgram(const std::string& program, const std::vector<std::string>& arguments,
                      std::map<std::string, std::string> environment, bool throughScript);
    bool waitForProbeHandler(std::chrono::milliseconds deadline);
    bool pointerIntoWindow();
    std::optional<ProbedScreen> probeWithPoll(std::chrono::milliseconds poll);

    Options options_;
    std::filesystem::path outputDir_;
    std::filesystem::path home_;
    std::filesystem::path probeFile_;
    std::string xvfb_, xdotool_, import_;
    std::unique_ptr<VirtualDisplay> display_;
    // The test's DISPLAY before startDisplay() set it, put back when the driver goes.
    std::optional<std::string> previousDisplay_;
    std::unique_ptr<tools::sim::testing::SimProcess> sim_;
    std::unique_ptr<ProgramProcess> run_;
    pid_t programPid_ = -1;
    int runs_ = 0;
    std::string windowId_;
    bool pointerInWindow_ = false;
    std::string lastScreenText_ = "(nothing probed yet)";
};

}  // namespace korvel::testing
