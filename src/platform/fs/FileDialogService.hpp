#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/fs/FileFilter.hpp"

namespace platform::fs {

enum class FileDialogKind { OpenFile, SaveFile, ChooseFolder };

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::OpenFile;
    std::string title;
    // Where the dialog starts: a folder to look into, or a file to preselect; may be empty.
    std::string startPath;
    // Only for OpenFile; empty: every file.
    std::vector<FileFilter> filters;
};

// The native file and folder dialogs. show() returns at once; the answer (the chosen path, or
// absent when the user dismissed the dialog) arrives later on the main thread.
class FileDialogService {
public:
    using Answer = std::function<void(std::optional<std::string>)>;

    virtual ~FileDialogService() = default;
    virtual void show(const FileDialogRequest& request, Answer onAnswer) = 0;

    static std::shared_ptr<FileDialogService> current();
    // Installs the service that every later dialog goes to; null restores the zenity one.
    static void install(std::shared_ptr<FileDialogService> service);
};

}  // namespace platform::fs
