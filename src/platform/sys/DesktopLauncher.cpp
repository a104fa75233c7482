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
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) {
        throw std::invalid_argument("Nothing to open at " + (path.empty() ? std::string("an empty path") : path));
    }
    auto absolute = std::filesystem::absolute(path, ec);
    if (ec) throw std::invalid_argument("Cannot make the path absolute: " + path);
    return absolute.lexically_normal().string();
}

// xdg-open with the one argument, its non-zero end reported.
void runWatched(std::string argument, DesktopLauncher::Failure onFailed) {
    ProcessLauncher::current()->run(
        {kOpener, std::move(argument)}, [onFailed = std::move(onFailed)](const ProcessResult& result) {
            if (result.exitCode == 0 || !onFailed) return;
            onFailed(std::string(kOpener) + " ended with status " + std::to_string(result.exitCode));
        });
}

}  // namespace

void DesktopLauncher::openURL(std::string_view url) {
    ProcessLauncher::current()->launchDetached({kOpener, openableURL(url)});
}

void DesktopLauncher::openURL(std::string_view url, Failure onFailed) {
    runWatched(openableURL(url), std::move(onFailed));
}

void DesktopLauncher::openPath(const std::string& path) {
    ProcessLauncher::current()->launchDetached({kOpener, openableAbsolutePath(path)});
}

void DesktopLauncher::openPath(const std::string& path, Failure onFailed) {
    runWatched(openableAbsolutePath(path), std::move(onFailed));
}

}  // namespace platform::sys
