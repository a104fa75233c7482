/*
 * Works out where a Windows installation lies, using a bitness flag and two installable callbacks
 * held in the shared context. The constructor picks a default folder by bitness, and the path
 * methods consult the callbacks when called.
 */
#include "shared/qorxScripts/valueObjects/ApplicationDescriptorVO.hpp"

#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/valueObjects/TextForms.hpp"

namespace shared::qorxScripts::valueObjects {

namespace {

struct DescriptorValues {
    // Pointer size tells the bitness of the running process, not that of the system.
    bool is64BitSupport = sizeof(void*) >= 8;
    ApplicationDescriptorVO::ExistsProbe windowsPathExists;
    ApplicationDescriptorVO::PathCheck sharedPathCheck;
};

DescriptorValues& values() { return SharedContext::current().slot<DescriptorValues>(); }

}  // namespace

// Also drops both installed callbacks, so they have to be installed again afterwards.
void ApplicationDescriptorVO::initialise() { values() = DescriptorValues{}; }

bool& ApplicationDescriptorVO::is64BitSupport() { return values().is64BitSupport; }
ApplicationDescriptorVO::ExistsProbe& ApplicationDescriptorVO::windowsPathExists() {
    return values().windowsPathExists;
}
ApplicationDescriptorVO::PathCheck& ApplicationDescriptorVO::sharedPathCheck() { return values().sharedPathCheck; }

ApplicationDescriptorVO::ApplicationDescriptorVO() {
    std::size_t index = is64BitSupport() ? 0 : 1;
    // The bounds test leaves applicationArea untouched if the list has no entry for this bitness.
    if (index < WINDOWS_INSTALL_DIRECTORIES.size()) applicationArea = WINDOWS_INSTALL_DIRECTORIES[index];
}

ApplicationDescriptorVO::Text ApplicationDescriptorVO::validatePath(const Text& path) const {
    const PathCheck& check = sharedPathCheck();
    // Without an installed check every path yields null.
    return check ? check(path) : std::nullopt;
}

std::string ApplicationDescriptorVO::getValidOrPossibleWindowsInstallation(std::string_view path) const {
    const ExistsProbe& exists = windowsPathExists();
    if (is64BitSupport() && exists) {
        // List order is the priority: the first folder whose candidate exists wins.
        for (const auto& folder : WINDOWS_INSTALL_DIRECTORIES) {
            std::string candidate = "C:/" + folder + "/" + std::string(path);
            if (exists(candidate)) return candidate;
        }
    }
    // Not checked for existence: area "Apps" and path "x/y.exe" give "C:/Apps/x/y.exe".
    return "C:/" + orNull(applicationArea) + "/" + std::string(path);
}

}  // namespace shared::qorxScripts::valueObjects
