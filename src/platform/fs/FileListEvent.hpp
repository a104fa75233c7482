/*
 * Carries the result of a folder listing to listeners as a vector of shared File handles, which is
 * fixed at construction and read through a const reference.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Event.hpp"

namespace platform::fs {

class File;

// "directoryListing" of an asynchronous folder listing: the entries, one level deep.
class FileListEvent : public platform::runtime::Event {
public:
    static inline const platform::runtime::EventType<FileListEvent> DIRECTORY_LISTING{"directoryListing"};

    explicit FileListEvent(std::vector<std::shared_ptr<File>> files, std::string type = DIRECTORY_LISTING)
        : Event(std::move(type)), files_(std::move(files)) {}
    const std::vector<std::shared_ptr<File>>& files() const { return files_; }

    // The copy keeps the type it was raised with and has its own vector, but shares the File
    // objects.
    std::shared_ptr<platform::runtime::Event> clone() const override { return std::make_shared<FileListEvent>(files_, type()); }
    std::string className() const override { return "FileListEvent"; }

private:
    std::vector<std::shared_ptr<File>> files_;
};

}  // namespace platform::fs
