#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/EventDispatcher.hpp"

namespace platform::sys {

class SysContext;

// The running application as the desktop sees it: its launch arguments, the "invoke" event
// that carries them, the cancellable "exiting" request and the "exit" that ends the run.
//
// Signals: SIGINT is a normal exit request (a cancellable "exiting"; unless a listener
// prevents it, the program exits with code 0). SIGTERM and SIGHUP end the program cleanly
// without asking: "exit" is raised at once, so the exit hooks run, and the frame loop stops.
// The signal handler itself only sets a flag; the frame loop turns the flag into the events on
// the main thread, at its next frame.
class NativeApplication final : public platform::runtime::EventDispatcher {
public:
    // Raised on an exit request; cancelable (preventDefault keeps the program running).
    static inline const platform::runtime::EventType<platform::runtime::Event>& EXITING =
        platform::runtime::Event::EXITING;
    // Raised once when the program ends through exit(); a DataEvent whose data is the exit
    // code. Not cancelable.
    static inline const platform::runtime::EventType<platform::runtime::DataEvent> EXIT{"exit"};
    // Raised on the main thread at the next frame after SIGUSR1, once installUserSignalHandler()
    // asked for it. Signals that arrive before the frame are raised once.
    static inline const platform::runtime::EventType<platform::runtime::Event> USER_SIGNAL{"userSignal"};

    static std::shared_ptr<NativeApplication> getInstance();
    // Restores the signal handlers that were in place before and drops the instance.
    static void resetForTests();

    // Use getInstance(); a second instance throws std::logic_error.
    NativeApplication();
    ~NativeApplication() override;

    // Records the launch arguments (without the program name) and, on the next frame, raises
    // "invoke" with them when a listener for it exists at that moment.
    void start(int argc, char** argv);
    void start(std::vector<std::string> arguments);
    const std::vector<std::string>& arguments() const { return arguments_; }

    // Installs the handlers of SIGINT, SIGTERM and SIGHUP and starts watching for them on the
    // current frame loop.
    void installSignalHandlers();
    // Installs the handler of SIGUSR1 (left at its default, which ends the process, unless
    // something asks for it) and starts watching for it on the current frame loop.
    void installUserSignalHandler();
    bool userSignalHandlerInstalled() const { return userHandlerInstalled_; }
    // Restores what was in place before both install calls.
    void restoreSignalHandlers();
    // Turns signals received since the last call into events; the frame loop calls it each frame.
    void processPendingSignals();

    // A normal exit request: raises a cancelable "exiting"; when no listener prevented it,
    // exit(0) follows. Returns whether the program is now exiting.
    bool requestExit();
    // Ends the run: raises "exit" with the code (once), then stops the frame loop with it.
    void exit(int exitCode = 0);
    bool isExiting() const { return exiting_; }

    std::string className() const override { return "NativeApplication"; }

private:
    friend class SysContext;
    // Restores the signal handlers of the part's instance, drops it and clears the signals' flags.
    static void release(SysContext& part);

    void onEnterFrame(platform::runtime::Event& event);

    std::vector<std::string> arguments_;
    bool exiting_ = false;
    bool handlersInstalled_ = false;
    bool userHandlerInstalled_ = false;
};

}  // namespace platform::sys
