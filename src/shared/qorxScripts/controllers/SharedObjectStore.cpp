/*
 * Keeps named values in a shared object on disk or, when that cannot be opened, in memory for the
 * run. The property methods open the store on first use, change the values in place and then
 * flush. A failed flush is logged and the change stays in use.
 */
#include "shared/qorxScripts/controllers/SharedObjectStore.hpp"

#include "core/logging/Logger.hpp"
#include "platform/fs/IOError.hpp"

namespace shared::qorxScripts::controllers {

using platform::runtime::Value;

// Opens nothing yet. The description is set into log sentences such as "The ... could not be
// written".
SharedObjectStore::SharedObjectStore(std::string name, std::string description)
    : name_(std::move(name)), description_(std::move(description)) {}

void SharedObjectStore::initialize() {
    reset();
    try {
        // A load error still leaves a usable shared object, so later changes are written; only an
        // IOError leads to the memory-only store.
        shared_ = platform::fs::SharedObject::getLocal(name_);
        if (shared_->loadError()) {
            core::logging::Logger::warning("The " + description_ + " start with defaults: " + *shared_->loadError());
        }
    } catch (const platform::fs::IOError& e) {
        core::logging::Logger::warning("The " + description_ +
                                       " cannot be read and are kept for this run only: " + e.what());
        memoryOnly_.emplace();
    }
}

void SharedObjectStore::ensureOpen() {
    if (!isOpen()) initialize();
}

std::optional<std::string> SharedObjectStore::write() {
    // An empty result means the flush succeeded, otherwise the text gives the reason.
    if (!shared_) return "the " + description_ + " are kept in memory only in this run";
    try {
        shared_->flush();
        return std::nullopt;
    } catch (const platform::fs::IOError& e) {
        // The change stays in memory for this run; what is on disk is not destroyed.
        core::logging::Logger::warning("The " + description_ + " could not be written: " + e.what());
        return std::string(e.what());
    }
}

bool SharedObjectStore::hasProperty(const std::string& key) {
    ensureOpen();
    return data().contains(key);
}

Value SharedObjectStore::getProperty(const std::string& key) {
    ensureOpen();
    auto found = data().find(key);
    return found == data().end() ? Value() : found->second;
}

std::optional<std::string> SharedObjectStore::saveProperty(const std::string& key, Value value) {
    ensureOpen();
    data()[key] = std::move(value);
    return write();
}

void SharedObjectStore::removeProperty(const std::string& key) {
    if (!hasProperty(key)) return;
    data().erase(key);
    if (!data().empty()) {
        write();
    } else if (shared_) {
        // Removing the last key clears the shared object instead of flushing an empty one.
        shared_->clear();
    }
}

void SharedObjectStore::clearSO() {
    // Does not open a closed store, and leaves an open one open.
    if (shared_) shared_->clear();
    if (memoryOnly_) memoryOnly_->clear();
}

void SharedObjectStore::reset() {
    shared_.reset();
    memoryOnly_.reset();
}

}  // namespace shared::qorxScripts::controllers
