/*
 * Owns the file layer's shared state and settles which context is current. A context built from
 * Options claims the live place and gives it up on destruction; current() falls back to one that
 * claims nothing. The worker and the default dialog service are created on first request.
 */
#include "platform/fs/FsContext.hpp"

#include "platform/fs/AtomicFile.hpp"
#include "platform/fs/FileDialogService.hpp"
#include "platform/fs/FileWorker.hpp"
#include "platform/fs/SharedObject.hpp"
#include "platform/fs/ZenityFileDialogService.hpp"
#include "platform/runtime/LivePart.hpp"

namespace platform::fs {

using Live = runtime::LivePart<FsContext>;

FsContext::FsContext(Options options)
    : storageFolder_(std::move(options.storageFolder)), dialogs_(std::move(options.dialogs)) {
    Live::claim(*this, "A file context is live already");
    AtomicFile::clearInjectedFaults();
}

FsContext::FsContext() : FsContext(Options{}) {}

FsContext::FsContext(ProcessOwn) {}

FsContext::~FsContext() {
    // Reset by hand because members are destroyed only after this body, when the live place is
    // already released.
    worker_.reset();
    sharedObjects_.clear();
    if (Live::release(*this)) AtomicFile::clearInjectedFaults();
}

FsContext& FsContext::current() {
    return Live::currentOr([] { return FsContext{ProcessOwn{}}; });
}

FileWorker& FsContext::fileWorker() {
    if (!worker_) worker_.reset(new FileWorker);
    return *worker_;
}

std::shared_ptr<FileDialogService> FsContext::dialogService() {
    // Held across test and creation, so simultaneous first calls get the same service.
    std::lock_guard lock(dialogMutex_);
    if (!dialogs_) dialogs_ = std::make_shared<ZenityFileDialogService>();
    return dialogs_;
}

void FsContext::setDialogService(std::shared_ptr<FileDialogService> service) {
    std::lock_guard lock(dialogMutex_);
    dialogs_ = service ? std::move(service) : std::make_shared<ZenityFileDialogService>();
}

}  // namespace platform::fs
