/*
 * Hands a folder or web address to the desktop and turns a failure into a logged warning plus an
 * alert. A failure can arrive as an exception from the launch call or later through the callback;
 * both end in tell() with the same text.
 */
#include "shared/qorxScripts/utils/DesktopOpener.hpp"

#include <exception>

#include "core/logging/Logger.hpp"
#include "platform/sys/AlertService.hpp"
#include "platform/sys/DesktopLauncher.hpp"

namespace shared::qorxScripts::utils {

using core::logging::Logger;
using platform::sys::DesktopLauncher;

namespace {

// The technical reason goes to the log only; the user sees the text with the path or address.
void tell(const std::string& text, const std::string& reason) {
    Logger::warning(text + " (" + reason + ")");
    platform::sys::AlertService::current()->show({DesktopOpener::ALERT_TITLE, text, {"OK"}, {}});
}

}  // namespace

// With "The log folder" as `what`, the alert begins "The log folder could not be shown".
void DesktopOpener::showFolder(const std::string& path, const std::string& what) {
    // The alert needs nothing of its caller, which may be gone before xdg-open ends.
    const std::string text = what + " could not be shown: no file manager opened it.\nIt is at: " + path;
    try {
        DesktopLauncher::openPath(path, [text](const std::string& reason) { tell(text, reason); });
    } catch (const std::exception& e) {
        tell(text, e.what());
    }
}

void DesktopOpener::openAddress(const std::string& url) {
    const std::string text = "The page could not be opened: no web browser started.\nIts address is: " + url;
    try {
        DesktopLauncher::openURL(url, [text](const std::string& reason) { tell(text, reason); });
    } catch (const std::exception& e) {
        tell(text, e.what());
    }
}

}  // namespace shared::qorxScripts::utils
