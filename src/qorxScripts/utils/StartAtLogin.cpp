/*
 * Switches a desktop-entry file in the user's autostart folder on and off. The constructor works
 * out the file's path, keeps it in the engine context's slot and takes the state from whether the
 * file exists. Adding fills the template through entryText and writes the result; removing deletes
 * the file. The path is shared through the context while the state belongs to each object, so a
 * change made elsewhere is noticed only when testStartupStatus runs again.
 */
#include "qorxScripts/utils/StartAtLogin.hpp"

#include <cstdlib>
#include <stdexcept>

#include "platform/runtime/Resources.hpp"
#include "qorxScripts/EngineContext.hpp"
#include "shared/qorxScripts/utils/FileUtil.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"

namespace qorxScripts::utils {

using platform::fs::File;
using shared::qorxScripts::valueObjects::ConstantsCoreVO;

namespace {

// In the engine's part: only its header, which holds what this needs inline, is reached from here.
struct AutostartFile {
    File::Ptr file;
};

// A desktop-entry string value: backslash and the control characters as escapes.
std::string escapeString(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

// One argument of an Exec line: double-quoted, with ", `, $ and \ escaped inside the quotes and
// % doubled (field codes); the result is then a string value, escaped once more.
std::string quotedArgument(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    // The argument a$b is "a\$b" after the quoting and "a\\$b" after this second pass, because a
    // reader undoes the string escapes first and the quoting after that.
    return escapeString(quoted);
}

void replaceAll(std::string& text, std::string_view from, const std::string& to) {
    // The search goes on behind the inserted text, so a value that contains the placeholder itself
    // is not expanded endlessly. The text searched for must not be empty, as it would be found at
    // every position.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

File::Ptr autostartFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative or empty XDG_CONFIG_HOME counts as unset, and the folder below the home directory
    // is used.
    if (config && *config == '/') return File::create(std::string(config) + "/autostart");
    return File::userDirectory()->resolvePath(".config/autostart");
}

}  // namespace

std::string StartAtLogin::applicationName() {
    if (ConstantsCoreVO::APPLICATION_META()) {
        auto found = ConstantsCoreVO::APPLICATION_META()->find("file");
        if (found != ConstantsCoreVO::APPLICATION_META()->end() && !found->second.empty()) return found->second;
    }
    return "korvel";
}

std::string StartAtLogin::applicationPath() { return File::applicationDirectory()->nativePath(); }

StartAtLogin::StartAtLogin() {
    const std::string name = applicationName();
    // The name becomes part of a path: a separator in it would place the entry in another folder.
    if (name == "." || name == ".." || name.find_first_of("/\\", 0) != std::string::npos ||
        name.find('\0') != std::string::npos) {
        throw std::invalid_argument("The program's name cannot be a file name");
    }
    // The path has to be set before testStartupStatus asks whether the file exists.
    LINUX_FILE() = autostartFolder()->resolvePath("net.halvoric." + name + ".start.desktop");
    testStartupStatus();
}

File::Ptr& StartAtLogin::LINUX_FILE() { return EngineContext::current().slot<AutostartFile>().file; }

void StartAtLogin::testStartupStatus() { _isAddedToLogin = LINUX_FILE()->exists(); }

void StartAtLogin::addToLogin() {
    if (!_isAddedToLogin) addToLoginDesktopEntry();
}

void StartAtLogin::addToLoginDesktopEntry() {
    auto templateText = platform::runtime::Resources::get(TEMPLATE_RESOURCE);
    if (!templateText) throw std::runtime_error("The start-at-login template is missing");
    shared::qorxScripts::utils::FileUtil::writeToFile(*LINUX_FILE(),
                                                      entryText(*templateText, applicationPath(), applicationName()));
    _isAddedToLogin = true;
}

void StartAtLogin::removeFromLogin() {
    if (!LINUX_FILE()->exists()) return;
    LINUX_FILE()->deleteFile();
    _isAddedToLogin = false;
}

std::string StartAtLogin::entryText(std::string_view templateText, const std::string& applicationPath,
                                    const std::string& applicationName) {
    std::string out;
    std::size_t start = 0;
    while (start < templateText.size()) {
        auto end = templateText.find('\n', start);
        const bool last = end == std::string_view::npos;
        std::string line(templateText.substr(start, last ? std::string_view::npos : end - start));
        if (line.rfind("Exec=", 0) == 0) {
            std::string program = line.substr(5);
            // The placeholders are filled in before the quoting, so special characters in the path
            // and the name are escaped together with the rest of the argument.
            replaceAll(program, "$applicationPath", applicationPath);
            replaceAll(program, "$applicationName", applicationName);
            line = "Exec=" + quotedArgument(program);
        } else {
            // Here only the inserted values are escaped; the template's own text is already in its
            // final form.
            replaceAll(line, "$applicationPath", escapeString(applicationPath));
            replaceAll(line, "$applicationName", escapeString(applicationName));
        }
        out += line;
        // The line break is put back only where the template had one, so a last line without one
        // stays that way.
        if (!last) out += '\n';
        start = last ? templateText.size() : end + 1;
    }
    return out;
}

}  // namespace qorxScripts::utils
