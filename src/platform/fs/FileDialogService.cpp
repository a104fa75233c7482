/*
 * Forwards both static functions to the current FsContext, so the installed service is held there
 * and not here.
 */
#include "platform/fs/FileDialogService.hpp"

#include "platform/fs/FsContext.hpp"

namespace platform::fs {

std::shared_ptr<FileDialogService> FileDialogService::current() { return FsContext::current().dialogService(); }

void FileDialogService::install(std::shared_ptr<FileDialogService> service) {
    FsContext::current().setDialogService(std::move(service));
}

}  // namespace platform::fs
