#include "core/logging/ConsoleWrite.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>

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
}  // namespace

void consoleWrite(ConsoleStream stream, std::string_view text) {
    ignoreSigpipeOnce();
    std::lock_guard lock(consoleMutex());
    writeAll(stream == ConsoleStream::Out ? gOutFd.load() : gErrFd.load(), text);
}

void consoleWritePair(std::string_view errText, std::string_view outText) {
    ignoreSigpipeOnce();
    std::lock_guard lock(consoleMutex());
    if (!errText.empty()) writeAll(gErrFd.load(), errText);
    if (!outText.empty()) writeAll(gOutFd.load(), outText);
}

void setConsoleDescriptorsForTests(int outFd, int errFd) {
    std::lock_guard lock(consoleMutex());
    gOutFd = outFd < 0 ? STDOUT_FILENO : outFd;
    gErrFd = errFd < 0 ? STDERR_FILENO : errFd;
}

}  // namespace core::logging
