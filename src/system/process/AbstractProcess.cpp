/*
 * Launches a child program on three pipes and gathers its output and exit status in a shared Core.
 * In threaded mode two readers and, unless disabled, a waiter post messages to Core's deque, and
 * the pump applies them in order to the buffers and flags. The pump ends once both streams have
 * ended and, where a waiter runs, the exit is reported; it then calls finish() and leaves the
 * ProcessManager. Inline mode bypasses the deque and does the same work on the caller's thread.
 * finish() and closeChild() expect Core's mutex to be held.
 */
#include "system/process/AbstractProcess.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "core/logging/Logger.hpp"
#include "system/process/Message.hpp"
#include "system/process/ProcessManager.hpp"
#include "system/process/ProcessTools.hpp"

extern char** environ;

namespace korvel::system::process {

struct AbstractProcess::Core {
    std::string cmd;
    std::vector<std::string> args;
    std::optional<std::string> workingDirectory;
    PerformanceSettings settings;

    std::mutex mutex;
    std::condition_variable finishedCv;
    network::BlockingDeque<std::string> deque;
    // Atomic because the accessors read these fields without taking the mutex.
    std::atomic<int> pid{0};
    std::atomic<bool> running{false};
    std::atomic<bool> exited{false};
    // -1 means that no exit status is known yet; the pump tests for it before waiting on the child
    // itself.
    std::atomic<int> exitCode{-1};
    bool hasChild = false;
    bool childMissing = false;
    bool reaped = false;
    bool closed = false;
    // Set by finish() alone and never cleared; waitFinished() waits for it.
    std::atomic<bool> finalDone{false};
    bool stdoutFinished = false, stderrFinished = false, done = false;
    StringBuffer stdoutBuffer, stderrBuffer;
    int stdinFd = -1, stdoutFd = -1, stderrFd = -1;
    // One byte written to [1] stops both readers. They poll [0] but never read the byte, so it
    // stays visible to the second reader after the first has seen it.
    int stopPipe[2] = {-1, -1};

