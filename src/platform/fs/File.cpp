/*
 * Implements a path object whose operations come in a blocking and an asynchronous form. The
 * blocking methods check that a path is set and call the Impl functions, which know only path
 * strings and report failure by throwing. The asynchronous ones hand the same functions to the
 * file worker with copies of the paths, then post the outcome back as an event on the object.
 * Dialogs also end in an event, after the chosen path has replaced the object's own. Objects used
 * asynchronously or with dialogs must be held by a shared_ptr, since the pending work keeps them
 * alive.
 */
#include "platform/fs/File.hpp"

#include <pwd.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/fs/AtomicFile.hpp"
#include "platform/fs/FileDialogService.hpp"
#include "platform/fs/FileListEvent.hpp"
#include "platform/fs/FileWorker.hpp"
#include "platform/fs/FsContext.hpp"
#include "platform/fs/IOError.hpp"
#include "platform/fs/IOErrorEvent.hpp"
#include "platform/sys/DesktopLauncher.hpp"

namespace platform::fs {

namespace stdfs = std::filesystem;
using platform::runtime::Event;

namespace {

IOError failure(const std::string& what, const std::string& path, const std::error_code& ec) {
    return IOError(what + " " + path + ": " + ec.message());
}

// Looks at the entry itself without following a link, so a link whose target is gone still counts
// as present and can be copied or moved.
void requireExists(const std::string& path, const char* what) {
    std::error_code ec;
    if (!stdfs::exists(stdfs::symlink_status(path, ec))) {
        throw IOError(std::string(what) + " " + path + ": no such file or folder");
    }
}

// Compares path text only, so both paths should be absolute and normalized. Against /a, the path
// /a/b gives "b" and is inside, /ab gives "../ab" and is not; equal paths give "." and count as
// inside.
bool isInside(const stdfs::path& inner, const stdfs::path& outer) {
    auto rel = inner.lexically_relative(outer);
    return !rel.empty() && *rel.begin() != "..";
}

void removeAll(const std::string& path) {
    std::error_code ec;
    stdfs::remove_all(path, ec);
    if (ec) throw failure("Cannot delete", path, ec);
}

void copyImpl(const std::string& from, const std::string& to, bool overwrite) {
    requireExists(from, "Cannot copy");
    std::error_code ec;
    if (stdfs::exists(stdfs::symlink_status(to, ec))) {
        if (!overwrite) throw IOError("Cannot copy to " + to + ": the destination exists");
        if (stdfs::equivalent(from, to, ec)) throw IOError("Cannot copy " + from + " onto itself");
        removeAll(to);
    }
    // A recursive copy into its own source would keep meeting the files it has just made. The
    // destination need not exist yet, which is why the test works on path text.
    if (stdfs::is_directory(from, ec) &&
        isInside(stdfs::absolute(to, ec).lexically_normal(), stdfs::absolute(from, ec).lexically_normal())) {
        throw IOError("Cannot copy the folder " + from + " into itself");
    }
    auto parent = stdfs::path(to).parent_path();
    if (!parent.empty()) makeFolders(parent.string());
    // copy_symlinks recreates links as links instead of copying what they point to.
    stdfs::copy(from, to, stdfs::copy_options::recursive | stdfs::copy_options::copy_symlinks, ec);
    if (ec) throw failure("Cannot copy " + from + " to", to, ec);
}

void moveImpl(const std::string& from, const std::string& to, bool overwrite) {
    requireExists(from, "Cannot move");
    std::error_code ec;
    if (stdfs::exists(stdfs::symlink_status(to, ec))) {
        if (!overwrite) throw IOError("Cannot move to " + to + ": the destination exists");
        // Both names lead to the same file, so there is nothing to move. Without this return,
        // removeAll(to) would delete the source.
        if (stdfs::equivalent(from, to, ec)) return;
        removeAll(to);
    }
    auto parent = stdfs::path(to).parent_path();
    if (!parent.empty()) makeFolders(parent.string());
    if (::rename(from.c_str(), to.c_str()) == 0) return;
    // Only a move between file systems is worth a second attempt; any other error is final.
    if (errno != EXDEV) throw IOError("Cannot move " + from + " to " + to + ": " + std::strerror(errno));
    // Another file system: copy, then remove the original.
    copyImpl(from, to, false);
    // Reached only if the copy succeeded, because copyImpl throws otherwise, so a failed copy
    // leaves the original in place.
    removeAll(from);
}

void deleteFileImpl(const std::string& path) {
    std::error_code ec;
    // The status is that of the entry itself: a link to a folder is not a folder here, so the link
    // is deleted and its target stays.
    auto st = stdfs::symlink_status(path, ec);
    if (!stdfs::exists(st)) throw IOError("Cannot delete " + path + ": no such file");
    if (stdfs::is_directory(st)) throw IOError("Cannot delete " + path + ": it is a folder");
    if (!stdfs::remove(path, ec)) throw failure("Cannot delete", path, ec);
}

void deleteDirectoryImpl(const std::string& path, bool contents) {
    std::error_code ec;
    auto st = stdfs::symlink_status(path, ec);
    if (!stdfs::exists(st)) throw IOError("Cannot delete " + path + ": no such folder");
    if (!stdfs::is_directory(st)) throw IOError("Cannot delete " + path + ": it is not a folder");
    // Without contents, remove() succeeds only on an empty folder, and a filled one ends in an
    // IOError.
    if (contents) {
        removeAll(path);
    } else if (!stdfs::remove(path, ec)) {
        throw failure("Cannot delete", path, ec);
    }
}

std::vector<std::string> listImpl(const std::string& path) {
    std::error_code ec;
    if (!stdfs::is_directory(path, ec)) throw IOError("Cannot list " + path + ": it is not a folder");
    std::vector<std::string> entries;
    // The error_code overloads do not throw. A failed step ends the loop through ec, and the check
    // after it turns that into an IOError instead of returning a partial list.
    for (stdfs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        entries.push_back(it->path().string());
    }
    if (ec) throw failure("Cannot list", path, ec);
    // The system lists entries in no particular order. Sorting makes the result repeatable; it
    // goes by character code, so "B" comes before "a".
    std::sort(entries.begin(), entries.end());
    return entries;
}

// stat follows links, so size, dates and permissions are those of the link's target.
struct stat statOrThrow(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw IOError("Cannot read " + path + ": " + std::strerror(errno));
    return st;
}

File::TimePoint toTimePoint(std::int64_t seconds, std::int64_t nanoseconds) {
    // Seconds and nanoseconds are added at full precision and only then cut to the clock's own
    // tick.
    return File::TimePoint(std::chrono::duration_cast<File::TimePoint::duration>(std::chrono::seconds(seconds) +
                                                                                  std::chrono::nanoseconds(nanoseconds)));
}

std::string homePath() {
    // An empty HOME counts as unset, and the user database is asked instead.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    throw IOError("The home folder is unknown: HOME is not set");
}

}  // namespace

std::string File::applicationStorageDirectoryPath() {
    // A folder set on the context is returned as it is. Otherwise the program's folder name is
    // appended to the base: XDG_DATA_HOME=/data gives a folder in /data, while a value of "data"
    // is ignored in favour of .local/share under the home folder.
    if (const auto& path = FsContext::current().storageFolder()) return *path;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // XDG base directory rules: a relative value is ignored.
    stdfs::path base = dataHome && *dataHome == '/' ? stdfs::path(dataHome) : stdfs::path(homePath()) / ".local" / "share";
    return (base / "korvel").string();
}

void File::setApplicationStorageDirectoryForTests(std::optional<std::string> path) {
    FsContext::current().setStorageFolder(std::move(path));
}

File::Ptr File::applicationStorageDirectory() {
    // Unlike applicationStorageDirectoryPath(), which only computes the path, this creates the
    // folder and can therefore throw an IOError for it.
    std::string path = applicationStorageDirectoryPath();
    makeFolders(path);
    return create(path);
}

File::Ptr File::applicationDirectory() {
    std::error_code ec;
    // The link names the running executable itself, so the result depends on neither the working
    // directory nor how the program was started.
    auto exe = stdfs::read_symlink("/proc/self/exe", ec);
    if (ec) throw failure("Cannot find the program's folder from", "/proc/self/exe", ec);
    return create(exe.parent_path().string());
}

File::Ptr File::userDirectory() { return create(homePath()); }

File::Ptr File::tempDirectory() {
    std::error_code ec;
    auto tmp = stdfs::temp_directory_path(ec);
    // The lookup fails, for example, when TMPDIR names something that is not a folder; /tmp then
    // serves instead.
    return create(ec ? std::string("/tmp") : tmp.string());
}

File::Ptr File::createTempDirectory() {
    std::string pattern = (stdfs::path(tempDirectory()->nativePath()) / "korvel-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw IOError("Cannot create a temporary folder: " + std::string(std::strerror(errno)));
    return create(pattern);
}

File::Ptr File::createTempFile() {
    std::string pattern = (stdfs::path(tempDirectory()->nativePath()) / "korvel-XXXXXX.tmp").string();
    // The 4 is the length of the ".tmp" suffix that follows the X letters. The empty file is left
    // in place, which keeps the name reserved for the caller.
    int fd = ::mkostemps(pattern.data(), 4, O_CLOEXEC);
    if (fd < 0) throw IOError("Cannot create a temporary file: " + std::string(std::strerror(errno)));
    ::close(fd);
    return create(pattern);
}

// An empty path is a mistake in the calling code, so it raises IllegalOperationError and not the
// IOError used for file system failures.
void File::requirePath() const {
    if (path_.empty()) throw IllegalOperationError("The file object has no path");
}

std::string File::name() const {
    // A trailing slash leaves an empty last component, so it is stepped over: "/a/b/" gives "b".
    // The root has no name and gives an empty string.
    stdfs::path p(path_);
    while (!p.empty() && p.filename().empty() && p != p.root_path()) p = p.parent_path();
    return p.filename().string();
}

std::optional<std::string> File::extension() const {
    std::string n = name();
    // Everything after the last dot counts: "a.tar.gz" gives "gz", ".profile" gives "profile" and
    // "file." gives an empty string. Only a name without a dot has no extension.
    auto dot = n.rfind('.');
    if (dot == std::string::npos) return std::nullopt;
    return n.substr(dot + 1);
}

File::Ptr File::parent() const {
    if (path_.empty()) return nullptr;
    stdfs::path p = stdfs::path(path_).lexically_normal();
    // "/a/b/" first becomes "/a/b", so that its parent is "/a" and not the same folder again. The
    // root and a single relative name such as "a" have no parent and give null.
    if (p.filename().empty()) p = p.parent_path();
    if (p == p.root_path() || !p.has_parent_path()) return nullptr;
    return create(p.parent_path().string());
}

bool File::exists() const {
    std::error_code ec;
    // Follows links, so a link with a missing target does not exist here although isSymbolicLink()
    // is true. A lookup that fails for another reason also gives false.
    return !path_.empty() && stdfs::exists(path_, ec);
}

bool File::isDirectory() const {
    std::error_code ec;
    return !path_.empty() && stdfs::is_directory(path_, ec);
}

bool File::isSymbolicLink() const {
    std::error_code ec;
    return !path_.empty() && stdfs::is_symlink(path_, ec);
}

std::uint64_t File::size() const {
    requirePath();
    return static_cast<std::uint64_t>(statOrThrow(path_).st_size);
}

File::TimePoint File::modificationDate() const {
    requirePath();
    auto st = statOrThrow(path_);
    return toTimePoint(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
}

File::TimePoint File::creationDate() const {
    requirePath();
    struct statx sx {};
    // statx can succeed on a file system that records no creation time, so the returned mask has
    // to be checked too. The modification date stands in when there is none.
    if (::statx(AT_FDCWD, path_.c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME)) {
        return toTimePoint(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec);
    }
    return modificationDate();
}

mode_t File::permissions() const {
    requirePath();
    // Drops the file type bits: 0100644 becomes 0644.
    return statOrThrow(path_).st_mode & 07777;
}

void File::setPermissions(mode_t mode) const {
    requirePath();
    if (::chmod(path_.c_str(), mode) != 0) throw IOError("Cannot change the mode of " + path_ + ": " + std::strerror(errno));
}

File::Ptr File::resolvePath(std::string_view relative) const {
    stdfs::path rel(relative);
    // An absolute argument replaces this path altogether, as does any argument when this object
    // has no path.
    if (rel.is_absolute() || path_.empty()) return create(rel.lexically_normal().string());
    // Normalizing resolves ".." by text: "/a/b" with "../c" gives "/a/c". Trailing slashes are
    // then cut, though "/" itself is kept.
    auto joined = (stdfs::path(path_) / rel).lexically_normal().string();
    while (joined.size() > 1 && joined.back() == '/') joined.pop_back();
    return create(joined);
}

std::optional<std::string> File::getRelativePath(const File& other) const {
    if (path_.empty() || other.path_.empty()) return std::nullopt;
    auto base = stdfs::absolute(path_).lexically_normal();
    auto target = stdfs::absolute(other.path_).lexically_normal();
    // Only paths below this one have a result: from /a/b, /a/b/c gives "c" and /a/x gives nothing.
    // The same path passes this test as "." and is turned away further down. Links are not
    // resolved.
    if (!isInside(target, base)) return std::nullopt;
    auto rel = target.lexically_relative(base).generic_string();
    while (!rel.empty() && rel.back() == '/') rel.pop_back();
    if (rel.empty() || rel == ".") return std::nullopt;
    return rel;
}

void File::canonicalize() {
    requirePath();
    std::error_code ec;
    // Resolves links in the part of the path that exists and normalizes the rest by text, so a
    // file not yet created is accepted. path_ changes only on success.
    auto canonical = stdfs::weakly_canonical(stdfs::absolute(path_), ec);
    if (ec) throw failure("Cannot canonicalize", path_, ec);
    path_ = canonical.string();
    while (path_.size() > 1 && path_.back() == '/') path_.pop_back();
}

std::vector<File::Ptr> File::getDirectoryListing() const {
    requirePath();
    std::vector<Ptr> files;
    for (auto& entry : listImpl(path_)) files.push_back(create(std::move(entry)));
    return files;
}

void File::createDirectory() const {
    requirePath();
    makeFolders(path_);
}

void File::copyTo(const File& destination, bool overwrite) const {
    requirePath();
    destination.requirePath();
    copyImpl(path_, destination.path_, overwrite);
}

void File::moveTo(const File& destination, bool overwrite) const {
    requirePath();
    destination.requirePath();
    moveImpl(path_, destination.path_, overwrite);
}

void File::deleteFile() const {
    requirePath();
    deleteFileImpl(path_);
}

void File::deleteDirectory(bool deleteContents) const {
    requirePath();
    deleteDirectoryImpl(path_, deleteContents);
}

// The work runs on the file worker, so it must capture copies of what it needs: path_ may change
// in the meantime, for example through a dialog. A missing path or owner is thrown to the caller
// at once; failures of the work itself arrive as an IOErrorEvent.
void File::runAsync(const char* what, std::function<void()> work) {
    requirePath();
    auto self = sharedAs<File>();
    if (!self) throw IllegalOperationError(std::string(what) + " needs a file object held by a shared_ptr");
    FileWorker::instance().submit([self, work = std::move(work)](const MainThreadPoster& main) {
        std::optional<std::string> error;
        try {
            work();
        } catch (const std::exception& e) {
            // Only the message is kept, since the exception cannot leave the worker's task.
            error = e.what();
        }
        // self is captured again here, so the object lives until its listeners have been called.
        main.post([self, error] {
            if (error) {
                self->dispatchEvent(std::make_shared<IOErrorEvent>(*error));
            } else {
                self->dispatchEvent(std::make_shared<Event>(Event::COMPLETE));
            }
        });
    });
}

void File::getDirectoryListingAsync() {
    requirePath();
    auto self = sharedAs<File>();
    if (!self) throw IllegalOperationError("getDirectoryListingAsync needs a file object held by a shared_ptr");
    // Does not go through runAsync because it has a result to deliver. The worker gathers plain
    // strings, and the File objects are created in the posted function.
    FileWorker::instance().submit([self, path = path_](const MainThreadPoster& main) {
        try {
            auto entries = listImpl(path);
            main.post([self, entries = std::move(entries)] {
                std::vector<Ptr> files;
                for (const auto& entry : entries) files.push_back(create(entry));
                self->dispatchEvent(std::make_shared<FileListEvent>(std::move(files)));
            });
        } catch (const std::exception& e) {
            main.post([self, text = std::string(e.what())] { self->dispatchEvent(std::make_shared<IOErrorEvent>(text)); });
        }
    });
}

void File::copyToAsync(const Ptr& destination, bool overwrite) {
    if (!destination) throw std::invalid_argument("copyToAsync needs a destination");
    destination->requirePath();
    // Both paths are copied now, so later changes to either object do not redirect the operation.
    runAsync("copyToAsync", [from = path_, to = destination->path_, overwrite] { copyImpl(from, to, overwrite); });
}

void File::moveToAsync(const Ptr& destination, bool overwrite) {
    if (!destination) throw std::invalid_argument("moveToAsync needs a destination");
    destination->requirePath();
    runAsync("moveToAsync", [from = path_, to = destination->path_, overwrite] { moveImpl(from, to, overwrite); });
}

void File::deleteFileAsync() {
    runAsync("deleteFileAsync", [path = path_] { deleteFileImpl(path); });
}

void File::deleteDirectoryAsync(bool deleteContents) {
    runAsync("deleteDirectoryAsync", [path = path_, deleteContents] { deleteDirectoryImpl(path, deleteContents); });
}

void File::browseForOpen(const std::string& title, std::vector<FileFilter> filters) {
    browse(DialogKind::Open, title, std::move(filters));
}

void File::browseForSave(const std::string& title) { browse(DialogKind::Save, title, {}); }

void File::browseForDirectory(const std::string& title) { browse(DialogKind::Folder, title, {}); }

void File::browse(DialogKind kind, const std::string& title, std::vector<FileFilter> filters) {
    if (dialogOpen_) throw IllegalOperationError("A dialog is already open on this file object");
    auto self = sharedAs<File>();
    if (!self) throw IllegalOperationError("A dialog needs a file object held by a shared_ptr");
    FileDialogRequest request;
    request.kind = kind == DialogKind::Open   ? FileDialogKind::OpenFile
                   : kind == DialogKind::Save ? FileDialogKind::SaveFile
                                              : FileDialogKind::ChooseFolder;
    request.title = title;
    request.startPath = path_;
    request.filters = std::move(filters);
    // Set before show(), because a service may answer from within that call; setting it afterwards
    // would leave the object marked as busy.
    dialogOpen_ = true;
    try {
        FileDialogService::current()->show(request, [self](std::optional<std::string> chosen) {
            // Cleared before the event goes out, so a listener may open the next dialog on this
            // object.
            self->dialogOpen_ = false;
            if (chosen) {
                // Stored before SELECT is dispatched, so listeners already see the chosen path. On
                // CANCEL the old path stays.
                self->path_ = std::move(*chosen);
                self->dispatchEvent(std::make_shared<Event>(Event::SELECT));
            } else {
                self->dispatchEvent(std::make_shared<Event>(Event::CANCEL));
            }
        });
    } catch (...) {
        // The dialog did not open, so the object must be free for another attempt.
        dialogOpen_ = false;
        throw;
    }
}

void File::openWithDefaultApplication() const {
    requirePath();
    platform::sys::DesktopLauncher::openPath(path_);
}

}  // namespace platform::fs
