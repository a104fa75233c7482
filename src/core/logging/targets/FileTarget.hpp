#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/logging/targets/AbstractLoggerTarget.hpp"
#include "core/logging/targets/WriterThread.hpp"

namespace core::logging::targets {

// How a file target names, rotates and writes its file. Designated initialisers name what
// differs from the defaults: FileTarget(dir, {.filename = "crash.txt", .logLevel = LogLevel::FATAL}).
struct FileTargetOptions {
    // "current.txt" when absent.
    std::optional<std::string> filename = std::nullopt;
    // Stamped copies kept by the rotation; 9 when absent, never negative.
    std::optional<std::int32_t> numLogFiles = std::nullopt;
    std::int32_t logLevel = LogLevel::INFO;
    bool printTime = false;
    bool machineReadable = false;
    // Start every run with an empty current file (else the file keeps growing across runs).
    bool clearLogFile = true;
    // Hand the lines to the shared writer thread instead of writing them on the caller's.
    bool useThread = false;
};

// Appends one line per accepted entry to `directory` + `filename`, and rotates the previous file
// when constructed: the file left by the last run is copied to stem + "-" + its modification time
// + ".txt", stamped copies beyond `numLogFiles` are deleted (oldest first), the newest copy is
// copied to "last.txt", and (with clearLogFile) a fresh, empty current file is started.
//
// Lines are collected in a small buffer on a file kept open, so that a burst of lines costs one
// write: lines of WARNING and more severe levels (and lines without a level) are written at once,
// others within a fraction of a second by a background flusher, on flush(), when the buffer
// fills, and at the end of the process. The current file and its copies are private to the user
// (mode 0600): log lines name hosts, accounts and addresses.
class FileTarget : public AbstractLoggerTarget, public QueuedPrinter {
public:
    static constexpr std::string_view LINE_ENDING = "\n";

    // Rotation failures are ignored; only failing to start the empty current file throws.
    explicit FileTarget(const std::string& directory, const FileTargetOptions& options = {});
    ~FileTarget() override;

    const std::string& currentLogFilePath() const { return currentLogFilePath_; }
    const std::string& directory() const { return directory_; }
    const std::string& filename() const { return filename_; }
    std::int32_t numLogFiles() const { return numLogFiles_; }

    // Rotates again (the constructor has done it once).
    virtual void directoryMaintenance();
    void loggerFunction(LogEntry& entry) override;
    // Truncates the current file to zero length; lines not yet written are dropped with it.
    void clear() override;
    // Writes buffered lines; the file stays open for the next ones.
    void dispose() override;
    void flush();
    // Writes the queued and buffered lines of every file target of the process.
    static void flushAll();

    std::string className() const override { return "FileTarget"; }

protected:
    struct NoRotation {};
    // For subclasses that run a rotation of their own after construction.
    FileTarget(NoRotation, const std::string& directory, const FileTargetOptions& options);

    // Steps shared by the rotations: copy the current file aside, prune and refresh "last.txt".
    // Any failure ends them silently.
    void rotateCopies();
    // Formats the entry and appends it to the current file.
    virtual void printMessage(LogEntry& entry);
    void printQueued(const LogEntry& entry) override;

    // The file name less its last extension (when that dot lies after the last slash).
    static std::string stemOf(const std::string& filename);
    // Local "%Y-%m-%d-%H-%M-%S" of a file's modification time, as used in stamped names.
    static std::string stampOf(const std::string& path);

    std::string directory_;
    std::string filename_;
    std::string currentLogFilePath_;
    std::int32_t numLogFiles_;
    bool clearLogFile_;
    bool useThread_;

private:
    static WriterThread& writer();
    void appendLocked(std::string_view bytes, bool writeNow);
    // Opens the current file when it is not open; false when it cannot be opened.
    bool openLocked();
    // Makes the background flusher look after this target; false when it cannot.
    bool registerLocked();
    void flushLocked();
    void closeLocked();
    bool writeFd(std::string_view bytes);

    // Guarded by the logging lock (DispatchLock), which a dispatch holds already.
    int fd_ = -1;
    std::string buffer_;
    bool registered_ = false;
};

// Creates the folder and its missing parents, new ones with mode 0700. Throws on failure.
void makeLogDirectories(const std::string& path);

}  // namespace core::logging::targets
