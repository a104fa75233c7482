/*
 * Checks an XML descriptor for a newer version, downloads the package it names into a private
 * folder, and passes a system package to the desktop's installer or else shows its folder. Control
 * moves through loader events and desktop callbacks: check() fills updateInfo, downloadUpdate()
 * needs it and ends by setting downloadedFile, and startInstall() needs that path. Bytes go
 * straight from the loader into packageFile_, while the progress events feed the stall watch and
 * the size that the stored file is later compared with. Results reach the owner as dispatched
 * events, and a failing step of the installation falls back to showing the folder.
 */
#include "shared/qorxScripts/updater/ApplicationUpdater.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <pugixml.hpp>

#include "core/logging/Logger.hpp"
#include "platform/fs/AtomicFile.hpp"
#include "platform/fs/File.hpp"
#include "platform/net/NetEvents.hpp"
#include "platform/runtime/Lifetime.hpp"
#include "platform/sys/AlertService.hpp"
#include "platform/sys/DesktopLauncher.hpp"
#include "platform/sys/NativeApplication.hpp"
#include "shared/qorxScripts/updater/ApplicationUpdateEvent.hpp"
#include "shared/qorxScripts/utils/SharedQorxUtils.hpp"

namespace shared::qorxScripts::updater {

using core::logging::Logger;
using platform::net::URLLoader;
namespace stdfs = std::filesystem;

namespace {

// The user must learn where the package is even when no file manager shows it.
void tellWhereThePackageIs(const std::string& folder, const std::string& reason) {
    // The reason goes to the log only; the alert names just the folder, which is what the user
    // needs to go on.
    Logger::warning("Cannot show the update's folder: " + reason);
    platform::sys::AlertService::current()->show(
        {"Update downloaded",
         "The update was downloaded to " + folder +
             ". Korvel does not open it itself: open that folder and install the package from there.",
         {"OK"},
         {}});
}

// Accepts exactly three groups of one to nine digits joined by dots. "1.12.3" gives parts == 3 and
// passes; "1.2" stops at two parts, and "1.2.3-beta" fails at the '-', which is neither a digit
// nor a dot.
bool isVersionText(std::string_view v) {
    int parts = 0;
    std::size_t i = 0;
    // The bound is <= so that a trailing dot gets one more round: in "1.2." the index equals the
    // size after the last dot, no digit is found, and the text is refused.
    while (i <= v.size()) {
        std::size_t digits = 0;
        while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i]))) ++i, ++digits;
        // Nine digits give at most 999999999, so each part fits a 32-bit signed integer.
        if (digits == 0 || digits > 9) return false;
        ++parts;
        if (i == v.size()) break;
        if (v[i] != '.') return false;
        ++i;
    }
    return parts == 3;
}

// The element's text: plain text as written, or one CDATA section with only white space around
// it. Absent when the element is missing, empty or holds anything else.
std::optional<std::string> textOf(const pugi::xml_node& element) {
    if (!element) return std::nullopt;
    std::optional<std::string> cdata;
    std::string plain;
    bool plainHasText = false;
    // Plain text can come in several nodes, so the pieces are joined, while plainHasText records
    // whether any piece is more than white space. A child element makes the whole element
    // unusable.
    for (const auto& child : element.children()) {
        if (child.type() == pugi::node_pcdata) {
            plain += child.value();
            for (const char* c = child.value(); *c; ++c)
                if (!std::isspace(static_cast<unsigned char>(*c))) plainHasText = true;
        } else if (child.type() == pugi::node_cdata) {
            if (cdata) return std::nullopt;
            cdata = child.value();
        } else {
            return std::nullopt;
        }
    }
    if (cdata) {
        // Text beside a CDATA section would make it unclear which of the two is the value, so the
        // element counts as absent instead of one being chosen.
        if (plainHasText || cdata->empty()) return std::nullopt;
        return cdata;
    }
    // Nothing is trimmed here. A version written as " 1.2.3" therefore comes back with its blank
    // and is then refused by isVersionText, which expects a digit first.
    if (plain.empty()) return std::nullopt;
    return plain;
}

// Only the marker's existence and modification time matter, so the file stays empty. A failure is
// just logged, because the package has already been handed over; the folder then lacks its
// protection from removeOldDownloadFolders().
void markHandedToInstaller(const stdfs::path& folder) {
    const stdfs::path marker = folder / ApplicationUpdater::HANDED_TO_INSTALLER_MARKER;
    // O_NOFOLLOW makes the open fail when the marker's name is a symbolic link, so no file
    // elsewhere is truncated through it.
    const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        Logger::warning("Cannot mark the update folder as handed to the installer: " +
                        std::string(std::strerror(errno)));
        return;
    }
    ::close(fd);
}

