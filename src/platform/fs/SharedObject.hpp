#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/EventDispatcher.hpp"
#include "platform/runtime/Value.hpp"

namespace platform::fs {

enum class SharedObjectFlushStatus { FLUSHED, PENDING };

// A named local store that outlives the run: data() is a text-keyed map of Values, kept as one
// JSON file per name in the folder "sharedObjects" of the storage folder. flush() writes it
// atomically, so a crash leaves the previous content whole. getLocal() hands out one object per
// name for the whole run.
//
// A stored file that is no valid JSON object is moved aside to "<name>.json.bad" (so that the
// next flush cannot destroy it) and the object starts empty; loadError() says why.
class SharedObject : public platform::runtime::EventDispatcher {
public:
    // Throws std::invalid_argument for a name that is empty, longer than 200 bytes, or holds
    // anything but letters, digits, "_", "-" and "." (and may not start with "."), and IOError
    // when the stored file cannot be read.
    static std::shared_ptr<SharedObject> getLocal(const std::string& name);
    // Forgets the objects handed out so far, so that the next getLocal reads from disk again.
    static void resetForTests();

    const std::string& name() const { return name_; }
    platform::runtime::ValueMap& data() { return data_; }
    const platform::runtime::ValueMap& data() const { return data_; }

    // Writes every field to disk now. Throws IOError when the file cannot be written (the
    // previous content stays).
    SharedObjectFlushStatus flush();
    // The same on the file worker, for stores written while the window must not wait for the
    // disk: the stored form is taken now, later changes wait for the next flush, and flushes
    // reach the disk in the order asked. `done` runs on the main thread with the error's text, or
    // nothing after a good write.
    void flushAsync(std::function<void(const std::optional<std::string>& error)> done = {});
    // Removes every field and the stored file.
    void clear();
    // The size of the stored form in bytes.
    std::size_t size() const;
    const std::optional<std::string>& loadError() const { return loadError_; }
    std::string filePath() const;

    explicit SharedObject(std::string name);
    std::string className() const override { return "SharedObject"; }

private:
    void load();

    std::string name_;
    platform::runtime::ValueMap data_;
    std::optional<std::string> loadError_;
    // The unreadable stored copy could not be moved aside: flushing would destroy it.
    bool keepStoredCopy_ = false;
};

}  // namespace platform::fs
