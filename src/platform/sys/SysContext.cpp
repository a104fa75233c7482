/*
 * Hands out the program-wide services of one context, creating each default only when it is first
 * asked for. A mutex guards the three service pointers, and getters return them by value, so a
 * caller's service survives a later replacement. Construction claims the live slot and destruction
 * gives it back.
 */
#include "platform/sys/SysContext.hpp"

#include "platform/runtime/LivePart.hpp"
#include "platform/sys/AlertService.hpp"
#include "platform/sys/ApplicationInfo.hpp"
#include "platform/sys/Clipboard.hpp"
#include "platform/sys/HeadlessAlertService.hpp"
#include "platform/sys/NativeApplication.hpp"
#include "platform/sys/ProcessLauncher.hpp"

namespace platform::sys {

using Live = runtime::LivePart<SysContext>;

SysContext::SysContext(Options options)
    : launcher_(std::move(options.launcher)),
      alerts_(std::move(options.alerts)),
      clipboard_(std::move(options.clipboard)) {
    Live::claim(*this, "A system context is live already");
}

SysContext::SysContext() : SysContext(Options{}) {}

// Makes no claim, so a context made by its owner can still become the live one.
SysContext::SysContext(ProcessOwn) {}

SysContext::~SysContext() {
    if (!Live::isLive(*this)) return;
    // Comes before the slot is given up, so the application is released while this context is
    // still live.
    NativeApplication::release(*this);
    Live::release(*this);
}

SysContext& SysContext::current() {
    // A context can be neither copied nor moved; the lambda returns a temporary that is built
    // directly in its final place.
    return Live::currentOr([] { return SysContext{ProcessOwn{}}; });
}

std::shared_ptr<ProcessLauncher> SysContext::launcher() {
    std::lock_guard lock(mutex_);
    if (!launcher_) launcher_ = std::make_shared<PosixProcessLauncher>();
    return launcher_;
}

void SysContext::setLauncher(std::shared_ptr<ProcessLauncher> launcher) {
    std::lock_guard lock(mutex_);
    launcher_ = launcher ? std::move(launcher) : std::make_shared<PosixProcessLauncher>();
}

std::shared_ptr<AlertService> SysContext::alerts() {
    std::lock_guard lock(mutex_);
    if (!alerts_) alerts_ = std::make_shared<HeadlessAlertService>();
    return alerts_;
}

void SysContext::setAlerts(std::shared_ptr<AlertService> alerts) {
    std::lock_guard lock(mutex_);
    alerts_ = alerts ? std::move(alerts) : std::make_shared<HeadlessAlertService>();
}

std::shared_ptr<Clipboard> SysContext::clipboard() {
    std::lock_guard lock(mutex_);
    if (!clipboard_) clipboard_ = std::make_shared<MemoryClipboard>();
    return clipboard_;
}

void SysContext::setClipboard(std::shared_ptr<Clipboard> clipboard) {
    std::lock_guard lock(mutex_);
    clipboard_ = clipboard ? std::move(clipboard) : std::make_shared<MemoryClipboard>();
}

// The reference points into this context and must not be kept beyond its life.
platform::runtime::Value& SysContext::metadata() {
    if (!metadata_) metadata_ = std::make_unique<platform::runtime::Value>(ApplicationInfo::defaults());
    return *metadata_;
}

}  // namespace platform::sys
