#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/sys/FileDescriptor.hpp"
#include "platform/sys/ProcessError.hpp"
#include "platform/sys/ProcessResult.hpp"

namespace platform::sys {

// Where one of the child's standard streams goes.
enum class StreamMode {
    Inherit,  // the parent's own descriptor
    Null,     // /dev/null
    Pipe,     // a pipe whose other end the parent keeps
};

struct SpawnOptions {
    StreamMode input = StreamMode::Null;
    StreamMode output = StreamMode::Pipe;
    StreamMode error = StreamMode::Inherit;
    // The child starts there; the parent's own current folder never changes. A folder that
    // cannot be entered fails the start like a missing program (ENOENT, ENOTDIR, EACCES …).
    std::optional<std::string> workingDirectory;
};

// The one place child processes are created: posix_spawnp from an argument list, argv[0]
// looked up in PATH, never through a shell. The child starts with every signal at its default
// action and an empty signal mask, whatever this process has installed. Every descriptor the
// parent keeps is close-on-exec, so no other child inherits it.
//
// The child is not reaped when this object goes: the caller reaps it exactly once, with
// waitForExit() or collectOutput(), from whichever thread suits it.
class ChildProcess {
public:
    using Arguments = std::vector<std::string>;

    // Throws ProcessError ("Cannot start <program>: <reason>", with the errno value) when the
    // child cannot be created, and for an empty program name or an argument holding a NUL.
    static ChildProcess spawn(const Arguments& argv, const SpawnOptions& options);

    // Blocks until the child ends and reaps it.
    static int waitForExit(pid_t pid);

    // Reads standard output (which must be a pipe) to its end, then reaps the child. With a
    // time-out, a child still writing or holding its output open at the deadline is killed
    // (SIGKILL); the output read so far is kept.
    ProcessResult collectOutput(std::optional<double> timeoutMs = std::nullopt);

    pid_t pid = -1;
    // The parent's ends of the pipes; empty for a stream that is not on a pipe.
    FileDescriptor input;
    FileDescriptor output;
    FileDescriptor error;
};

}  // namespace platform::sys
