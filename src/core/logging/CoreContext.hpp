#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "core/logging/Trace.hpp"

namespace core::logging {
class LoggerImpl;
namespace targets {
class WriterThread;
}
}  // namespace core::logging

namespace core {

// What the core layer keeps for the whole program: the default logger, the trace hook, the
// writer threads of the file and console targets, and which places of the targets have failed.
// A part made by its owner (a test, later the program's one context) is the live part from its
// constructor to its destructor; while none is, the process has a part of its own, made on first
// use and never destroyed, since threads log while the process ends. The system's names
// (Logger::global() and the rest of the facade, Trace::setHook(), FileTarget::writer(),
// SysPrintTarget::writer()) go to the live part.
//
// Threads that log through a made part must have ended before it goes. Its writer threads are
// detached: each holds its writer (queue, lock) and each queued line its target, so a writer
// outlives the part until its thread has seen that it is to end.
//
// Still process-wide: the console's descriptors and lock (the console is the process's, and a
// writer thread may print on it after its part has gone), the count of target failures, the
// registry of file targets flushed at exit, and the per-thread caches of the log lines.
class CoreContext {
public:
    struct LoggerState {
        std::mutex mutex;
        std::shared_ptr<logging::LoggerImpl> global;
        bool initialized = false;
    };
    struct TraceState {
        std::mutex mutex;
        // Shared rather than copied per line: a copy of the function would allocate at every trace.
        std::shared_ptr<const logging::Trace::Hook> hook;
        std::int32_t readsThrough = std::numeric_limits<std::int32_t>::max();
    };
    struct FailureState {
        std::mutex mutex;
        std::map<std::string, std::uint64_t, std::less<>> counts;
    };

    // Becomes the live part. Throws std::logic_error while another made part lives.
    CoreContext();
    // Writes what its writer threads still hold queued (on the calling thread, as at exit) and
    // tells them to end; takes back the platform's handlers its logger installed; the trace
    // filter goes back to the part that is live next.
    ~CoreContext();
    CoreContext(const CoreContext&) = delete;
    CoreContext& operator=(const CoreContext&) = delete;

    // The live part, else the process's own.
    static CoreContext& current();

    LoggerState& logger() { return logger_; }
    TraceState& trace() { return trace_; }
    FailureState& targetFailures() { return failures_; }
    // Each thread starts with its first line.
    logging::targets::WriterThread& fileWriter() { return *fileWriter_; }
    logging::targets::WriterThread& sysPrintWriter() { return *sysPrintWriter_; }

private:
    struct ProcessOwn {};
    explicit CoreContext(ProcessOwn);

    LoggerState logger_;
    TraceState trace_;
    FailureState failures_;
    std::shared_ptr<logging::targets::WriterThread> fileWriter_;
    std::shared_ptr<logging::targets::WriterThread> sysPrintWriter_;
};

}  // namespace core