// A folder whose package an installer took less than a day ago may still be in use.
bool handedToInstallerLately(const stdfs::path& folder) {
    struct stat st {};
    const stdfs::path marker = folder / ApplicationUpdater::HANDED_TO_INSTALLER_MARKER;
    // No marker, or something of that name that is not a regular file, counts as not handed over,
    // and the folder may be removed.
    if (::lstat(marker.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // The age comes from the marker's modification time: written 5 hours ago it keeps the folder,
    // 25 hours ago it does not. A time in the future gives a negative age, which also keeps the
    // folder.
    const auto age = std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(st.st_mtime);
    return age < ApplicationUpdater::HANDED_FOLDER_KEPT_FOR;
}

}  // namespace

bool ApplicationUpdater::isHttps(std::string_view url) {
    static constexpr std::string_view scheme = "https://";
    // The scheme has 8 characters, and an address that is no longer than that names no host.
    if (url.size() <= scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
}

// The result becomes a file name inside the new download folder. As it is what follows the last
// slash, it holds no slash itself, and refusing "." and ".." keeps the joined path from naming the
// folder or its parent. Percent escapes stay as written.
std::optional<std::string> ApplicationUpdater::installerFileName(std::string_view url) {
    // Fragment and query must go before the last slash is looked for: "a/pkg.deb?v=1/2#top"
    // becomes "a/pkg.deb" and gives "pkg.deb", whereas the uncut text would give "2#top". When the
    // mark is missing, find returns npos and substr keeps everything.
    url = url.substr(0, url.find('#'));
    url = url.substr(0, url.find('?'));
    const auto slash = url.rfind('/');
    std::string name(slash == std::string_view::npos ? url : url.substr(slash + 1));
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    return name;
}

std::optional<UpdateInfo> ApplicationUpdater::parseDescriptor(std::string_view xml) {
    pugi::xml_document doc;
    // White space is kept, so that a CDATA section's surroundings can be checked and plain text
    // is used exactly as written.
    if (!doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata)) return std::nullopt;
    // A missing node yields an empty one whose child() is empty too, so a single test covers a
    // missing update as well as a missing pkg.
    const auto pkg = doc.child("update").child("pkg");
    if (!pkg) return std::nullopt;
    auto version = textOf(pkg.child("version"));
    auto url = textOf(pkg.child("url"));
    auto description = textOf(pkg.child("description"));
    if (!version || !url || !description || !isVersionText(*version)) return std::nullopt;
    // The order follows UpdateInfo's members: url, description, version. All three are strings, so
    // a swap would compile unnoticed.
    return UpdateInfo{*url, *description, *version};
}

// A second call while a check is running drops the first one, which then reports nothing; only the
// newest check leads to an event.
void ApplicationUpdater::check() {
    if (!updateCheckURL) return;
    if (!isHttps(*updateCheckURL)) {
        Logger::warning("Update check refused: the descriptor address is not https: " +
                        platform::net::urlForLog(*updateCheckURL));
        dispatchEvent(std::make_shared<ApplicationUpdateEvent>(ApplicationUpdateEvent::UPDATE_ERROR));
        return;
    }
    if (updateCheckFileLoader) closeUpdateCheckFileLoader();
    updateCheckFileLoader = std::make_shared<URLLoader>();
    updateCheckFileLoader->addEventListener(URLLoader::COMPLETE, this, &ApplicationUpdater::onUpdaterFileDownloaded);
    updateCheckFileLoader->addEventListener(URLLoader::IO_ERROR, this, &ApplicationUpdater::onUpdaterFileError);
    updateCheckFileLoader->addEventListener(URLLoader::SECURITY_ERROR, this, &ApplicationUpdater::onUpdaterFileError);
    platform::net::URLRequest request(*updateCheckURL);
    // Must be set before load(), which takes the limit from the request.
    request.maxBodyBytes = MAX_DESCRIPTOR_BYTES;
    updateCheckFileLoader->load(request);
}

// The listeners go before close(), so nothing the old loader raises from then on reaches this
// updater. The pointer is kept, so the next check() comes through here once more before it
// replaces the loader.
void ApplicationUpdater::closeUpdateCheckFileLoader() {
    if (!updateCheckFileLoader) return;
    updateCheckFileLoader->removeEventListener(URLLoader::COMPLETE, this, &ApplicationUpdater::onUpdaterFileDownloaded);
    updateCheckFileLoader->removeEventListener(URLLoader::IO_ERROR, this, &ApplicationUpdater::onUpdaterFileError);
    updateCheckFileLoader->removeEventListener(URLLoader::SECURITY_ERROR, this,
                                               &ApplicationUpdater::onUpdaterFileError);
    updateCheckFileLoader->close();
}

void ApplicationUpdater::onUpdaterFileDownloaded(platform::runtime::Event&) {
    // The text is copied out before the loader is closed, so parsing does not depend on what a
    // closed loader still holds.
    const std::string text = updateCheckFileLoader ? updateCheckFileLoader->data() : std::string();
    closeUpdateCheckFileLoader();
    parseUpdates(text);
}

// The event carries no reason; the loader's text is found in the debug log only.
void ApplicationUpdater::onUpdaterFileError(platform::net::ErrorEvent& e) {
    closeUpdateCheckFileLoader();
    Logger::debug("Update check failed: " + e.text());
    dispatchEvent(std::make_shared<ApplicationUpdateEvent>(ApplicationUpdateEvent::UPDATE_ERROR));
}

void ApplicationUpdater::parseUpdates(const std::string& text) {
    auto info = parseDescriptor(text);
    if (!info) {
        Logger::warning("The update descriptor cannot be read; no update is offered.");
        dispatchEvent(std::make_shared<ApplicationUpdateEvent>(ApplicationUpdateEvent::UPDATE_ERROR));
        return;
    }
    // Stored before the event is raised, so that a listener can read the offer or call
    // downloadUpdate() at once. It is stored even when the offer is not newer, and an unreadable
    // descriptor leaves an earlier offer in place.
    updateInfo = std::move(info);
    const bool newer = utils::SharedQorxUtils::isNewerVersion(currentVersion, updateInfo->version);
    dispatchEvent(std::make_shared<ApplicationUpdateEvent>(ApplicationUpdateEvent::UPDATE_STATUS_AVAILABLE, newer));
}

// Callers release the download before they come here, because a listener may start the next
// download from within this event; a release afterwards would tear down that new one.
void ApplicationUpdater::downloadError(const std::string& reason) {
    dispatchEvent(std::make_shared<ApplicationUpdateEvent>(ApplicationUpdateEvent::DOWNLOAD_ERROR,
                                                           DOWNLOAD_ERROR_PREFIX + reason));
}

void ApplicationUpdater::downloadUpdate() {
    if (!updateInfo) return;
    // Stops a running download first, since the fields below belong to one download at a time. The
    // address is then checked before the folder is made, so a refused address leaves no folder
    // behind.
    releaseDownloadFileLoader();
    const auto name = installerFileName(updateInfo->url);
    if (!name) return downloadError("the package address names no file");
    if (!isHttps(updateInfo->url)) return downloadError("the package address is not https");

    std::string folder =
        (stdfs::path(platform::fs::File::tempDirectory()->nativePath()) / (DOWNLOAD_FOLDER_PREFIX + "XXXXXX")).string();
    // mkdtemp replaces the six X in the string's own buffer and creates the folder with mode 0700,
    // so from here on folder holds the real name. storedPackageProblem() later insists on that
    // same mode.
    if (!::mkdtemp(folder.data())) return downloadError(std::string("cannot create a folder: ") + std::strerror(errno));
    // Forgets the previous package and its sizes: until the new one is stored, startInstall() does
    // nothing, and an old size cannot be compared with the new file.
    downloadedFile.reset();
    expectedSize_.reset();
    storedSize_.reset();
    pendingFile_ = (stdfs::path(folder) / *name).string();
    try {
        packageFile_ = std::make_shared<platform::fs::AtomicFile>(pendingFile_);
    } catch (const std::exception& e) {
        return downloadError(std::string("cannot store the package: ") + e.what());
    }

    downloadFileLoader = std::make_shared<URLLoader>();
    downloadFileLoader->setDataFormat(platform::net::URLLoaderDataFormat::BINARY);
    downloadFileLoader->addEventListener(URLLoader::PROGRESS, this, &ApplicationUpdater::downloadFileProgressHandler);
    downloadFileLoader->addEventListener(URLLoader::COMPLETE, this, &ApplicationUpdater::downloadFileCompleteHandler);
    downloadFileLoader->addEventListener(URLLoader::IO_ERROR, this, &ApplicationUpdater::downloadFileErrorHandler);
    downloadFileLoader->addEventListener(URLLoader::SECURITY_ERROR, this,
                                         &ApplicationUpdater::downloadFileErrorHandler);
    platform::net::URLRequest request(updateInfo->url);
    request.timeout = downloadTimeout;
    request.maxBodyBytes = maxPackageBytes;
    // The sink holds its own reference to the file and not the updater, so it can still be called
    // after packageFile_ was reset. A failed write, such as on a full disk, is returned as text
    // instead of being thrown through the loader; nullopt means the bytes were written.
    request.bodySink = [file = packageFile_](std::string_view bytes) -> std::optional<std::string> {
        try {
            file->write(bytes);
            return std::nullopt;
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
    };
    lastLoaded_ = 0;
    // Armed before load(), so that a server which never sends a first byte is caught as well.
    armStallWatch();
    try {
        downloadFileLoader->load(request);
    } catch (const std::exception& e) {
        // Release comes first here too, which stops the stall watch; otherwise it would report a
        // second error for the same download.
        releaseDownloadFileLoader();
        downloadError(e.what());
    }
}

// Used at the start and again whenever more bytes have arrived. It relies on start() beginning the
// wait anew when the delay is already running.
void ApplicationUpdater::armStallWatch() {
    stallTask_.start(stallTimeout, [this] { onStall(); });
}

void ApplicationUpdater::onStall() {
    if (!downloadFileLoader) return;
    releaseDownloadFileLoader();
    // Whole seconds: 60000 ms reads "60 s", and 1500 ms would read "1 s".
    downloadError("no data arrived for " + std::to_string(stallTimeout.count() / 1000) + " s");
}

// The folder made for the download stays in the temporary directory until
// removeOldDownloadFolders() takes it.
void ApplicationUpdater::cancelUpdate() { releaseDownloadFileLoader(); }

// The common end of a download, whether it was completed, failed, stalled, was cancelled or is
// being replaced. It may be called repeatedly or with no download at all. It raises no event, so
// reporting is left to the caller.
void ApplicationUpdater::releaseDownloadFileLoader() {
    stallTask_.cancel();
    // What was written of a download that did not complete goes with its temporary file.
    packageFile_.reset();
    // The watch and the file are dealt with before this test, because both can be set while no
    // loader exists yet.
    if (!downloadFileLoader) return;
    downloadFileLoader->removeEventListener(URLLoader::PROGRESS, this,
                                            &ApplicationUpdater::downloadFileProgressHandler);
    downloadFileLoader->removeEventListener(URLLoader::COMPLETE, this,
                                            &ApplicationUpdater::downloadFileCompleteHandler);
    downloadFileLoader->removeEventListener(URLLoader::IO_ERROR, this, &ApplicationUpdater::downloadFileErrorHandler);
    downloadFileLoader->removeEventListener(URLLoader::SECURITY_ERROR, this,
                                            &ApplicationUpdater::downloadFileErrorHandler);
    downloadFileLoader->close();
}

void ApplicationUpdater::downloadFileProgressHandler(platform::net::ProgressEvent& e) {
    // A total of 0 means that the size is not known; expectedSize_ then stays empty and
    // startInstall() compares with the number of bytes written.
    if (e.bytesTotal() != 0) expectedSize_ = e.bytesTotal();
    // Only growth counts as a sign of life: an event that repeats the same count does not put off
    // the stall timeout.
    if (e.bytesLoaded() > lastLoaded_) {
        lastLoaded_ = e.bytesLoaded();
        armStallWatch();
    }
    // 50 of 200 bytes gives 25. When either count is 0 the value is 100, so listeners cannot take
    // 100 as the sign of a finished download.
    const double percent =
        e.bytesLoaded() != 0 && e.bytesTotal() != 0 ? double(e.bytesLoaded()) / double(e.bytesTotal()) * 100 : 100.0;
    dispatchEvent(std::make_shared<ApplicationUpdateEvent>(ApplicationUpdateEvent::DOWNLOAD_PROGRESS, percent));
}

void ApplicationUpdater::downloadFileCompleteHandler(platform::runtime::Event&) {
    Logger::debug("Downloading update complete");
    // Taken out before the release, which resets packageFile_ and would drop the finished file
    // with its temporary data.
    const auto file = std::move(packageFile_);
    releaseDownloadFileLoader();
    try {
        // Thrown so that a missing file takes the same path to DOWNLOAD_ERROR as a failed commit.
        if (!file) throw std::runtime_error("the download has no file");
        storedSize_ = file->bytesWritten();
        file->commit();
    } catch (const std::exception& e) {
        return downloadError(std::string("cannot store the package: ") + e.what());
    }
    // Set only after commit() succeeded, so a path in downloadedFile means that the package was
    // put in place.
    downloadedFile = pendingFile_;
    // With this flag no INSTALLER_READY is raised; the owner next hears the outcome of
    // startInstall().
    if (installOnceDownload) {
        startInstall();
    } else {
        dispatchEvent(
            std::make_shared<platform::runtime::Event>(ApplicationUpdateEvent::INSTALLER_READY, false, false));
    }
}

void ApplicationUpdater::downloadFileErrorHandler(platform::net::ErrorEvent& e) {
    releaseDownloadFileLoader();
    downloadError(e.text());
}

// An exact, case-sensitive comparison. Adding a type here lets files of that type be opened with
// the desktop's program for it instead of having their folder shown.
bool ApplicationUpdater::isSystemPackageType(std::string_view mimeType) {
    static constexpr std::string_view types[] = {"application/vnd.debian.binary-package", "application/x-deb",
                                                 "application/x-debian-package", "application/x-rpm",
                                                 "application/x-redhat-package-manager"};
    for (auto type : types)
        if (type == mimeType) return true;
    return false;
}

// Returns the first problem found, worded to follow the text that startInstall() puts before it.
// The file itself is checked first and then its folder, as write access to the folder would be
// enough to exchange the file.
std::optional<std::string> ApplicationUpdater::storedPackageProblem(const std::string& file,
                                                                    std::optional<std::uint64_t> expectedSize) {
    struct stat st {};
    // lstat: a link put in the package's place is never followed.
    if (::lstat(file.c_str(), &st) != 0) return std::string("it is gone: ") + std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return std::string("it is not a plain file");
    if (st.st_uid != ::geteuid()) return std::string("it belongs to another user");
    // With 1000 bytes expected and 990 on disk the text is "it has 990 bytes, not the 1000 that
    // were downloaded". Without an expected size this check is left out.
    if (expectedSize && static_cast<std::uint64_t>(st.st_size) != *expectedSize)
        return "it has " + std::to_string(st.st_size) + " bytes, not the " + std::to_string(*expectedSize) +
               " that were downloaded";
    const std::string folder = stdfs::path(file).parent_path().string();
    struct stat dir {};
    // The mask keeps the nine permission bits, which must be exactly the 0700 that mkdtemp gave:
    // 0750 is refused because the group could then look inside.
    if (::lstat(folder.c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode) || dir.st_uid != ::geteuid() ||
        (dir.st_mode & 0777) != 0700)
        return std::string("its folder is not this user's private folder");
    return std::nullopt;
}

// The first of three steps, each started by the answer to the one before: file type, registered
// installer, opening. A step that throws or has no usable answer ends in showPackageFolder().
void ApplicationUpdater::startInstall() {
    if (!downloadedFile) return;
    // A copy, because the callbacks run later and must go on with the path that was checked here,
    // even if a new download has cleared downloadedFile by then.
    const std::string file = *downloadedFile;
    // The size the server announced, else the size written: either way the file must still be
    // what the download stored.
    if (auto problem = storedPackageProblem(file, expectedSize_ ? expectedSize_ : storedSize_)) {
        Logger::warning("The downloaded update is not opened: " + *problem);
        return downloadError("the stored package is not the downloaded one: " + *problem);
    }
    try {
        platform::sys::DesktopLauncher::queryFileType(
            file, platform::runtime::whileAlive(
                      *this, [this, file](const std::optional<std::string>& type) { onPackageType(file, type); }));
    } catch (const std::exception& e) {
        Logger::info(std::string("The desktop cannot tell the update's file type (") + e.what() + ")");
        showPackageFolder();
    }
}

void ApplicationUpdater::onPackageType(const std::string& file, const std::optional<std::string>& type) {
    if (!type || !isSystemPackageType(*type)) {
        Logger::info("The downloaded update (" + type.value_or("of unknown type") +
                     ") is no system package: it is not opened, its folder is shown");
        return showPackageFolder();
    }
    try {
        // The type passed on is one of the fixed package types, never xdg-mime's own text.
        const std::string known = *type;
        // The callback captures copies of the path and the type, as the references passed to this
        // method need not last until the answer comes.
        platform::sys::DesktopLauncher::queryDefaultApplication(
            known,
            platform::runtime::whileAlive(*this, [this, file, known](const std::optional<std::string>& installer) {
                onPackageInstaller(file, known, installer);
            }));
    } catch (const std::exception& e) {
        Logger::info(std::string("The desktop cannot tell which program installs the update (") + e.what() + ")");
        showPackageFolder();
    }
}

// The installer's name is used for the log only. What gets opened is the file, and the choice of
// program is left to the desktop.
void ApplicationUpdater::onPackageInstaller(const std::string& file, const std::string& type,
                                            const std::optional<std::string>& installer) {
    if (!installer) {
        Logger::info("No installer is registered for " + type + ": the update's folder is shown");
        return showPackageFolder();
    }
    try {
        // The answer is logged and acted on even when the updater has gone; only the folder needs it.
        platform::sys::DesktopLauncher::openPathWatched(
            file, [showFolder = platform::runtime::whileAlive(*this, [this] { showPackageFolder(); }), file,
                   name = *installer](const std::optional<std::string>& failure) mutable {
                // An absent failure means that the file was handed on. In the other case
                // showFolder() is bound to the updater's lifetime, so without an updater the
                // warning in the log is all that remains.
                if (failure) {
                    Logger::warning("The package installer " + name + " could not be opened (" + *failure +
                                    "): the update's folder is shown");
                    showFolder();
                    return;
                }
                // The installer shows the package and asks the user before it installs anything.
                markHandedToInstaller(stdfs::path(file).parent_path());
                Logger::info("The update " + file + " was handed to the package installer " + name +
                             "; Korvel ends so that it can be replaced");
                platform::sys::NativeApplication::getInstance()->exit(0);
            });
    } catch (const std::exception& e) {
        Logger::warning(std::string("The package installer cannot be opened (") + e.what() + ")");
        showPackageFolder();
    }
}

void ApplicationUpdater::showPackageFolder() {
    // Also reached from late callbacks: a download begun in the meantime has cleared the path, and
    // then there is no folder to show.
    if (!downloadedFile) return;
    const std::string folder = stdfs::path(*downloadedFile).parent_path().string();
    try {
        // The alert needs nothing of this updater, which may be released before xdg-open ends.
        platform::sys::DesktopLauncher::openPath(
            folder, [folder](const std::string& reason) { tellWhereThePackageIs(folder, reason); });
        Logger::info("The downloaded update is in " + folder);
    } catch (const std::exception& e) {
        tellWhereThePackageIs(folder, e.what());
    }
    // Raised without waiting for xdg-open to end, so the alert about a later failure can come
    // after this event. The folder travels along as the event's value.
    dispatchEvent(std::make_shared<ApplicationUpdateEvent>(ApplicationUpdateEvent::INSTALLER_SHOWN, folder));
}

// Must run before downloadUpdate(): a running download's folder has the same prefix and no marker
// yet, so it would be removed like an old one.
int ApplicationUpdater::removeOldDownloadFolders() {
    int removed = 0;
    std::error_code ec;
    const stdfs::path temp = platform::fs::File::tempDirectory()->nativePath();
    // The error_code forms do not throw. A temporary directory that cannot be listed gives 0, and
    // an error on the way ends the loop with the count so far.
    for (stdfs::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
        const auto name = it->path().filename().string();
        // rfind from position 0 tests for a prefix: "korvel-update-a1B2c3" matches,
        // "my-korvel-update-x" does not.
        if (name.rfind(DOWNLOAD_FOLDER_PREFIX, 0) != 0) continue;
        struct stat st {};
        // lstat: a symbolic link of that name is never followed into somebody else's folder.
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (handedToInstallerLately(it->path())) continue;
        std::error_code removeError;
        // remove_all deletes links inside the folder without following them. A failure is logged
        // and not counted, and the loop goes on with the next folder.
        stdfs::remove_all(it->path(), removeError);
        if (removeError) {
            Logger::warning("Cannot remove the old update folder " + it->path().string() + ": " +
                            removeError.message());
        } else {
            ++removed;
        }
    }
    if (removed > 0) Logger::debug("Removed " + std::to_string(removed) + " old update folder(s)");
    return removed;
}

}  // namespace shared::qorxScripts::updater
