#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform::sys {

// Hands URLs, files and folders to the desktop's default application (xdg-open), always as one
// argument of an argument list, never through a shell.
class DesktopLauncher {
public:
    // Opens an http or https URL in the browser. Throws std::invalid_argument for any other
    // scheme, a URL without a host, or one holding white space or control characters, and
    // ProcessError when xdg-open cannot be started.
    static void openURL(std::string_view url);
    // Opens a file with its default application or shows a folder. The path is made absolute
    // first, so that no name can be taken for an option. Throws std::invalid_argument when
    // nothing exists at the path, ProcessError when xdg-open cannot be started.
    static void openPath(const std::string& path);
    // openPath, and xdg-open's outcome is watched: when it ends with a non-zero status (no
    // application for the path, say), onFailed gets the reason on the main thread. The same
    // throws as openPath.
    using Failure = std::function<void(const std::string& reason)>;
    static void openPath(const std::string& path, Failure onFailed);
    // openURL, with xdg-open's outcome watched as openPath's is. The same throws as openURL.
    static void openURL(std::string_view url, Failure onFailed);

    // openPath, and xdg-open's end is reported either way on the main thread: onEnd gets no
    // reason when xdg-open handed the path on, the reason when it ended with an error. The same
    // throws as openPath.
    using Outcome = std::function<void(const std::optional<std::string>& failure)>;
    static void openPathWatched(const std::string& path, Outcome onEnd);

    // What the desktop's database (xdg-mime) says, on the main thread; absent when it cannot
    // tell. Throws ProcessError when xdg-mime cannot be started.
    using Answer = std::function<void(const std::optional<std::string>& answer)>;
    // The MIME type of the file at the path (xdg-mime query filetype). The same throw as
    // openPath for a path where nothing is.
    static void queryFileType(const std::string& path, Answer onAnswer);
    // The desktop entry ("name.desktop") that opens files of the type (xdg-mime query default).
    static void queryDefaultApplication(const std::string& mimeType, Answer onAnswer);

    // Whether openURL accepts the URL.
    static bool isOpenableURL(std::string_view url);
};

}  // namespace platform::sys
