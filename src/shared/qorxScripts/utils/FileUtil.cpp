/*
 * Reads and writes whole files through a stream, copies them, opens the file and folder dialogs,
 * and tests or converts path strings. The dialogs share one file object for the whole process,
 * which each dialog call may replace and which a later folder dialog without a start folder
 * reuses. Folder and open dialogs remove their listeners after the first answer, whereas the save
 * dialog leaves its callbacks attached to the file.
 */
#include "shared/qorxScripts/utils/FileUtil.hpp"

#include <iostream>
#include <stdexcept>

#include "core/logging/Logger.hpp"
#include "platform/fs/FileFilter.hpp"
#include "platform/fs/FileMode.hpp"
#include "platform/fs/IOErrorEvent.hpp"
#include "platform/runtime/SourceLocation.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"

namespace shared::qorxScripts::utils {

using core::logging::Logger;
using platform::fs::FileFilter;
using platform::fs::FileMode;
using platform::fs::FileStream;
using platform::fs::IOErrorEvent;
using platform::runtime::ByteArray;
using platform::runtime::Event;
using platform::runtime::ListenerToken;
using valueObjects::ConstantsCoreVO;

namespace {

FileUtil::FilePtr gPathCheckingFile;

// A dialog's "select" and "cancel" listeners, removed together by whichever runs first.
void attachDialogListeners(const FileUtil::FilePtr& file, FileUtil::SelectCallback onSelect,
                           FileUtil::CancelCallback onCancel) {
    // The pair is on the heap because the listeners need both tokens, which exist only after both
    // have been added. Each listener copies the pointer and so sees the values assigned later.
    auto tokens = std::make_shared<std::pair<ListenerToken, ListenerToken>>();
    auto cancel = [tokens, onCancel](Event& event) {
        // The file is taken from the event rather than captured: a listener holding a shared
        // pointer to the file that owns it would keep that file alive for good.
        if (auto* target = event.targetAs<platform::fs::File>()) {
            target->removeEventListener(tokens->first);
            target->removeEventListener(tokens->second);
        }
        if (onCancel) onCancel();
    };
    // A choice runs the cancel path first, so the order is: both listeners removed, onCancel, then
    // onSelect. Code in onCancel must therefore not assume that the user dismissed the dialog.
    tokens->first = file->addEventListener(Event::SELECT, [cancel, onSelect](Event& event) {
        cancel(event);
        auto* target = event.targetAs<platform::fs::File>();
        if (onSelect) onSelect(target ? target->sharedAs<platform::fs::File>() : nullptr);
    });
    tokens->second = file->addEventListener(Event::CANCEL, cancel);
}

// Both conditions must hold. A folder or open dialog that is suppressed returns without calling
// either callback, though the shared file may already have been replaced.
bool dialogsSuppressed() { return ConstantsCoreVO::IS_MACOS() && ConstantsCoreVO::IS_APP_STORE_BUILD(); }

}  // namespace

void FileUtil::writeToFile(const File& file, const WritableData& data) {
    // Tested before the stream is opened for writing, so data of an unsupported kind never reaches
    // the file.
    if (!data.bytes()) {
        auto here = platform::runtime::SourceLocation::current();
        std::cout << here.file_name() << ":" << here.line() << ": " << WritableData::UNKNOWN_TYPE_MESSAGE << std::endl;
        return;
    }
    FileStream stream;
    stream.open(file, FileMode::WRITE);
    stream.writeUTFBytes(*data.bytes());
    stream.close();
}

// Fills either text or bytes, and content.format tells the caller which one to read.
FileContent FileUtil::readFromFile(const File& file, std::optional<ReadDataFormat> format) {
    FileContent content;
    content.format = format.value_or(ReadDataFormat::DATA_FORMAT_STRING);
    FileStream stream;
    stream.open(file, FileMode::READ);
    if (content.format == ReadDataFormat::DATA_FORMAT_STRING) {
        content.text = stream.readUTFBytes(stream.bytesAvailable());
    } else {
        stream.readBytes(content.bytes);
    }
    stream.close();
    return content;
}

void FileUtil::copyTextFile(const File& source, const File& destination) {
    // The source is read completely and closed before the destination is opened, so both may name
    // the same file.
    auto text = readFromFile(source).text;
    writeToFile(destination, text);
}

void FileUtil::copyFile(const FilePtr& source, const FilePtr& destination, bool overwrite) {
    // The direct copy is tried first and any standard exception leads to the background attempt.
    // The caller gets no result from that attempt: a success passes silently and a failure is only
    // logged.
    try {
        source->copyTo(*destination, overwrite);
        return;
    } catch (const std::exception& e) {
        Logger::warning(std::string("Copy failed, retrying in the background: ") + e.what());
    }
    auto tokens = std::make_shared<std::pair<ListenerToken, ListenerToken>>();
    auto detach = [tokens](Event& event) {
        if (auto* target = event.targetAs<platform::fs::File>()) {
            target->removeEventListener(tokens->first);
            target->removeEventListener(tokens->second);
        }
    };
    // Attached before the copy starts. Whichever event comes first removes both listeners, so a
    // later copy from the same source object does not trigger them again.
    tokens->first = source->addEventListener(Event::COMPLETE, detach);
    tokens->second = source->addEventListener(IOErrorEvent::IO_ERROR, [detach](IOErrorEvent& event) {
        detach(event);
        Logger::error("Background copy failed: " + event.text());
    });
    source->copyToAsync(destination, overwrite);
}

void FileUtil::browseForDirectory(const std::string& title, SelectCallback onSelect, CancelCallback onCancel,
                                  const FilePtr& startFrom) {
    // Works on a new object with the same path, so the user's choice does not alter the caller's
    // startFrom. The open dialog differs: it uses the object it is given.
    if (startFrom) setPathCheckingFile(File::create(startFrom->nativePath()));
    if (dialogsSuppressed()) return;
    auto file = pathCheckingFile();
    // Reached when no start folder is given and no earlier call has stored a dialog file.
    if (!file) throw std::logic_error("The folder dialog needs a start folder the first time");
    attachDialogListeners(file, std::move(onSelect), std::move(onCancel));
    file->browseForDirectory(title);
}

void FileUtil::browseForOpen(const std::string& title, SelectCallback onSelect, CancelCallback onCancel,
                             const FilePtr& startFrom, const std::optional<std::vector<std::string>>& filters) {
    auto file = setPathCheckingFile(startFrom);
    std::vector<FileFilter> entries;
    if (filters) {
        for (const auto& pattern : *filters) entries.push_back(FileFilter{"Open", pattern});
    }
    if (dialogsSuppressed()) return;
    attachDialogListeners(file, std::move(onSelect), std::move(onCancel));
    file->browseForOpen(title, std::move(entries));
}

void FileUtil::browseForSave(EventCallback onSelect, EventCallback onCancel, const std::string& title,
                             const FilePtr& file) {
    auto target = setPathCheckingFile(file);
    if (onSelect) target->addEventListener(Event::SELECT, onSelect);
    if (onCancel) target->addEventListener(Event::CANCEL, onCancel);
    target->browseForSave(title);
}

bool FileUtil::isBinary(const std::string& text) {
    // The characters are read as unsigned: where char is signed, the bytes of non-ASCII UTF-8 text
    // would be negative, pass the c <= 8 test and make ordinary accented text count as binary.
    // Codes 9 to 13 are allowed, and an empty text is not binary.
    for (unsigned char c : text) {
        if (c <= 8 || (c >= 14 && c <= 31)) return true;
    }
    return false;
}

bool FileUtil::isPathExists(const std::string& path) { return !path.empty() && File(path).exists(); }

FileUtil::FilePtr FileUtil::convertToFile(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) {
        throw std::invalid_argument("Unable to validate as file path: " + path);
    }
    return File::create(path);
}

