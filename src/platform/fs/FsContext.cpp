#include "platform/fs/FsContext.hpp"

#include <atomic>
#include <stdexcept>

#include "platform/fs/AtomicFile.hpp"
#include "platform/fs/FileDialogService.hpp"
#include "platform/fs/FileWorker.hpp"
#include "platform/fs/SharedObject.hpp"
#include "platform/fs/ZenityFileDialogService.hpp"

namespace platform::fs {

namespace {
// Atomic because the file worker reads the storage folder through it.
std::atomic<FsContext*> gLive{nullptr};
}  // namespace

FsContext::FsContext(Options options)
    : storageFolder_(std::move(options.storageFolder)), dialogs_(std::move(options.dialogs)) {
    FsContext* none = nullptr;
    if (!gLive.compare_exchange_strong(none, this)) throw std::logic_error("A file context is live already");
    live_ = true;
    AtomicFile::clearInjectedFaults();
}

FsContext::FsContext() : FsContext(Options{}) {}

FsContext::FsContext(ProcessOwn) {}

FsContext::~FsContext() {
    worker_.reset();
    sharedObjects_.clear();
    if (!live_) return;
    AtomicFile::clearInjectedFaults();
    gLive.store(nullptr);
}

FsContext& FsContext::current() {
    if (auto* live = gLive.load()) return *live;
    static FsContext own{ProcessOwn{}};
    return own;
}

FileWorker& FsContext::fileWorker() {
    if (!worker_) worker_.reset(new FileWorker);
    return *worker_;
}

std::shared_ptr<FileDialogService> FsContext::dialogService() {
    std::lock_guard lock(dialogMutex_);
    if (!dialogs_) dialogs_ = std::make_shared<ZenityFileDialogService>();
    return dialogs_;
}

void FsContext::setDialogService(std::shared_ptr<FileDialogService> service) {
    std::lock_guard lock(dialogMutex_);
    dialogs_ = service ? std::move(service) : std::make_shared<ZenityFileDialogService>();
}

}  // namespace platform::fs
