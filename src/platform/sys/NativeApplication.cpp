/*
 * Ties the process's launch, signals and end to the frame loop. start() queues "invoke" on the
 * loop; the signal handler only sets flags, which onEnterFrame() turns into an exit request, an
 * immediate exit or a user signal event on the loop's thread. The instance lives in a slot of the
 * current SysContext, but the flags and saved signal actions are process-wide, because signal
 * handling is. They must be restored before the instance is dropped, which release() and the
 * destructor both see to.
 */
#include "platform/sys/NativeApplication.hpp"

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/runtime/FrameLoop.hpp"
#include "platform/sys/InvokeEvent.hpp"
#include "platform/sys/SysContext.hpp"

namespace platform::sys {

namespace {
using platform::runtime::DataEvent;
using platform::runtime::Event;
using platform::runtime::FrameLoop;

// A handler may portably write to volatile sig_atomic_t. Each flag holds one bit of news, so
// several equal signals before a frame lead to one reaction.
volatile std::sig_atomic_t gInterruptRequested = 0;
volatile std::sig_atomic_t gTerminateRequested = 0;
volatile std::sig_atomic_t gUserSignalRequested = 0;

// The three arrays share their index: gPrevious[1] and gReplaced[1] belong to SIGTERM.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction gPrevious[3];
bool gReplaced[3] = {false, false, false};
struct sigaction gPreviousUser;

// Async-signal-safe: sets a flag and nothing else.
extern "C" void onSignal(int signal) {
    if (signal == SIGINT) {
        gInterruptRequested = 1;
    } else if (signal == SIGUSR1) {
        gUserSignalRequested = 1;
    } else {
        gTerminateRequested = 1;
    }
}

// What every handled signal gets: the flag setter, restarting interrupted system calls.
struct sigaction flagSettingAction() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return action;
}

std::shared_ptr<NativeApplication>& instanceSlot() { return SysContext::current().application(); }
}  // namespace

std::shared_ptr<NativeApplication> NativeApplication::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot = std::make_shared<NativeApplication>();
    return slot;
}

void NativeApplication::resetForTests() { release(SysContext::current()); }

// Restores the handlers before clearing the flags, so a late signal cannot set a flag again
// through onSignal() and reach the next instance.
void NativeApplication::release(SysContext& part) {
    auto& slot = part.application();
    if (slot) slot->restoreSignalHandlers();
    slot.reset();
    part.applicationMade() = false;  // even when a test still holds the old instance
    gInterruptRequested = 0;
    gTerminateRequested = 0;
    gUserSignalRequested = 0;
}

// The mark is kept in the context and not derived from the slot, because the slot is still empty
// while getInstance() is constructing the object.
NativeApplication::NativeApplication() {
    bool& made = SysContext::current().applicationMade();
    if (made) throw std::logic_error("NativeApplication is a singleton: use NativeApplication::getInstance()");
    made = true;
}

NativeApplication::~NativeApplication() { restoreSignalHandlers(); }

void NativeApplication::start(int argc, char** argv) {
    std::vector<std::string> args;
    // Starts at 1 to skip the program's name; a null entry becomes an empty text, since a
    // std::string must not be built from null.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    start(std::move(args));
}

void NativeApplication::start(std::vector<std::string> arguments) {
    arguments_ = std::move(arguments);
    std::error_code ec;
    // With the error code, a current folder that cannot be read gives an empty text instead of an
    // exception.
    std::string cwd = std::filesystem::current_path(ec).string();
    std::weak_ptr<NativeApplication> weak = sharedAs<NativeApplication>();
    // Holds the instance weakly, so a queued call does not keep it alive after a reset. Listeners
    // are looked up when the call runs, so one added after start() but before then still gets the
    // event.
    FrameLoop::instance().post([weak, args = arguments_, cwd] {
        auto self = weak.lock();
        if (!self || !self->hasEventListener(InvokeEvent::INVOKE)) return;
        self->dispatchEvent(std::make_shared<InvokeEvent>(args, cwd));
    });
}

