#pragma once

#include <memory>
#include <mutex>

#include "platform/runtime/Value.hpp"

namespace platform::sys {

class AlertService;
class Clipboard;
class NativeApplication;
class ProcessLauncher;

// What the system layer keeps for the whole program: the process launcher, the alert service,
// the system clipboard, the application object and the application's metadata. A part made by
// its owner (a test, later the program's one context) is the live part from its constructor to
// its destructor; while none is, the process has a part of its own, made on first use. The
// system's names (ProcessLauncher::current(), AlertService::current(),
// Clipboard::generalClipboard(), NativeApplication::getInstance(), ApplicationInfo) go to the
// live part.
//
// The signals' flags stay process-wide: a signal handler may touch nothing else. A part that
// made the application object puts the signal handlers back when it goes.
class SysContext {
public:
    struct Options {
        // Null: the real launcher, the headless alert service, a clipboard in memory.
        std::shared_ptr<ProcessLauncher> launcher = nullptr;
        std::shared_ptr<AlertService> alerts = nullptr;
        std::shared_ptr<Clipboard> clipboard = nullptr;
    };

    // Becomes the live part. Throws std::logic_error while another made part lives.
    SysContext();
    explicit SysContext(Options options);
    ~SysContext();
    SysContext(const SysContext&) = delete;
    SysContext& operator=(const SysContext&) = delete;

    // The live part, else the process's own.
    static SysContext& current();

    // Each made on first use; null installs the default again.
    std::shared_ptr<ProcessLauncher> launcher();
    void setLauncher(std::shared_ptr<ProcessLauncher> launcher);
    std::shared_ptr<AlertService> alerts();
    void setAlerts(std::shared_ptr<AlertService> alerts);
    std::shared_ptr<Clipboard> clipboard();
    void setClipboard(std::shared_ptr<Clipboard> clipboard);

    // The slot NativeApplication::getInstance() fills.
    std::shared_ptr<NativeApplication>& application() { return application_; }
    // Whether an application object was made under this part (a second one is refused).
    bool& applicationMade() { return applicationMade_; }

    // Made from the build's defaults on first use.
    platform::runtime::Value& metadata();

private:
    struct ProcessOwn {};
    explicit SysContext(ProcessOwn);

    // The services are asked for from worker threads too.
    std::mutex mutex_;
    std::shared_ptr<ProcessLauncher> launcher_;
    std::shared_ptr<AlertService> alerts_;
    std::shared_ptr<Clipboard> clipboard_;
    std::shared_ptr<NativeApplication> application_;
    bool applicationMade_ = false;
    std::unique_ptr<platform::runtime::Value> metadata_;
};

}  // namespace platform::sys
