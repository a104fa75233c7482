#include "platform/fs/ZenityFileDialogService.hpp"

#include <filesystem>
#include <system_error>

#include "platform/sys/ProcessLauncher.hpp"

namespace platform::fs {

namespace {
// zenity reads "description | pattern pattern"; a "|" inside the description would split it.
std::string filterArgument(const FileFilter& filter) {
    std::string description = filter.description;
    for (char& c : description) {
        if (c == '|') c = '/';
    }
    std::string patterns = filter.extension;
    for (char& c : patterns) {
        if (c == ';') c = ' ';
    }
    return "--file-filter=" + description + " | " + patterns;
}
}  // namespace

std::vector<std::string> ZenityFileDialogService::arguments(const FileDialogRequest& request) {
    // Every value travels inside its own "--option=value" argument, so no title or path can be
    // read as an option of its own.
    std::vector<std::string> args{"zenity", "--file-selection", "--title=" + request.title};
    switch (request.kind) {
        case FileDialogKind::OpenFile:
            for (const auto& filter : request.filters) args.push_back(filterArgument(filter));
            break;
        case FileDialogKind::SaveFile:
            args.emplace_back("--save");
            args.emplace_back("--confirm-overwrite");
            break;
        case FileDialogKind::ChooseFolder:
            args.emplace_back("--directory");
            break;
    }
    if (!request.startPath.empty()) {
        std::string start = request.startPath;
        std::error_code ec;
        // A trailing "/" makes zenity open the folder instead of preselecting it in its parent.
        if (std::filesystem::is_directory(start, ec) && start.back() != '/') start += '/';
        args.push_back("--filename=" + start);
    }
    return args;
}

void ZenityFileDialogService::show(const FileDialogRequest& request, Answer onAnswer) {
    platform::sys::ProcessLauncher::current()->run(arguments(request), [onAnswer = std::move(onAnswer)](platform::sys::ProcessResult result) {
        std::optional<std::string> chosen;
        if (result.exitCode == 0) {
            std::string path = std::move(result.output);
            while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
            if (!path.empty()) chosen = std::move(path);
        }
        if (onAnswer) onAnswer(std::move(chosen));
    });
}

}  // namespace platform::fs