// Only a relative path with a base is resolved. An absolute path, an empty one or a null base
// falls through to convertToFile(), which throws for the empty path and takes a relative one as it
// stands.
FileUtil::FilePtr FileUtil::convertIfRelativeToAbsolute(const std::string& path, const FilePtr& relativeTo) {
    if (isRelativePath(path) && relativeTo) {
        // Repeated here because this branch does not pass through convertToFile(), which makes the
        // same test.
        if (path.find('\0') != std::string::npos)
            throw std::invalid_argument("Unable to validate as file path: " + path);
        return relativeTo->resolvePath(path);
    }
    return convertToFile(path);
}

// "src/a" and "../a" are relative; "/a", "\a", "C:\a" and also "C:a" are not. An empty path counts
// as not relative.
bool FileUtil::isRelativePath(const std::string& path) {
    if (path.empty()) return false;
    if (path.front() == '/' || path.front() == '\\') return false;
    const bool driveLetter = path.size() >= 2 && path[1] == ':' &&
                             ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    return !driveLetter;
}

std::string FileUtil::normalizePath(const std::string& path) {
    std::string out = path;
    for (char& c : out) {
        if (c == '\\') c = '/';
    }
    return out;
}

std::string FileUtil::getFileNameWithoutExtension(const File& file) {
    const std::string name = file.name();
    const auto extension = file.extension();
    if (!extension || extension->empty()) return name;
    // Searches from the end, so that "xml.xml" is cut at its last "xml" and gives "xml". For
    // "archive.tar.gz" with extension "gz" the match is at 12, and taking 11 characters drops the
    // dot too, leaving "archive.tar".
    const auto at = name.rfind(*extension);
    // A match at 0 has no dot before it, and at - 1 would wrap around to a huge length, so the
    // result is empty instead.
    if (at == std::string::npos || at == 0) return at == 0 ? std::string() : name;
    return name.substr(0, at - 1);
}

FileUtil::FilePtr FileUtil::pathCheckingFile() { return gPathCheckingFile; }

FileUtil::FilePtr FileUtil::setPathCheckingFile(FilePtr file) {
    // Null is replaced by a new path-less file, so the dialog methods can use the returned pointer
    // directly.
    gPathCheckingFile = file ? std::move(file) : File::create();
    return gPathCheckingFile;
}

}  // namespace shared::qorxScripts::utils
