#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/FileFilter.hpp"
#include "platform/runtime/EventDispatcher.hpp"

namespace platform::fs {

// A path in the file system, with the operations on what lies there. The object holds only the
// path; every query asks the file system afresh. Synchronous operations throw IOError with the
// path and the system's reason. Asynchronous ones return at once, do the work on the file
// worker and raise "complete" (or "directoryListing") or "ioError" on this object on the main
// thread; they need the object to be held by a shared_ptr, and keep it alive until then.
//
// Dialogs: browseForOpen, browseForSave and browseForDirectory show the installed
// FileDialogService. A choice sets this object to the chosen path and raises "select"; a
// dismissal raises "cancel". A second dialog while one is open on this object throws
// IllegalOperationError.
class File : public platform::runtime::EventDispatcher {
public:
    using Ptr = std::shared_ptr<File>;
    using TimePoint = std::chrono::system_clock::time_point;

    File() = default;
    explicit File(std::string path) : path_(std::move(path)) {}
    static Ptr create(std::string path = {}) { return std::make_shared<File>(std::move(path)); }

    // ${XDG_DATA_HOME:-$HOME/.local/share}/korvel, created (mode 0700) when missing.
    static Ptr applicationStorageDirectory();
    // The path of the storage folder, without creating it.
    static std::string applicationStorageDirectoryPath();
    // Tests point the storage folder elsewhere; an absent path goes back to the default.
    static void setApplicationStorageDirectoryForTests(std::optional<std::string> path);
    // The folder that holds the running program.
    static Ptr applicationDirectory();
    // The user's home folder ($HOME, else the password database's entry).
    static Ptr userDirectory();
    // The system's temporary folder.
    static Ptr tempDirectory();
    // A new, empty folder of mode 0700 (or file of mode 0600) under the temporary folder.
    static Ptr createTempDirectory();
    static Ptr createTempFile();

    const std::string& nativePath() const { return path_; }
    void setNativePath(std::string path) { path_ = std::move(path); }
    // The last component of the path ("" for no path).
    std::string name() const;
    // The text after the last dot of the name; absent when the name has no dot.
    std::optional<std::string> extension() const;
    // The enclosing folder; null for the root or for no path.
    Ptr parent() const;

    bool exists() const;
    bool isDirectory() const;
    bool isSymbolicLink() const;
    std::uint64_t size() const;
    TimePoint modificationDate() const;
    // The birth time where the file system records one, else the modification time.
    TimePoint creationDate() const;
    // The permission bits (such as 0600).
    mode_t permissions() const;
    void setPermissions(mode_t mode) const;

    // A new object for the relative path below this one (an absolute path stands for itself).
    Ptr resolvePath(std::string_view relative) const;
    // The path of other relative to this folder, with "/" between components; absent when
    // other does not lie below it.
    std::optional<std::string> getRelativePath(const File& other) const;
    // Puts this object's path into canonical form: absolute, without "." and "..", symbolic
    // links resolved as far as the path exists.
    void canonicalize();

    // The entries of this folder, one level deep, sorted by name.
    std::vector<Ptr> getDirectoryListing() const;
    void getDirectoryListingAsync();
    // Creates this folder and every missing folder above it (mode 0700); an existing folder is
    // left as it is.
    void createDirectory() const;

    // Copies a file or a whole folder. Without overwrite, an existing destination is an error;
    // with it, the destination is replaced.
    void copyTo(const File& destination, bool overwrite = false) const;
    void copyToAsync(const Ptr& destination, bool overwrite = false);
    // Moves a file or folder (across file systems too). The object keeps its own path.
    void moveTo(const File& destination, bool overwrite = false) const;
    void moveToAsync(const Ptr& destination, bool overwrite = false);
    void deleteFile() const;
    void deleteFileAsync();
    // Without deleteContents only an empty folder can be deleted.
    void deleteDirectory(bool deleteContents = false) const;
    void deleteDirectoryAsync(bool deleteContents = false);

    void browseForOpen(const std::string& title, std::vector<FileFilter> filters = {});
    void browseForSave(const std::string& title);
    void browseForDirectory(const std::string& title);
    bool isDialogOpen() const { return dialogOpen_; }

    // Opens the file with its default application, or shows the folder (xdg-open).
    void openWithDefaultApplication() const;

    std::string className() const override { return "File"; }
    std::string toString() const override { return path_; }

private:
    enum class DialogKind { Open, Save, Folder };
    void browse(DialogKind kind, const std::string& title, std::vector<FileFilter> filters);
    void runAsync(const char* what, std::function<void()> work);
    void requirePath() const;

    std::string path_;
    bool dialogOpen_ = false;
};

}  // namespace platform::fs
