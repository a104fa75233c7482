#pragma once

#include <exception>
#include <functional>
#include <vector>

namespace shared::qorxScripts::crashreport {

// The callbacks that hear of an exception that escaped the event loop, called first added
// first. The template application base adds its FATAL logger once its log targets exist; an
// exception that escapes before that finds the list empty.
class ExceptionListener {
public:
    using Callback = std::function<void(const std::exception_ptr&)>;

    ExceptionListener() = delete;

    // The process's exit status after an exception escaped the event loop (EX_SOFTWARE): never
    // 0, so that whoever started the program sees the crash. The start marker stays, and the
    // next start offers the crash report.
    static constexpr int EXIT_CODE_AFTER_CRASH = 70;

    // The live context part's list.
    static std::vector<Callback>& onException();

    // Hands the exception to every callback in order. A callback that throws is reported on
    // standard error and the others still run: the process is ending with what it has.
    static void notify(const std::exception_ptr& error);
    // What the start-up function does with an exception that escaped the event loop: notify,
    // then the exit status to end the process with.
    static int reportEscapedException(const std::exception_ptr& error);

    static void resetForTests() { onException() = {}; }
};

}  // namespace shared::qorxScripts::crashreport
