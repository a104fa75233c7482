/*
 * Keeps named value maps in memory and stores each as a JSON file. getLocal() checks the name,
 * then returns the registered object or loads and registers a new one. flush() and flushAsync()
 * serialise the map and replace the file, the latter on the file worker. A flag set by load()
 * makes both refuse to write over an unreadable copy that is still in place.
 */
#include "platform/fs/SharedObject.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "platform/fs/AtomicFile.hpp"
#include "platform/fs/File.hpp"
#include "platform/fs/FileWorker.hpp"
#include "platform/fs/FsContext.hpp"
#include "platform/fs/IOError.hpp"

namespace platform::fs {

namespace stdfs = std::filesystem;
using platform::runtime::Value;
using platform::runtime::ValueMap;

namespace {
constexpr std::size_t kMaxNameLength = 200;

std::map<std::string, std::shared_ptr<SharedObject>>& opened() { return FsContext::current().sharedObjects(); }

void checkName(const std::string& name) {
    // The empty test must come first, since front() needs a character. The name becomes part of a
    // path: "a/b" fails on the slash and ".." on its first character, while "user.1" passes.
    bool ok = !name.empty() && name.size() <= kMaxNameLength && name.front() != '.';
    for (char c : name) {
        bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                       c == '-' || c == '.';
        ok = ok && allowed;
    }
    if (!ok) throw std::invalid_argument("Not a valid shared object name: \"" + name + "\"");
}

std::string folderPath() { return (stdfs::path(File::applicationStorageDirectoryPath()) / "sharedObjects").string(); }

std::string serialise(const ValueMap& data) { return Value(data).stringifyJson(); }
}  // namespace

std::shared_ptr<SharedObject> SharedObject::getLocal(const std::string& name) {
    checkName(name);
    auto& objects = opened();
    auto it = objects.find(name);
    if (it != objects.end()) return it->second;
    auto object = std::make_shared<SharedObject>(name);
    object->load();
    // Registered only after load() returned, so a read error leaves no half-loaded object behind
    // and the next call tries again.
    objects.emplace(name, object);
    return object;
}

void SharedObject::resetForTests() { opened().clear(); }

SharedObject::SharedObject(std::string name) : name_(std::move(name)) {}

std::string SharedObject::filePath() const { return (stdfs::path(folderPath()) / (name_ + ".json")).string(); }

void SharedObject::load() {
    const std::string path = filePath();
    std::error_code ec;
    // Without a stored file the object stays empty and loadError() stays unset.
    if (!stdfs::exists(path, ec)) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw IOError("Cannot read the shared object " + path);
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw IOError("Cannot read the shared object " + path);
    std::string why;
    try {
        Value stored = Value::parseJson(text.str());
        if (stored.isMap()) {
            data_ = stored.asMap();
            return;
        }
        // Valid JSON of another kind, such as an array, ends here and is set aside like a parse
        // error.
        why = "it holds no JSON object";
    } catch (const std::invalid_argument& e) {
        why = e.what();
    }
    const std::string aside = path + ".bad";
    if (::rename(path.c_str(), aside.c_str()) == 0) {
        loadError_ = "The shared object " + path + " was unreadable (" + why + "); it was moved to " + aside;
    } else {
        keepStoredCopy_ = true;
        loadError_ = "The shared object " + path + " is unreadable (" + why + ") and could not be moved aside";
    }
}

SharedObjectFlushStatus SharedObject::flush() {
    // load() sets loadError_ whenever it sets this flag, so the dereference has a value.
    if (keepStoredCopy_) throw IOError(*loadError_ + "; not overwriting it");
    makeFolders(folderPath());
    AtomicFile::replace(filePath(), serialise(data_));
    return SharedObjectFlushStatus::FLUSHED;
}

void SharedObject::flushAsync(std::function<void(const std::optional<std::string>& error)> done) {
    if (keepStoredCopy_) {
        // Posted instead of called, so that done gets this error through the frame loop, as it
        // does errors from the worker.
        runtime::FrameLoop::instance().post([done, error = *loadError_ + "; not overwriting it"] {
            if (done) done(error);
        });
        return;
    }
    // Folder, path and text are computed here on the calling thread and captured by value, so the
    // job never touches this object, which may change or go away meanwhile.
    FileWorker::instance().submit([folder = folderPath(), path = filePath(), text = serialise(data_),
                                   done = std::move(done)](const MainThreadPoster& main) {
        std::optional<std::string> error;
        try {
            makeFolders(folder);
            AtomicFile::replace(path, text);
        } catch (const std::exception& e) {
            // Caught inside the job because an exception reaching the worker's loop would only be
            // printed, and done would never run.
            error = e.what();
        }
        main.post([done, error] {
            if (done) done(error);
        });
    });
}

void SharedObject::clear() {
    data_.clear();
    // Only the fields in memory are cleared here; the unreadable file stays on disk.
    if (keepStoredCopy_) return;
    std::error_code ec;
    // Removing a missing file is no error, so clearing an object that was never flushed succeeds.
    stdfs::remove(filePath(), ec);
    if (ec) throw IOError("Cannot delete the shared object " + filePath() + ": " + ec.message());
}

std::size_t SharedObject::size() const { return data_.empty() ? 0 : serialise(data_).size(); }

}  // namespace platform::fs
