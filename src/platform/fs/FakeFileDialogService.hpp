#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/fs/FileDialogService.hpp"

namespace platform::fs {

// A dialog service for tests: records each request and answers when the test says so.
class FakeFileDialogService final : public FileDialogService {
public:
    void show(const FileDialogRequest& request, Answer onAnswer) override;

    const std::vector<FileDialogRequest>& requests() const { return requests_; }
    std::size_t pendingCount() const { return pending_.size(); }
    // Answers the oldest open dialog with a path (absent: the user dismissed it); false when
    // no dialog is open.
    bool answer(std::optional<std::string> path);

private:
    std::vector<FileDialogRequest> requests_;
    std::deque<Answer> pending_;
};

}  // namespace platform::fs
