#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Value.hpp"

namespace shared::qorxScripts::valueObjects {

// Application lists per platform, the default Windows installation area and two path helpers.
// Nothing on Linux calls them: there is no Windows program folder to look in, so the existence
// probe says no unless a caller installs one. The word size and the two probes are the live
// shared context's (SharedContext): a fresh part starts with neither probe installed.
class ApplicationDescriptorVO {
public:
    using Text = std::optional<std::string>;
    using ExistsProbe = std::function<bool(const std::string& path)>;
    using PathCheck = std::function<Text(const Text& path)>;

    static inline const std::vector<std::string> WINDOWS_INSTALL_DIRECTORIES = {"Program Files", "Program Files (x86)"};
    // Whether the program runs with 64-bit pointers.
    static bool& is64BitSupport();

    // Whether anything exists at a Windows path. Unset here: nothing is ever found.
    static ExistsProbe& windowsPathExists();
    // The shared application path check, installed by the utility library; unset, every path is
    // refused.
    static PathCheck& sharedPathCheck();

    // Puts the start values back into the live part.
    static void initialise();

    ApplicationDescriptorVO();

    std::optional<platform::runtime::ValueList> APP_MAC;
    std::optional<platform::runtime::ValueList> APP_WIN;
    std::optional<platform::runtime::ValueList> APP_BROWSER;
    Text applicationArea;

    // The checked path of the program to start, or absent.
    Text validatePath(const Text& path) const;
    // The first program folder holding the path, or the default area's candidate untested.
    std::string getValidOrPossibleWindowsInstallation(std::string_view path) const;
};

}  // namespace shared::qorxScripts::valueObjects
