#include "support/window/WindowDriver.hpp"

#include <signal.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "sim/testing/SimProcess.hpp"
#include "support/window/ExternalPrograms.hpp"

namespace korvel::testing {

namespace stdfs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// How often a wait looks again at what it waits for.
constexpr auto kPollInterval = std::chrono::milliseconds(20);
// Between two probes of a wait: the program draws at 30 frames a second, so a probe per frame
// or two sees every change without keeping the program busy with descriptions.
constexpr auto kProbeInterval = std::chrono::milliseconds(50);

std::string readFile(const stdfs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

stdfs::path defaultOutputDir() {
    std::string name = "unnamed";
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
        name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterised names carry '/'.
    for (auto& c : name)
        if (c == '/') c = '_';
    return stdfs::path(KORVEL_BINARY_DIR) / "window-tests" / name;
}

// Whether the process has a handler for the signal (the kernel's view, so that a signal is never
// sent to a program that would die of it).
bool catchesSignal(pid_t pid, int number) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) != 0) continue;
        const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
        return (mask >> (number - 1)) & 1ULL;
    }
    return false;
}

std::string pixels(double v) { return std::to_string(static_cast<long>(std::lround(v))); }

}  // namespace

WindowDriver::WindowDriver() : WindowDriver(Options{}) {}

WindowDriver::WindowDriver(Options options)
    : options_(std::move(options)),
      outputDir_(options_.outputDir.empty() ? defaultOutputDir() : options_.outputDir),
      xvfb_(findProgram("Xvfb")),
      xdotool_(findProgram("xdotool")),
      import_(findProgram("import")) {
    // A home of its own for every test, emptied first, so that no earlier run's data (the start
    // marker above all) changes what the program does.
    home_ = outputDir_ / "home";
    stdfs::remove_all(home_);
    stdfs::create_directories(home_);
    stdfs::create_directories(dataDir());
    stdfs::permissions(home_, stdfs::perms::owner_all);
    probeFile_ = outputDir_ / "screen.json";
}

WindowDriver::~WindowDriver() {
    // A failed test may leave the program running: it goes first, then the script that waits for
    // it (whose own clean-up ends the demo's sim), then the sim and the display.
    if (programPid_ > 0 && run_ && !run_->waitForExit(std::chrono::milliseconds(0))) ::kill(programPid_, SIGKILL);
    if (run_) run_->waitForExit(std::chrono::seconds(10));
    run_.reset();
    sim_.reset();
    display_.reset();
    if (previousDisplay_) {
        if (previousDisplay_->empty()) ::unsetenv("DISPLAY");
        else ::setenv("DISPLAY", previousDisplay_->c_str(), 1);
    }
}

std::string WindowDriver::missingTools() const {
    if (xvfb_.empty()) return "Xvfb is not installed (package xvfb); the real-window test cannot run";
    if (xdotool_.empty()) return "xdotool is not installed; nothing can find or drive the window";
    return {};
}

bool WindowDriver::startDisplay() {
    display_ = std::make_unique<VirtualDisplay>(xvfb_, options_.screen);
    if (display_->display().empty()) return false;
    // xdotool and import run from the test's own environment.
    if (!previousDisplay_) {
        const char* before = std::getenv("DISPLAY");
        previousDisplay_ = before ? before : "";
    }
    ::setenv("DISPLAY", display_->display().c_str(), 1);
    return true;
}

const std::string& WindowDriver::display() const {
    static const std::string none;
    return display_ ? display_->display() : none;
}

stdfs::path WindowDriver::dataDir() const { return home_ / "data"; }

tools::sim::testing::SimProcess& WindowDriver::startSim(const nlohmann::json& scenario) {
    sim_ = std::make_unique<tools::sim::testing::SimProcess>(scenario);
    return *sim_;
}

tools::sim::testing::SimProcess& WindowDriver::sim() {
    if (!sim_) throw std::logic_error("WindowDriver::sim: no sim started");
    return *sim_;
}

bool WindowDriver::launch(const std::vector<std::string>& arguments,
                          const std::map<std::string, std::string>& environment) {
    if (!sim_) throw std::logic_error("WindowDriver::launch: start the sim first");
    std::map<std::string, std::string> env;
    for (const auto& [name, value] : sim_->clientEnvironment()) env[name] = value;
    for (const auto& [name, value] : environment) env[name] = value;
    return startProgram((stdfs::path(KORVEL_BINARY_DIR) / "korvel").string(), arguments, std::move(env), false);
}

bool WindowDriver::launchDemo(const std::map<std::string, std::string>& environment) {
    std::map<std::string, std::string> env = environment;
    env["KORVEL_DEMO_DATA"] = dataDir().string();
    return startProgram((stdfs::path(KORVEL_PROJECT_DIR) / "scripts" / "run-demo").string(), {KORVEL_BINARY_DIR},
                        std::move(env), true);
}

