#pragma once

#include <string>

namespace shared::qorxScripts::utils {

// Shows a folder or opens a web address with the desktop's default application. When nothing can
// do it (xdg-open missing, or ending with an error because no file manager or browser is there),
// an alert tells the user where the folder is or what the address is, so that they can go there
// themselves; nothing fails silently.
class DesktopOpener {
public:
    static inline const std::string ALERT_TITLE = "Warning!";

    // `what` names the folder in the alert ("The log folder").
    static void showFolder(const std::string& path, const std::string& what);
    static void openAddress(const std::string& url);
};

}  // namespace shared::qorxScripts::utils
