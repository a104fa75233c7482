#include "shared/qorxScripts/valueObjects/ApplicationDescriptorVO.hpp"

#include "shared/qorxScripts/valueObjects/TextForms.hpp"

namespace shared::qorxScripts::valueObjects {

void ApplicationDescriptorVO::initialise() {
    is64BitSupport = sizeof(void*) >= 8;
    windowsPathExists = nullptr;
    sharedPathCheck = nullptr;
}

ApplicationDescriptorVO::ApplicationDescriptorVO() {
    std::size_t index = is64BitSupport ? 0 : 1;
    if (index < WINDOWS_INSTALL_DIRECTORIES.size()) applicationArea = WINDOWS_INSTALL_DIRECTORIES[index];
}

ApplicationDescriptorVO::Text ApplicationDescriptorVO::validatePath(const Text& path) const {
    return sharedPathCheck ? sharedPathCheck(path) : std::nullopt;
}

std::string ApplicationDescriptorVO::getValidOrPossibleWindowsInstallation(std::string_view path) const {
    if (is64BitSupport && windowsPathExists) {
        for (const auto& folder : WINDOWS_INSTALL_DIRECTORIES) {
            std::string candidate = "C:/" + folder + "/" + std::string(path);
            if (windowsPathExists(candidate)) return candidate;
        }
    }
    return "C:/" + orNull(applicationArea) + "/" + std::string(path);
}

}  // namespace shared::qorxScripts::valueObjects
