#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/NetEvents.hpp"
#include "platform/net/URLLoader.hpp"
#include "platform/runtime/EventDispatcher.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "platform/runtime/Lifetime.hpp"

namespace platform::fs {
class AtomicFile;
}

namespace shared::qorxScripts::updater {

// The package an update descriptor offers.
struct UpdateInfo {
    std::string url;
    std::string description;
    std::string version;
    bool operator==(const UpdateInfo&) const = default;
};

// Asks the service whether a newer version exists (the XML descriptor update/pkg/version, url,
// description) and downloads the offered package over verified HTTPS into a new folder of its
// own (0700). Installing hands a system package (a Debian or RPM package, as the desktop's MIME
// database tells its type) to the desktop's installer for that type, which shows it and asks the
// user, with their authentication, before anything is installed; the program then ends. Any
// other file, or a type no installer is registered for, is not opened: its folder is shown and
// the program keeps running. The program itself never executes or sources what it downloaded.
// Every outcome is an ApplicationUpdateEvent to its owner.
//
// Both addresses must be https. The descriptor may be MAX_DESCRIPTOR_BYTES long. The package is
// written to its file as it arrives (a temporary file in the new folder, put in place when the
// download is complete), and the download fails when it grows past maxPackageBytes, when no data
// has arrived for stallTimeout, or when it has taken downloadTimeout in all, however steadily a
// slow server drips. The folders of earlier runs' downloads are removed at the next start
// (removeOldDownloadFolders).
class ApplicationUpdater : public platform::runtime::EventDispatcher {
public:
    static constexpr std::chrono::milliseconds DEFAULT_STALL_TIMEOUT{60000};
    // A package of a few hundred MB on a line of a few Mbit/s.
    static constexpr std::chrono::milliseconds DEFAULT_DOWNLOAD_TIMEOUT{30 * 60 * 1000};
    static constexpr std::uint64_t DEFAULT_MAX_PACKAGE_BYTES = 512ull << 20;
    static constexpr std::uint64_t MAX_DESCRIPTOR_BYTES = 1ull << 20;
    static inline const std::string DOWNLOAD_FOLDER_PREFIX = "korvel-update-";
    // Left in a download folder whose package went to the package installer: the installer may
    // still be reading it, or waiting for the user's authentication, when Korvel starts again.
    static inline const std::string HANDED_TO_INSTALLER_MARKER = ".handed-to-installer";
    static constexpr std::chrono::hours HANDED_FOLDER_KEPT_FOR{24};
    static inline const std::string DOWNLOAD_ERROR_PREFIX = "Error downloading update file: ";

    ApplicationUpdater() = default;

    std::optional<std::string> updateCheckURL;
    std::string currentVersion;
    std::optional<UpdateInfo> updateInfo;
    // True: the folder is shown as soon as the package is stored; false: INSTALLER_READY, then
    // startInstall.
    bool installOnceDownload = false;
    std::chrono::milliseconds stallTimeout = DEFAULT_STALL_TIMEOUT;
    std::chrono::milliseconds downloadTimeout = DEFAULT_DOWNLOAD_TIMEOUT;
    std::uint64_t maxPackageBytes = DEFAULT_MAX_PACKAGE_BYTES;

    std::shared_ptr<platform::net::URLLoader> updateCheckFileLoader;
    std::shared_ptr<platform::net::URLLoader> downloadFileLoader;
    // Native path of the stored package; absent until a download was stored.
    std::optional<std::string> downloadedFile;

    // Outcome: one UPDATE_STATUS_AVAILABLE (value: whether the offer is newer) or UPDATE_ERROR.
    // Does nothing without an address.
    void check();
    // Downloads updateInfo's package: DOWNLOAD_PROGRESS, then DOWNLOAD_ERROR or the stored file.
    void downloadUpdate();
    // Stops a running download; raises nothing and keeps the offer.
    void cancelUpdate();
    // Does nothing before a package was stored. A stored file that is no longer the one the
    // download wrote (not a plain file of this user in the private folder, or of another size)
    // is a DOWNLOAD_ERROR and is not opened. A system package with an installer is opened with
    // it (xdg-open), and once xdg-open has handed it on the program ends with exit code 0.
    // Otherwise, and whenever a step of that fails, the package's folder is shown (an alert names
    // it when that fails, at once or when xdg-open ends with an error) and INSTALLER_SHOWN follows.
    void startInstall();

    // The MIME types of the packages that are handed to the system's installer.
    static bool isSystemPackageType(std::string_view mimeType);
    // Why the stored file cannot be trusted to be the download (a symbolic link, not a plain file,
    // another owner, a folder open to others, another size than expected); absent when it can.
    static std::optional<std::string> storedPackageProblem(const std::string& file,
                                                           std::optional<std::uint64_t> expectedSize);

    // The package of a descriptor; absent when it is not well-formed, lacks update/pkg or one of
    // version (three numbers), url and description, or one of them holds anything but text.
    static std::optional<UpdateInfo> parseDescriptor(std::string_view xml);
    // The last path segment of the URL without query or fragment; absent for "", "." and "..".
    static std::optional<std::string> installerFileName(std::string_view url);
    static bool isHttps(std::string_view url);
    // Removes the download folders that earlier runs left in the temporary folder (only folders
    // of this user, never through a symbolic link). Returns how many went.
    static int removeOldDownloadFolders();

    std::string className() const override { return "ApplicationUpdater"; }

private:
    void onUpdaterFileDownloaded(platform::runtime::Event& e);
    void onUpdaterFileError(platform::net::ErrorEvent& e);
    void parseUpdates(const std::string& text);
    void closeUpdateCheckFileLoader();
    void downloadFileProgressHandler(platform::net::ProgressEvent& e);
    void downloadFileCompleteHandler(platform::runtime::Event& e);
    void downloadFileErrorHandler(platform::net::ErrorEvent& e);
    void releaseDownloadFileLoader();
    void armStallWatch();
    void onStall();
    void downloadError(const std::string& reason);
    // The steps of startInstall after the file checked out, each when the one before answered.
    void onPackageType(const std::string& file, const std::optional<std::string>& type);
    void onPackageInstaller(const std::string& file, const std::string& type,
                            const std::optional<std::string>& installer);
    void showPackageFolder();

    // Goes with the updater, as its loaders do (a loader that goes abandons its load).
    platform::runtime::Delay stallTask_;
    std::uint64_t lastLoaded_ = 0;
    // Where the running download is stored once complete, and the file it is written to as it
    // arrives (shared with the loader's body sink, which may outlive a cancelled download).
    std::string pendingFile_;
    std::shared_ptr<platform::fs::AtomicFile> packageFile_;
    // The size the server announced for the running download; the stored file must have it.
    std::optional<std::uint64_t> expectedSize_;
    std::optional<std::uint64_t> storedSize_;
};

using ApplicationUpdaterPtr = std::shared_ptr<ApplicationUpdater>;

}  // namespace shared::qorxScripts::updater
