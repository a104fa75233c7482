#pragma once

#include <string>
#include <string_view>

#include "platform/fs/File.hpp"

namespace qorxScripts::utils {

// Starting the program when the user logs in: an autostart desktop entry in
// ${XDG_CONFIG_HOME:-$HOME/.config}/autostart, named "net.halvoric.<program>.start.desktop",
// written from the embedded template with the program's folder and name escaped for that format.
// The desktop session reads it at the next login; the program never starts itself. The state is
// read when the object is made and then follows only this object's own switching.
class StartAtLogin {
public:
    static inline const std::string TEMPLATE_RESOURCE = "templates/SHORTCUT_STARTUP_LINUX.desktop";

    // Throws std::invalid_argument for a program name that cannot be a file name.
    StartAtLogin();

    // The autostart file; set by every constructor call.
    static platform::fs::File::Ptr& LINUX_FILE();

    void testStartupStatus();
    bool isAddedToLogin() const { return _isAddedToLogin; }
    // Writes the entry when the state is off (creating the folder); throws when it cannot be
    // written, the state then staying off.
    void addToLogin();
    // Deletes the entry when it exists; throws when it cannot be deleted, the state staying on.
    void removeFromLogin();

    // The template with its placeholders replaced: the Exec line takes the whole path as one
    // quoted argument, every other line the text escaped as a desktop-entry string.
    static std::string entryText(std::string_view templateText, const std::string& applicationPath,
                                 const std::string& applicationName);
    // The program's name (the metadata's "file") and folder.
    static std::string applicationName();
    static std::string applicationPath();

private:
    void addToLoginDesktopEntry();
    bool _isAddedToLogin = false;
};

}  // namespace qorxScripts::utils
