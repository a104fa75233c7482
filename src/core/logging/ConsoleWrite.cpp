#include "core/logging/ConsoleWrite.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace core::logging {

namespace {
std::mutex& consoleMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::atomic<int> gOutFd{STDOUT_FILENO};
std::atomic<int> gErrFd{STDERR_FILENO};

void ignoreSigpipeOnce() {
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

void writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return;  // closed, broken or full: the console copy is dropped
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Whether the two descriptors write to one place (the same terminal, or one file both are sent to):
// a copy of a line on the second would show it twice there.
bool samePlace(int a, int b) {
    if (a == b) return true;
    struct stat sa {
    }, sb{};
    if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
}  // namespace

void consoleWrite(ConsoleStream stream, std::string_view text) {
    ignoreSigpipeOnce();
    std::lock_guard lock(consoleMutex());
    writeAll(stream == ConsoleStream::Out ? gOutFd.load() : gErrFd.load(), text);
}

void consoleWritePair(std::string_view errText, std::string_view outText) {
    ignoreSigpipeOnce();
    std::lock_guard lock(consoleMutex());
    const int out = gOutFd.load(), err = gErrFd.load();
    if (!errText.empty() && (outText.empty() || !samePlace(out, err))) writeAll(err, errText);
    if (!outText.empty()) writeAll(out, outText);
}

void setConsoleDescriptorsForTests(int outFd, int errFd) {
    std::lock_guard lock(consoleMutex());
    gOutFd = outFd < 0 ? STDOUT_FILENO : outFd;
    gErrFd = errFd < 0 ? STDERR_FILENO : errFd;
}

}  // namespace core::logging
