#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform::fs {

class FileDialogService;
class FileWorker;
class SharedObject;

// What the file layer keeps for the whole program: the file worker, the storage folder when it
// is not the standard one, the shared objects handed out, the dialog service. A part made by its
// owner (a test, later the program's one context) is the live part from its constructor to its
// destructor; while none is, the process has a part of its own, made on first use. The system's
// names (FileWorker::instance(), SharedObject::getLocal(), FileDialogService::current(),
// File::applicationStorageDirectory()) go to the live part.
//
// AtomicFile's injected faults are process-wide, because the logger's writer threads outlive any
// part; a part starts and leaves with none injected.
class FsContext {
public:
    struct Options {
        // Stands in for the storage folder; the standard one when absent.
        std::optional<std::string> storageFolder = std::nullopt;
        // The dialogs' service; the zenity one when null.
        std::shared_ptr<FileDialogService> dialogs = nullptr;
    };

    // Becomes the live part. Throws std::logic_error while another made part lives.
    FsContext();
    explicit FsContext(Options options);
    // Lets the worker finish what was queued and joins it before the part stops being live,
    // since its jobs read the part (the storage folder).
    ~FsContext();
    FsContext(const FsContext&) = delete;
    FsContext& operator=(const FsContext&) = delete;

    // The live part, else the process's own.
    static FsContext& current();

    // Made on first use; its thread starts with the first job.
    FileWorker& fileWorker();

    const std::optional<std::string>& storageFolder() const { return storageFolder_; }
    void setStorageFolder(std::optional<std::string> path) { storageFolder_ = std::move(path); }

    // By name; the next getLocal of a name not here reads its file.
    std::map<std::string, std::shared_ptr<SharedObject>>& sharedObjects() { return sharedObjects_; }

    std::shared_ptr<FileDialogService> dialogService();
    // Null puts the zenity service back.
    void setDialogService(std::shared_ptr<FileDialogService> service);

private:
    struct ProcessOwn {};
    explicit FsContext(ProcessOwn);

    std::optional<std::string> storageFolder_;
    std::map<std::string, std::shared_ptr<SharedObject>> sharedObjects_;
    std::mutex dialogMutex_;
    std::shared_ptr<FileDialogService> dialogs_;
    std::unique_ptr<FileWorker> worker_;
};

}  // namespace platform::fs
