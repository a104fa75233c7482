#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/fs/File.hpp"
#include "platform/fs/FileStream.hpp"
#include "platform/runtime/Event.hpp"
#include "shared/qorxScripts/utils/ReadDataFormat.hpp"

namespace shared::qorxScripts::utils {

// Whole-file reading and writing, copies, the file and folder dialogs, small path tests, and
// the asynchronous read, write, folder move and folder delete.
//
// Every write checks its data first and then replaces the file atomically (a temporary file in
// the same folder, renamed over the target), so a refused value, a failed write or a crash
// never empties or half-writes a stored file.
class FileUtil {
public:
    using File = platform::fs::File;
    using FilePtr = platform::fs::File::Ptr;
    using SelectCallback = std::function<void(const FilePtr& chosen)>;
    using CancelCallback = std::function<void()>;
    using EventCallback = std::function<void(platform::runtime::Event&)>;
    using WriteComplete = std::function<void(const FilePtr& file)>;
    using ReadComplete = std::function<void(const FilePtr& file, const FileContent& content)>;
    using ErrorCallback = std::function<void(const std::string& message)>;
    using DoneCallback = std::function<void()>;

    static constexpr const char* MOVE_FROM_MISSING_MESSAGE = "Move from specific path/directory does not exists";
    static constexpr const char* MOVE_NOT_FOLDERS_MESSAGE = "Move source and destination must both be folders";
    static constexpr const char* MOVE_NOT_INSIDE_MESSAGE = "Move source does not lie inside the destination folder";
    // How long a finished asynchronous write waits before it reports completion.
    static constexpr double kWriteCompleteDelayMs = 500;

    FileUtil() = delete;

    // Writes the data as the file's whole content (missing folders are created). Data of an
    // unsupported kind prints "Error::Unknown data type on write." and leaves the file as it
    // was. Throws IOError when the file cannot be written; the old content then stays.
    static void writeToFile(const File& file, const WritableData& data);
    // The whole file as text (the default) or bytes. Throws IOError when it cannot be read.
    static FileContent readFromFile(const File& file, std::optional<ReadDataFormat> format = std::nullopt);
    // A text copy of a UTF-8 file.
    static void copyTextFile(const File& source, const File& destination);
    // Copies; when the copy fails at once it is retried in the background, and a failure there
    // is logged.
    static void copyFile(const FilePtr& source, const FilePtr& destination, bool overwrite = false);

    // The folder dialog, on a new dialog file at startFrom's path (the previous dialog file when
    // null). onCancel (when given) runs after every dialog, chosen or dismissed, and before
    // onSelect, which receives the dialog file holding the chosen path.
    static void browseForDirectory(const std::string& title, SelectCallback onSelect, CancelCallback onCancel,
                                   const FilePtr& startFrom);
    // The open dialog on startFrom itself (a new path-less file when null); one filter entry
    // described "Open" per pattern, every file when filters is absent.
    static void browseForOpen(const std::string& title, SelectCallback onSelect, CancelCallback onCancel,
                              const FilePtr& startFrom, const std::optional<std::vector<std::string>>& filters);
    // The save dialog on file (a new path-less file when null); the callbacks stay attached as
    // the "select" and "cancel" listeners of that file.
    static void browseForSave(EventCallback onSelect, EventCallback onCancel, const std::string& title = "",
                              const FilePtr& file = nullptr);

    // Whether the text holds a control character other than tab, line feed, vertical tab, form
    // feed and carriage return.
    static bool isBinary(const std::string& text);
    static bool isPathExists(const std::string& path);
    // Throws std::invalid_argument "Unable to validate as file path: <path>" for a path that
    // cannot name a file (empty, or holding a NUL character).
    static FilePtr convertToFile(const std::string& path);
    static FilePtr convertIfRelativeToAbsolute(const std::string& path, const FilePtr& relativeTo);
    // Relative: neither "/" nor "\" at the start, and no drive letter.
    static bool isRelativePath(const std::string& path);
    // Backslashes become "/".
    static std::string normalizePath(const std::string& path);
    static std::string getFileNameWithoutExtension(const File& file);

    // The file object the dialogs are opened on; null until the first dialog.
    static FilePtr pathCheckingFile();
    // Stores the file; null stores a new path-less file object. Returns what was stored.
    static FilePtr setPathCheckingFile(FilePtr file);

    // Writes in the background: the data is checked first (an unsupported kind is logged at
    // FATAL and reported through onError, the file untouched); the file is replaced atomically
    // once everything is written, and onComplete follows half a second later on the frame loop.
    // An I/O failure is logged at FATAL and reported through onError; the old content stays.
    // Throws IOError when the file cannot be opened.
    static void writeToFileAsync(const FilePtr& file, const WritableData& data, WriteComplete onComplete,
                                 ErrorCallback onError);
    // Reads in the background; onComplete gets the whole content once, onError the message.
    // Throws IOError when the file cannot be opened.
    static void readFromFileAsync(const FilePtr& file, std::optional<ReadDataFormat> format, ReadComplete onComplete,
                                  ErrorCallback onError);
    // Moves the entries of source (a folder directly inside destination), or of its sub-folder
    // fromSpecificPath, up into destination one at a time, replacing what is there, then
    // deletes source.
    static void moveFolderToDestinationFolderAsync(const FilePtr& source, const FilePtr& destination,
                                                   DoneCallback onComplete, ErrorCallback onError,
                                                   const std::optional<std::string>& fromSpecificPath = std::nullopt);
    // Deletes the folder with everything in it, in the background.
    static void deleteDirectoryAsync(const FilePtr& directory, DoneCallback onComplete, ErrorCallback onError);

    // Tests: where the asynchronous operations get their streams (null: plain FileStream).
    using StreamFactory = std::function<std::shared_ptr<platform::fs::FileStream>()>;
    static void setStreamFactoryForTests(StreamFactory factory);
};

}  // namespace shared::qorxScripts::utils
