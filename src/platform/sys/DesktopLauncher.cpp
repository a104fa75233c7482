/*
 * Checks a URL, path or MIME type on the calling thread, then passes it to the current
 * ProcessLauncher as a single argument of xdg-open or xdg-mime. Bad input therefore throws before
 * a process is started. The plain open calls launch detached and learn nothing of the outcome,
 * while the watched ones and the queries go through run() and turn the exit status and output into
 * a callback. The failure-only overloads are the watched form with success filtered out.
 */
#include "platform/sys/DesktopLauncher.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/sys/ProcessLauncher.hpp"

namespace platform::sys {

namespace {
constexpr const char* kOpener = "xdg-open";

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}
}  // namespace

bool DesktopLauncher::isOpenableURL(std::string_view url) {
    std::size_t rest = 0;
    if (startsWithNoCase(url, "https://")) {
        rest = 8;
    } else if (startsWithNoCase(url, "http://")) {
        rest = 7;
    } else {
        return false;
    }
    // A host must follow the scheme: "http:///x" or "http://" alone opens nothing sensible.
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F;
    });
}

namespace {

std::string openableURL(std::string_view url) {
    if (!DesktopLauncher::isOpenableURL(url))
        throw std::invalid_argument("Only http and https addresses can be opened: " + std::string(url));
    return std::string(url);
}

// The path as one argument xdg-open cannot take for an option.
std::string openableAbsolutePath(const std::string& path) {
    // With the error code, exists() does not throw; a path that cannot be examined counts as
    // missing and ends in the same invalid_argument.
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) {
        throw std::invalid_argument("Nothing to open at " + (path.empty() ? std::string("an empty path") : path));
    }
    auto absolute = std::filesystem::absolute(path, ec);
    if (ec) throw std::invalid_argument("Cannot make the path absolute: " + path);
    // Works on the text alone: "-x" opened from /home/u has become "/home/u/-x", and "/home/u/./a"
    // becomes "/home/u/a".
    return absolute.lexically_normal().string();
}

// xdg-open with the one argument, its end reported: no reason when it handed the argument on.
void runWatched(std::string argument, DesktopLauncher::Outcome onEnd) {
    ProcessLauncher::current()->run(
        {kOpener, std::move(argument)}, [onEnd = std::move(onEnd)](const ProcessResult& result) {
            // An empty callback is allowed and drops the outcome; calling an empty std::function
            // would throw std::bad_function_call.
            if (!onEnd) return;
            if (result.exitCode == 0) return onEnd(std::nullopt);
            onEnd(std::string(kOpener) + " ended with status " + std::to_string(result.exitCode));
        });
}

// Only a failure reaches the caller.
DesktopLauncher::Outcome onFailureOnly(DesktopLauncher::Failure onFailed) {
    return [onFailed = std::move(onFailed)](const std::optional<std::string>& failure) {
        if (failure && onFailed) onFailed(*failure);
    };
}

}  // namespace

void DesktopLauncher::openURL(std::string_view url) {
    ProcessLauncher::current()->launchDetached({kOpener, openableURL(url)});
}

void DesktopLauncher::openURL(std::string_view url, Failure onFailed) {
    runWatched(openableURL(url), onFailureOnly(std::move(onFailed)));
}

void DesktopLauncher::openPath(const std::string& path) {
    ProcessLauncher::current()->launchDetached({kOpener, openableAbsolutePath(path)});
}

void DesktopLauncher::openPath(const std::string& path, Failure onFailed) {
    openPathWatched(path, onFailureOnly(std::move(onFailed)));
}

void DesktopLauncher::openPathWatched(const std::string& path, Outcome onEnd) {
    runWatched(openableAbsolutePath(path), std::move(onEnd));
}

namespace {

// xdg-mime's one-line answer without the white space around it; absent after an error or for an
// empty answer.
void askXdgMime(ProcessLauncher::Arguments argv, DesktopLauncher::Answer onAnswer) {
    ProcessLauncher::current()->run(std::move(argv), [onAnswer = std::move(onAnswer)](const ProcessResult& result) {
        if (!onAnswer) return;
        // Without a newline, find() gives npos and substr() takes the whole output.
        std::string line = result.output.substr(0, result.output.find('\n'));
        const auto first = line.find_first_not_of(" \t\r");
        const auto last = line.find_last_not_of(" \t\r");
        // Must come before the substr() below, which would throw for first == npos, the value a
        // blank line gives.
        if (result.exitCode != 0 || first == std::string::npos) return onAnswer(std::nullopt);
        onAnswer(line.substr(first, last - first + 1));
    });
}

}  // namespace

void DesktopLauncher::queryFileType(const std::string& path, Answer onAnswer) {
    askXdgMime({"xdg-mime", "query", "filetype", openableAbsolutePath(path)}, std::move(onAnswer));
}

void DesktopLauncher::queryDefaultApplication(const std::string& mimeType, Answer onAnswer) {
    // xdg-mime is a shell script: only a well-formed type (type "/" subtype of the token
    // characters) reaches it.
    static const auto token = [](char c) {
        // Characters outside this set, such as spaces, quotes, "$(" or ";", make the whole type
        // malformed; "$" alone is a legal token character.
        return std::isalnum(static_cast<unsigned char>(c)) ||
               std::string_view("!#$&^_.+-").find(c) != std::string_view::npos;
    };
    const auto slash = mimeType.find('/');
    // The order of the tests matters: the npos and length checks guard the indexing of
    // mimeType[slash + 1]. "text/plain" passes with slash 4 and 5 < 10; "text/" fails because 5 <
    // 5 is false, and "a/b/c" fails on its second slash. As the first character must be a letter
    // or digit, the type cannot look like an option.
    const bool wellFormed =
        slash != std::string::npos && slash > 0 && slash + 1 < mimeType.size() &&
        std::isalnum(static_cast<unsigned char>(mimeType[0])) &&
        std::isalnum(static_cast<unsigned char>(mimeType[slash + 1])) &&
        std::all_of(mimeType.begin(), mimeType.end(), [&](char c) { return c == '/' || token(c); }) &&
        mimeType.find('/', slash + 1) == std::string::npos;
    if (!wellFormed) throw std::invalid_argument("Not a MIME type: " + mimeType);
    askXdgMime({"xdg-mime", "query", "default", mimeType}, std::move(onAnswer));
}

}  // namespace platform::sys
