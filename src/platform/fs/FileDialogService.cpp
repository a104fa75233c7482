#include "platform/fs/FileDialogService.hpp"

#include <mutex>

#include "platform/fs/ZenityFileDialogService.hpp"

namespace platform::fs {

namespace {
std::mutex gServiceMutex;
std::shared_ptr<FileDialogService>& installed() {
    static std::shared_ptr<FileDialogService> service = std::make_shared<ZenityFileDialogService>();
    return service;
}
}  // namespace

std::shared_ptr<FileDialogService> FileDialogService::current() {
    std::lock_guard lock(gServiceMutex);
    return installed();
}

void FileDialogService::install(std::shared_ptr<FileDialogService> service) {
    std::lock_guard lock(gServiceMutex);
    installed() = service ? std::move(service) : std::make_shared<ZenityFileDialogService>();
}

}  // namespace platform::fs