    void post(const MessageObject& m) { deque.pushBack(Message::fromMessageObject(m)); }
};

namespace {
using Core = AbstractProcess::Core;

void sleepSeconds(double s) {
    if (s > 0) std::this_thread::sleep_for(std::chrono::duration<double>(s));
}

// Folds a wait status into one number in the manner of a shell: exit(3) gives 3, while death by
// SIGTERM (15) gives 128 + 15 = 143.
int decodeStatus(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 0;
}

// Blocks until the child ends. An interrupted wait is repeated; any other failure of waitpid gives
// 0.
int waitChild(Core& c) {
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(c.pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    return r < 0 ? 0 : decodeStatus(status);
}

// Creates the child with its three streams on pipes. A command that cannot be found gives no
// child: the runner reports it as the child-process facility always has, on standard error
// with status 1.
void spawn(Core& c) {
    // Close-on-exec keeps the runner's pipe ends out of the child. Otherwise the child would hold
    // a writer to its own standard input and never see it end. The dup2 copies on 0, 1 and 2 stay
    // open across the exec.
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]), ::close(in[1]);
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(in[0]), ::close(in[1]), ::close(out[0]), ::close(out[1]);
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // The change of directory happens in the child, so the calling process keeps its own.
    if (c.workingDirectory) posix_spawn_file_actions_addchdir_np(&actions, c.workingDirectory->c_str());
    // argv[0] is the command itself: "ls" with {"-l"} becomes "ls", "-l", nullptr. argvText must
    // be complete before pointers into its strings are taken, as growing the vector could move
    // them.
    std::vector<std::string> argvText = {c.cmd};
    argvText.insert(argvText.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (auto& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Searches PATH and returns the error number directly, which is why rc and not errno is
    // examined below.
    const int rc = ::posix_spawnp(&pid, c.cmd.c_str(), &actions, nullptr, argv.data(), environ);
    // The child's ends are closed next, whatever the result. While this process kept a write end
    // of out or err open, the readers would never reach end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]), ::close(out[1]), ::close(err[1]);
    if (rc == ENOENT || rc == EACCES || rc == ENOEXEC || rc == ENOTDIR) {
        ::close(in[1]), ::close(out[0]), ::close(err[0]);
        // hasChild is set even without a child so that a later start() does nothing. reaped keeps
        // the pump from waiting on pid 0, which to waitpid means any child in the caller's process
        // group.
        c.childMissing = true;
        c.hasChild = true;
        c.reaped = true;
        c.pid = 0;
        return;
    }
    if (rc != 0) {
        ::close(in[1]), ::close(out[0]), ::close(err[0]);
        throw std::runtime_error(c.cmd + ": " + std::strerror(rc));
    }
    c.stdinFd = in[1];
    c.stdoutFd = out[0];
    c.stderrFd = err[0];
    // Without a stop pipe the runner still works: the readers then poll their stream alone, and
    // closeChild() only closes standard input.
    if (::pipe2(c.stopPipe, O_CLOEXEC) != 0) c.stopPipe[0] = c.stopPipe[1] = -1;
    c.hasChild = true;
    c.pid = pid;
}

// Releases the runner's ends of the child's streams. The readers own their descriptors and
// close them themselves when told, so that none reads from a number reused meanwhile.
void closeChild(Core& c) {
    // Both stop() and finish() come here, so the second call must not write to the stop pipe
    // again.
    if (c.closed) return;
    c.closed = true;
    if (c.stdinFd >= 0) ::close(c.stdinFd), c.stdinFd = -1;
    if (c.stopPipe[1] >= 0) {
        char one = 1;
        [[maybe_unused]] auto n = ::write(c.stopPipe[1], &one, 1);
    }
}

// Bytes of a character split between two reads wait for the next read.
std::string takeCompleteUtf8(std::string& pending) {
    std::size_t cut = pending.size();
    // Looks back over at most three bytes for the last lead byte, since an unfinished character
    // has three at most. For "a" E2 82, 82 is a continuation byte and E2 needs 3 bytes but only 2
    // are present, so cut is 1: "a" goes out and E2 82 waits. If all three are continuation bytes,
    // everything goes out.
    for (std::size_t back = 1; back <= 3 && back <= pending.size(); ++back) {
        const auto ch = static_cast<unsigned char>(pending[pending.size() - back]);
        if ((ch & 0xC0) == 0x80) continue;
        const std::size_t need = ch >= 0xF0 ? 4 : ch >= 0xE0 ? 3 : ch >= 0xC0 ? 2 : 1;
        if (need > back) cut = pending.size() - back;
        break;
    }
    std::string out = pending.substr(0, cut);
    pending.erase(0, cut);
    return out;
}

// Turns one stream into text messages until end of file, a read error or the stop byte. It owns fd
// and closes it, but only borrows stopFd.
void reader(std::shared_ptr<Core> c, int fd, int stopFd, int sender) {
    // At least one byte, because a read of size 0 returns 0 and would look like end of file.
    const std::size_t size = static_cast<std::size_t>(std::max(1, c->settings.inputBufferSize.value_or(32768)));
    std::vector<char> buffer(size);
    std::string pending;
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        const int rc = ::poll(fds, stopFd >= 0 ? 2 : 1, -1);
        if (rc < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // The stop byte is checked before the stream, so output still in the pipe at that moment
        // is not read.
        if (stopFd >= 0 && (fds[1].revents & POLLIN)) break;
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        pending.append(buffer.data(), static_cast<std::size_t>(n));
        std::string chunk = takeCompleteUtf8(pending);
        if (!chunk.empty()) c->post({sender, 1, chunk, std::nullopt});
        sleepSeconds(c->settings.inputReadRepeatDelay.value_or(0));
    }
    // The stream ended inside a character; its leftover bytes are still delivered, and the message
    // encoder replaces what is not valid UTF-8.
    if (!pending.empty()) c->post({sender, 1, pending, std::nullopt});
    ::close(fd);
    // Must be the last step: after both readers have sent this, the pump may close the stop pipe
    // they were polling.
    c->post({sender, 0, std::nullopt, std::nullopt});
}

// Collects the exit status and reports it. The delay applies both before and after the wait, so
// 0.5 puts the report at least one second after this thread starts.
void waiter(std::shared_ptr<Core> c) {
    sleepSeconds(c->settings.waitForExitDelay.value_or(0));
    const int code = waitChild(*c);
    {
        std::lock_guard lock(c->mutex);
        c->reaped = true;
    }
    sleepSeconds(c->settings.waitForExitDelay.value_or(0));
    c->post({0, 2, std::nullopt, code});
}

// Marks the runner as finished and wakes waitFinished(). Text and exit code must already be
// stored, since other threads may see finalDone at once.
void finish(Core& c) {
    if (c.finalDone) return;
    c.finalDone = true;
    closeChild(c);
    // No reader polls the pipe any more: the pump gets here after both have reported their end,
    // and inline runs have none.
    for (int& fd : c.stopPipe)
        if (fd >= 0) ::close(fd), fd = -1;
    c.stdoutFinished = c.stderrFinished = true;
    c.exited = true;
    c.running = false;
    c.finishedCv.notify_all();
}

void pump(std::shared_ptr<Core> c) {
    const bool noWaiter = c->settings.disableWaitForExitThread.value_or(false);
    while (!c->done) {
        auto text = c->deque.popFront(true);
        if (!text) continue;
        // A message that cannot be parsed is logged and dropped, and the loop goes on with the
        // next.
        try {
            const MessageObject m = Message::toMessageObject(*text);
            std::lock_guard lock(c->mutex);
            if (m.sender == 2 && m.command == 1) {
                if (m.data && !m.data->empty()) c->stdoutBuffer.add(*m.data);
            } else if (m.sender == 2 && m.command == 0) {
                c->stdoutFinished = true;
            } else if (m.sender == 1 && m.command == 1) {
                if (m.data && !m.data->empty()) c->stderrBuffer.add(*m.data);
            } else if (m.sender == 1 && m.command == 0) {
                c->stderrFinished = true;
            } else if (m.sender == 0 && m.command == 2) {
                c->exitCode = m.value.value_or(0);
                c->exited = true;
                c->running = false;
            }
            // The exit may be reported before the last text, so it does not end the loop by
            // itself; both streams must have ended too. Without a waiter the two stream ends are
            // enough.
            if (c->stdoutFinished && c->stderrFinished && (noWaiter || c->exited)) c->done = true;
        } catch (const std::exception& e) {
            core::logging::Logger::error(std::string("Process message dropped: ") + e.what());
        }
        sleepSeconds(c->settings.messageReceiverRepeatDelay.value_or(0));
    }
    std::lock_guard lock(c->mutex);
    // Applies when no waiter runs. A child can close its streams and keep running, so this wait
    // may block.
    if (c->exitCode == -1 && !c->exited && !c->reaped) {
        c->exitCode = waitChild(*c);
        c->reaped = true;
    }
    finish(*c);
    ProcessManager::remove(c);
}
}  // namespace

AbstractProcess::AbstractProcess(std::string cmd, std::optional<std::vector<std::string>> args,
                                 std::optional<std::string> workingDirectory,
                                 std::optional<PerformanceSettings> settings)
    : core_(std::make_shared<Core>()) {
    core_->cmd = std::move(cmd);
    core_->args = args.value_or(std::vector<std::string>{});
    core_->workingDirectory = std::move(workingDirectory);
    core_->settings = settings.value_or(PerformanceSettings::defaults());
    // Fills gaps in settings given only in part: with just eventsPerSecond = 20, that value stays
    // and the buffer size becomes 32768.
    core_->settings.complete();
}

void AbstractProcess::start(bool inlineRun) {
    auto& c = *core_;
    {
        std::lock_guard lock(c.mutex);
        // hasChild is never reset, so a runner runs one child at most. If spawn() throws, it is
        // still false and start() may be tried again.
        if (c.hasChild || c.running || c.exited) return;
    }
    if (inlineRun) {
        startInline();
        return;
    }
    {
        std::lock_guard lock(c.mutex);
        spawn(c);
        ProcessManager::add(core_);
        c.running = true;
    }
    if (c.childMissing) {
        // No reader or waiter runs for a missing command, so their messages are queued here and
        // the pump handles them as it would a real child's.
        c.post({1, 1, "Command not found : " + c.cmd + "\n", std::nullopt});
        c.post({1, 0, std::nullopt, std::nullopt});
        c.post({2, 0, std::nullopt, std::nullopt});
        c.post({0, 2, std::nullopt, 1});
        std::thread(pump, core_).detach();
        return;
    }
    std::thread(pump, core_).detach();
    std::thread(reader, core_, c.stdoutFd, c.stopPipe[0], 2).detach();
    std::thread(reader, core_, c.stderrFd, c.stopPipe[0], 1).detach();
    if (!c.settings.disableWaitForExitThread.value_or(false)) std::thread(waiter, core_).detach();
}

void AbstractProcess::startInline() {
    auto& c = *core_;
    std::unique_lock lock(c.mutex);
    spawn(c);
    ProcessManager::add(core_);
    c.running = true;
    std::string out, err;
    if (c.childMissing) {
        err = "Command not found : " + c.cmd + "\n";
        c.exitCode = 1;
    } else {
        // Both streams at once, so that a child filling one pipe cannot stall the other.
        std::vector<char> buffer(65536);
        int fds[2] = {c.stdoutFd, c.stderrFd};
        std::string* sinks[2] = {&out, &err};
        while (fds[0] >= 0 || fds[1] >= 0) {
            // poll ignores a negative descriptor and sets its revents to 0, so a finished stream
            // can keep its slot.
            pollfd p[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
            if (::poll(p, 2, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            for (int i = 0; i < 2; ++i) {
                // A closed pipe may report POLLHUP without POLLIN; it must still be read to reach
                // end of file, or the loop would spin.
                if (fds[i] < 0 || !(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                const ssize_t n = ::read(fds[i], buffer.data(), buffer.size());
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) {
                    ::close(fds[i]);
                    fds[i] = -1;
                } else {
                    sinks[i]->append(buffer.data(), static_cast<std::size_t>(n));
                }
            }
        }
        c.exitCode = waitChild(c);
        c.reaped = true;
    }
    if (!out.empty()) c.stdoutBuffer.add(out);
    if (!err.empty()) c.stderrBuffer.add(err);
    finish(c);
    lock.unlock();
    ProcessManager::remove(core_);
}

// With force the child gets SIGTERM while the readers go on, so its last output is still
// collected. Without it the child sees its standard input end and the readers stop, but no signal
// is sent.
void AbstractProcess::stop(bool force) {
    auto& c = *core_;
    std::lock_guard lock(c.mutex);
    if (!c.running || c.exited) return;
    if (force) {
        // kill() with pid 0 would signal the caller's whole process group.
        if (c.pid > 0) ::kill(c.pid, SIGTERM);
    } else {
        closeChild(c);
    }
}

void AbstractProcess::kill() {
    auto& c = *core_;
    if (!c.running || c.exited) return;
    ProcessTools::kill(c.pid);
}

void AbstractProcess::clearBuffers() {
    core_->stderrBuffer.clear();
    core_->stdoutBuffer.clear();
}

bool AbstractProcess::waitFinished(double seconds) {
    auto& c = *core_;
    std::unique_lock lock(c.mutex);
    // The predicate makes a call after the end return at once and absorbs spurious wake-ups.
    return c.finishedCv.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return c.finalDone.load(); });
}

int AbstractProcess::exitCode() const { return core_->exitCode; }
int AbstractProcess::pid() const { return core_->pid; }
bool AbstractProcess::running() const { return core_->running; }
bool AbstractProcess::finished() const { return core_->finalDone; }
bool AbstractProcess::exited() const { return core_->exited; }
StringBuffer& AbstractProcess::stdoutBuffer() { return core_->stdoutBuffer; }
StringBuffer& AbstractProcess::stderrBuffer() { return core_->stderrBuffer; }
const std::optional<std::string>& AbstractProcess::workingDirectory() const { return core_->workingDirectory; }
const PerformanceSettings& AbstractProcess::performanceSettings() const { return core_->settings; }

// Core is only declared in the header, so code outside this file reaches these values through the
// two functions here.
int processPidOf(const AbstractProcess::Core& c) { return c.pid; }
bool processKillable(const AbstractProcess::Core& c) { return c.running && !c.exited; }

}  // namespace korvel::system::process
