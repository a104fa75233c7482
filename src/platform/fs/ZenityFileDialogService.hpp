#pragma once

#include <string>
#include <vector>

#include "platform/fs/FileDialogService.hpp"

namespace platform::fs {

// The dialogs as zenity child processes, started from an argument list through the installed
// process launcher. Exit status 0 with a path on standard output is a choice; anything else
// (the user cancelled, no display) is a dismissal.
class ZenityFileDialogService final : public FileDialogService {
public:
    void show(const FileDialogRequest& request, Answer onAnswer) override;

    // The argument list for the request.
    static std::vector<std::string> arguments(const FileDialogRequest& request);
};

}  // namespace platform::fs
