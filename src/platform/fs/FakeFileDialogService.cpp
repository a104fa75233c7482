/*
 * Queues the callbacks of shown dialogs and answers them oldest first, removing each before
 * calling it, so a callback may show another dialog.
 */
#include "platform/fs/FakeFileDialogService.hpp"

namespace platform::fs {

void FakeFileDialogService::show(const FileDialogRequest& request, Answer onAnswer) {
    requests_.push_back(request);
    pending_.push_back(std::move(onAnswer));
}

bool FakeFileDialogService::answer(std::optional<std::string> path) {
    if (pending_.empty()) return false;
    Answer next = std::move(pending_.front());
    pending_.pop_front();
    if (next) next(std::move(path));
    return true;
}

}  // namespace platform::fs
