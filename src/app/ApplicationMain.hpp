#pragma once

#include <string>
#include <vector>

namespace app {

// The start-up glue: readies the process, keeps a second start from running beside the first,
// opens the window (1128 by 768, titled with the application's name, 30 frames a second), puts
// the main object on its stage and runs the frame loop until the run ends. Returns the process's
// exit status: 0 after a clean end, ExceptionListener::EXIT_CODE_AFTER_CRASH after an exception
// escaped the loop.
class ApplicationMain {
public:
    ApplicationMain() = delete;

    struct Options {
        // No window: the stage is drawn off screen (for machines without a display).
        bool headless = false;
    };

    // Names the file that the window tests' screen probe writes on SIGUSR1 (see ScreenProbe).
    static inline const std::string TEST_PROBE_VARIABLE = "KORVEL_TEST_PROBE";

    static int main(int argc, char** argv);
    static int run(const std::vector<std::string>& arguments, const Options& options);

    // Process-wide state gets its start values, in dependency order, before anything reads it.
    static void initialiseStatics();
    // Flushes the log targets and lets them go, which closes their files.
    static void closeLogs();
};

}  // namespace app