bool WindowDriver::startProgram(const std::string& program, const std::vector<std::string>& arguments,
                                std::map<std::string, std::string> environment, bool throughScript) {
    if (run_ && programPid_ > 0 && !run_->waitForExit(std::chrono::milliseconds(0)))
        throw std::logic_error("WindowDriver: the program is still running; end it before the next launch");
    std::map<std::string, std::string> env{{"DISPLAY", display()},
                                           {"WAYLAND_DISPLAY", ""},
                                           {"SDL_VIDEODRIVER", "x11"},
                                           {"HOME", home_.string()},
                                           {"XDG_DATA_HOME", dataDir().string()},
                                           {"XDG_CONFIG_HOME", (home_ / ".config").string()},
                                           {"KORVEL_TEST_PROBE", probeFile_.string()}};
    for (auto& [name, value] : environment) env[name] = std::move(value);
    windowId_.clear();
    pointerInWindow_ = false;
    programPid_ = -1;
    run_ = std::make_unique<ProgramProcess>(program, arguments, env,
                                            outputDir_ / ("run-" + std::to_string(++runs_) + ".out"));
    if (!run_->started()) return false;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    if (throughScript) {
        // The script prints the program's pid once the sim is ready and the program started.
        static const std::regex pid("Korvel pid ([0-9]+)");
        std::smatch m;
        while (Clock::now() < deadline) {
            const std::string out = run_->output();
            if (std::regex_search(out, m, pid)) {
                programPid_ = static_cast<pid_t>(std::stol(m[1]));
                break;
            }
            if (run_->waitForExit(std::chrono::milliseconds(0))) return false;
            std::this_thread::sleep_for(kPollInterval);
        }
    } else {
        programPid_ = run_->pid();
    }
    if (programPid_ <= 0) return false;
    return waitForProbeHandler(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
}

bool WindowDriver::waitForProbeHandler(std::chrono::milliseconds bound) {
    const auto deadline = Clock::now() + bound;
    while (Clock::now() < deadline) {
        if (catchesSignal(programPid_, SIGUSR1)) return true;
        if (::kill(programPid_, 0) != 0) break;
        std::this_thread::sleep_for(kPollInterval);
    }
    lastScreenText_ = "(the program never installed the screen probe's handler)";
    return false;
}

ProgramProcess& WindowDriver::run() {
    if (!run_) throw std::logic_error("WindowDriver::run: nothing launched");
    return *run_;
}

void WindowDriver::signal(int number) const {
    if (programPid_ > 0) ::kill(programPid_, number);
}

std::optional<int> WindowDriver::waitForExit(std::chrono::milliseconds deadline) {
    auto status = run_ ? run_->waitForExit(deadline) : std::nullopt;
    // In the sanitizer build the leak check runs after the program has ended its run; its own
    // thread-stopping tracer now and then crashes there, a fault of the sanitizer runtime, and the
    // exit status becomes the runtime's 1. The run ended as it meant to, so that status is not the
    // program's: it counts as 0, said aloud. A leak the check did find still fails the test.
    if (status == 1) {
        const std::string out = run_->output();
        if (out.find("Tracer caught signal") != std::string::npos &&
            out.find("LeakSanitizer has encountered a fatal error") != std::string::npos &&
            out.find("ERROR: LeakSanitizer: detected memory leaks") == std::string::npos) {
            std::fprintf(stderr,
                         "WindowDriver: the leak check at the program's exit could not run (the sanitizer's "
                         "tracer crashed); counting the exit as clean\n");
            return 0;
        }
    }
    return status;
}

std::optional<ProbedScreen> WindowDriver::probe() { return probeWithPoll(kPollInterval); }

std::optional<ProbedScreen> WindowDriver::probeWithPoll(std::chrono::milliseconds poll) {
    if (programPid_ <= 0 || !catchesSignal(programPid_, SIGUSR1)) {
        lastScreenText_ = "(no running program with the screen probe)";
        return std::nullopt;
    }
    // The program replaces the file in one rename: once it exists again it is whole and new.
    std::error_code ignored;
    stdfs::remove(probeFile_, ignored);
    ::kill(programPid_, SIGUSR1);
    const auto deadline = Clock::now() + options_.probeTimeout;
    while (Clock::now() < deadline) {
        if (stdfs::exists(probeFile_)) {
            const std::string text = readFile(probeFile_);
            lastScreenText_ = text;
            auto screen = ProbedScreen::parse(text);
            if (!screen) lastScreenText_ = "(the probe wrote no description)\n" + text;
            return screen;
        }
        if (::kill(programPid_, 0) != 0) break;
        std::this_thread::sleep_for(poll);
    }
    lastScreenText_ = "(the program did not answer the probe)";
    return std::nullopt;
}

std::optional<ProbedScreen> WindowDriver::waitFor(const Condition& condition, std::chrono::milliseconds deadline) {
    const auto end = Clock::now() + deadline;
    do {
        if (auto screen = probe(); screen && condition(*screen)) return screen;
        if (run_ && run_->waitForExit(std::chrono::milliseconds(0))) return std::nullopt;
        std::this_thread::sleep_for(kProbeInterval);
    } while (Clock::now() < end);
    return std::nullopt;
}

std::optional<ProbedControl> WindowDriver::waitForControl(const ControlQuery& query,
                                                          std::chrono::milliseconds deadline) {
    auto screen = waitFor([&](const ProbedScreen& s) { return s.find(query) != nullptr; }, deadline);
    if (!screen) return std::nullopt;
    return *screen->find(query);
}

bool WindowDriver::waitForNoControl(const ControlQuery& query, std::chrono::milliseconds deadline) {
    return waitFor([&](const ProbedScreen& s) { return s.find(query) == nullptr; }, deadline).has_value();
}

std::string WindowDriver::windowId(std::chrono::milliseconds deadline) {
    if (!windowId_.empty()) return windowId_;
    const auto end = Clock::now() + deadline;
    do {
        const std::string out = outputOf({xdotool_, "search", "--name", "^" + options_.windowTitle + "$"});
        if (const auto line = out.substr(0, out.find('\n')); !line.empty()) return windowId_ = line;
        std::this_thread::sleep_for(kProbeInterval);
    } while (Clock::now() < end);
    return {};
}

bool WindowDriver::clickAt(double x, double y) {
    const std::string id = windowId();
    if (id.empty()) return false;
    if (runToEnd({xdotool_, "mousemove", "--window", id, pixels(x), pixels(y)}) != 0) return false;
    pointerInWindow_ = true;
    return runToEnd({xdotool_, "click", "1"}) == 0;
}

bool WindowDriver::click(const ProbedControl& control) {
    // The middle of what shows: a control half scrolled out of its area is clicked where it is seen.
    return clickAt(control.visibleBounds().centreX(), control.visibleBounds().centreY());
}

bool WindowDriver::wheel(const ProbedControl& over, int notches) {
    const std::string id = windowId();
    if (id.empty()) return false;
    const auto& area = over.visibleBounds();
    if (runToEnd({xdotool_, "mousemove", "--window", id, pixels(area.centreX()), pixels(area.centreY())}) != 0)
        return false;
    pointerInWindow_ = true;
    // X buttons 4 and 5 are the wheel turned up and down.
    const std::string button = notches < 0 ? "4" : "5";
    return runToEnd({xdotool_, "click", "--repeat", std::to_string(std::abs(notches)), "--delay", "20", button}) == 0;
}

bool WindowDriver::pointerIntoWindow() {
    if (pointerInWindow_) return true;
    const std::string id = windowId();
    if (id.empty() || runToEnd({xdotool_, "mousemove", "--window", id, "1", "1"}) != 0) return false;
    return pointerInWindow_ = true;
}

bool WindowDriver::key(const std::string& keys) { return key(keys, std::chrono::milliseconds(20)); }

bool WindowDriver::key(const std::string& keys, std::chrono::milliseconds delay) {
    if (!pointerIntoWindow()) return false;
    std::vector<std::string> args{xdotool_, "key", "--delay", std::to_string(delay.count())};
    std::istringstream words(keys);
    for (std::string word; words >> word;) args.push_back(word);
    return runToEnd(args) == 0;
}

std::optional<std::chrono::microseconds> WindowDriver::answerTime(const std::function<bool()>& input,
                                                                  const Condition& shown,
                                                                  std::chrono::milliseconds deadline) {
    const auto start = Clock::now();
    if (!input()) return std::nullopt;
    const auto end = start + deadline;
    do {
        // A fine poll of the probe's file: the figure should not carry the driver's own pauses.
        if (auto screen = probeWithPoll(std::chrono::milliseconds(1)); screen && shown(*screen))
            return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
        if (run_ && run_->waitForExit(std::chrono::milliseconds(0))) return std::nullopt;
    } while (Clock::now() < end);
    return std::nullopt;
}

bool WindowDriver::type(const std::string& text) {
    if (!pointerIntoWindow()) return false;
    // "--": a text that starts with '-' (a password may) is typed, not read as an option.
    return runToEnd({xdotool_, "type", "--delay", "20", "--", text}) == 0;
}

bool WindowDriver::screenshot(const std::string& name) {
    if (import_.empty()) {
        std::cout << "imagemagick's import is missing: no screenshot " << name << "\n";
        return false;
    }
    // The window hands its drawing to the X server, which receives it when the program next
    // looks for input, a frame later: one more probe round passes that frame, so the picture shows
    // at least what the last probe described.
    if (programPid_ > 0 && run_ && !run_->waitForExit(std::chrono::milliseconds(0))) probe();
    const auto shot = outputDir_ / name;
    return runToEnd({import_, "-window", "root", shot.string()}) == 0 && stdfs::exists(shot);
}

}  // namespace korvel::testing
