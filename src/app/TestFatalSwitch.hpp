#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/runtime/FrameLoop.hpp"

namespace app {

// For the window tests only: a run started with the variable naming a file watches for that
// file, and once it appears removes it and throws from a timer, which the frame loop reports as
// an uncaught error: the same path a real fault takes, so that the crash log is written as it
// would be. A user's run, without the variable, has none.
class TestFatalSwitch {
public:
    static inline const std::string VARIABLE = "KORVEL_TEST_FATAL_ERROR_FILE";
    static inline const std::string MESSAGE = "a fatal error raised on request for a test";
    // How often the file is looked for.
    static constexpr double CHECK_INTERVAL_MS = 200;

    // Null when the variable is unset or empty.
    static std::unique_ptr<TestFatalSwitch> fromEnvironment();

    explicit TestFatalSwitch(std::filesystem::path trigger);
    ~TestFatalSwitch();
    TestFatalSwitch(const TestFatalSwitch&) = delete;
    TestFatalSwitch& operator=(const TestFatalSwitch&) = delete;

private:
    void check();

    std::filesystem::path trigger_;
    platform::runtime::TimeoutId timeout_ = 0;
};

}  // namespace app