void NativeApplication::installSignalHandlers() {
    // Without this guard a second call would save onSignal itself as the previous action, and the
    // original could not be restored.
    if (!handlersInstalled_) {
        const struct sigaction action = flagSettingAction();
        for (std::size_t i = 0; i < std::size(kSignals); ++i) {
            gReplaced[i] = false;
            // Only reads the current action, so that an ignored signal can be left untouched. A
            // signal skipped here keeps gReplaced false, and restoring passes over it.
            if (::sigaction(kSignals[i], nullptr, &gPrevious[i]) != 0) continue;
            // Started under nohup, or in the background by a shell: the caller asked for the
            // hang-up or the interrupt to be ignored, and it stays ignored.
            if (kSignals[i] != SIGTERM && gPrevious[i].sa_handler == SIG_IGN) continue;
            if (::sigaction(kSignals[i], &action, nullptr) != 0) {
                throw std::system_error(errno, std::generic_category(), "sigaction");
            }
            gReplaced[i] = true;
        }
        handlersInstalled_ = true;
    }
    FrameLoop::instance().addEventListener(Event::ENTER_FRAME, this, &NativeApplication::onEnterFrame);
}

void NativeApplication::installUserSignalHandler() {
    if (!userHandlerInstalled_) {
        const struct sigaction action = flagSettingAction();
        if (::sigaction(SIGUSR1, &action, &gPreviousUser) != 0) {
            throw std::system_error(errno, std::generic_category(), "sigaction");
        }
        userHandlerInstalled_ = true;
    }
    FrameLoop::instance().addEventListener(Event::ENTER_FRAME, this, &NativeApplication::onEnterFrame);
}

// Repeated calls do no harm: each group clears its flag once restored, so the destructor can run
// this again after release().
void NativeApplication::restoreSignalHandlers() {
    if (userHandlerInstalled_) {
        ::sigaction(SIGUSR1, &gPreviousUser, nullptr);
        userHandlerInstalled_ = false;
    }
    if (!handlersInstalled_) return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        if (gReplaced[i]) ::sigaction(kSignals[i], &gPrevious[i], nullptr);
        gReplaced[i] = false;
    }
    handlersInstalled_ = false;
}

void NativeApplication::onEnterFrame(Event&) { processPendingSignals(); }

// Termination goes first and drops a pending interrupt, because it must not wait for a cancelable
// question. Each flag is cleared before its event is raised, so a signal arriving while listeners
// run is kept for the next call.
void NativeApplication::processPendingSignals() {
    if (gTerminateRequested) {
        gTerminateRequested = 0;
        gInterruptRequested = 0;
        exit(0);
        return;
    }
    if (gInterruptRequested) {
        gInterruptRequested = 0;
        requestExit();
    }
    if (gUserSignalRequested) {
        gUserSignalRequested = 0;
        dispatchEvent(std::make_shared<Event>(USER_SIGNAL));
    }
}

bool NativeApplication::requestExit() {
    if (exiting_) return true;
    bool allowed = dispatchEvent(std::make_shared<Event>(EXITING, false, true));
    if (allowed) exit(0);
    // Returns the state and not "allowed": a listener may prevent the request and yet call exit()
    // itself, and then the program is exiting.
    return exiting_;
}

void NativeApplication::exit(int exitCode) {
    if (!exiting_) {
        // Set before the event is raised, so a listener that calls exit() or requestExit() does
        // not raise "exit" a second time.
        exiting_ = true;
        try {
            dispatchEvent(std::make_shared<DataEvent>(EXIT, exitCode));
        } catch (...) {
            // A failing exit hook must not keep the program running.
            FrameLoop::instance().stop(exitCode);
            throw;
        }
    }
    FrameLoop::instance().stop(exitCode);
}

}  // namespace platform::sys
