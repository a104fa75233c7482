/*
 * Checks the lifetime of an FsContext: while a made one exists, the static entry points of the
 * file classes work on it, and when it goes the earlier one is current again. Tests put the part
 * in an inner scope and compare state inside and after it. Storage folder, dialog service, shared
 * objects and injected faults are all covered, as is the rule that only one part can be made at a
 * time.
 */
#include "platform/fs/FsContext.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "platform/fs/AtomicFile.hpp"
#include "platform/fs/FakeFileDialogService.hpp"
#include "platform/fs/File.hpp"
#include "platform/fs/FileDialogService.hpp"
#include "platform/fs/FileWorker.hpp"
#include "platform/fs/IOError.hpp"
#include "platform/fs/SharedObject.hpp"
#include "support/TempDir.hpp"
#include "support/VirtualTime.hpp"

namespace {

using platform::fs::FsContext;

class FsContextTest : public korvel::testing::VirtualTimeTest {
protected:
    std::string folder(const char* name) const { return (dir.path() / name).string(); }
    korvel::testing::TempDir dir;
};

TEST_F(FsContextTest, AMadePartIsLiveUntilItGoesAndASecondOneIsRefused) {
    // A context is current even before a test makes one, and its address is kept to recognise it
    // afterwards.
    FsContext& own = FsContext::current();
    {
        FsContext part{{.storageFolder = folder("a")}};
        EXPECT_EQ(&FsContext::current(), &part);
        EXPECT_EQ(&platform::fs::FileWorker::instance(), &part.fileWorker());
        // The refusal must come before anything is changed, which the next check confirms: the
        // folder is still "a" and not "b".
        EXPECT_THROW(FsContext{{.storageFolder = folder("b")}}, std::logic_error);
        EXPECT_EQ(platform::fs::File::applicationStorageDirectoryPath(), folder("a"))
            << "the refused part took the storage folder";
    }
    EXPECT_EQ(&FsContext::current(), &own);
}

TEST_F(FsContextTest, WhatAPartHoldsIsItsOwnAndWhatWasThereBeforeComesBack) {
    auto before = std::make_shared<platform::fs::FakeFileDialogService>();
    platform::fs::FileDialogService::install(before);
    platform::fs::File::setApplicationStorageDirectoryForTests(folder("outer"));
    auto outer = platform::fs::SharedObject::getLocal("prefs");
    {
        auto dialogs = std::make_shared<platform::fs::FakeFileDialogService>();
        FsContext part{{.storageFolder = folder("inner"), .dialogs = dialogs}};
        EXPECT_EQ(platform::fs::File::applicationStorageDirectoryPath(), folder("inner"));
        EXPECT_EQ(platform::fs::FileDialogService::current(), dialogs);
        // Both calls ask for the name "prefs", so a cache shared between parts would return the
        // same object. The same comparison after the scope shows that the outer object was kept,
        // not loaded again.
        EXPECT_NE(platform::fs::SharedObject::getLocal("prefs"), outer) << "a shared object leaked into a fresh part";
    }
    EXPECT_EQ(platform::fs::File::applicationStorageDirectoryPath(), folder("outer"));
    EXPECT_EQ(platform::fs::FileDialogService::current(), before);
    EXPECT_EQ(platform::fs::SharedObject::getLocal("prefs"), outer);
    // These three settings were made on the context that outlives the test, so they must be undone
    // by hand; those of the inner part went with it.
    platform::fs::FileDialogService::install(nullptr);
    platform::fs::File::setApplicationStorageDirectoryForTests(std::nullopt);
    platform::fs::SharedObject::resetForTests();
}

TEST_F(FsContextTest, APartFinishesItsQueuedWritesBeforeItGoes) {
    const auto storage = folder("storage");
    {
        FsContext part{{.storageFolder = storage}};
        auto prefs = platform::fs::SharedObject::getLocal("prefs");
        prefs->data()["answer"] = 42;
        // This only queues the write. Nothing here waits for it, so the part's destructor has to.
        prefs->flushAsync();
    }
    // Read back through a fresh part: from disk, since the cache went with the first one.
    FsContext again{{.storageFolder = storage}};
    auto prefs = platform::fs::SharedObject::getLocal("prefs");
    EXPECT_EQ(prefs->data()["answer"].toInt(), 42);
}

TEST_F(FsContextTest, AFaultInjectedUnderAPartEndsWithIt) {
    const struct {
        const char* story;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*inject)();
    } cases[] = {
        {"every write failing", [] { platform::fs::AtomicFile::failWritesForTests(ENOSPC); }},
        {"the next commit stopping before the rename",
         [] { platform::fs::AtomicFile::failNextCommitBeforeRenameForTests(); }},
    };
    for (const auto& c : cases) {
        {
            FsContext part{{.storageFolder = folder("storage")}};
            // Nothing is written while the part exists, so the fault is still unused when the
            // scope ends; the replacement below would meet it if it survived.
            c.inject();
        }
        std::filesystem::create_directories(folder("out"));
        EXPECT_NO_THROW(platform::fs::AtomicFile::replace(folder("out") + "/file", "text")) << c.story;
    }
}

}  // namespace
