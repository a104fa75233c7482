/*
 * Checks File from pure path handling to work on disk, and then the atomic replacement beneath
 * file writing. Path tests use made-up names and need no such files, while the others build small
 * trees in the fixture's temporary folder. Synchronous failures are expected as exceptions;
 * asynchronous ones arrive as events once settle() has run the worker and the frames. The last
 * test stands outside the fixture and leaves an interrupted write behind to see what the clean-up
 * removes.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "FsTestSupport.hpp"
#include "platform/fs/FileListEvent.hpp"
#include "platform/fs/IOError.hpp"
#include "platform/fs/IOErrorEvent.hpp"

using namespace platform::fs;
using platform::runtime::Event;

namespace {

class FileTest : public korvel::testing::FsTest {};

TEST_F(FileTest, NamesExtensionsAndParents) {
    struct Case {
        const char* path;
        const char* name;
        std::optional<std::string> extension;
        const char* parent;  // nullptr: none
    };
    // Only the last dot counts, so "archive.tar.gz" has the extension "gz", and a leading dot
    // counts as well, giving ".zelq" the extension "zelq". No dot means no extension, which
    // differs from an empty one. A closing slash is dropped before the name is taken, and the root
    // has an empty name and no parent.
    const Case cases[] = {
        {"/a/b/list.zelq", "list.zelq", "zelq", "/a/b"}, {"/a/b/archive.tar.gz", "archive.tar.gz", "gz", "/a/b"},
        {"/a/b/README", "README", std::nullopt, "/a/b"}, {"/a/b/.zelq", ".zelq", "zelq", "/a/b"},
        {"/a/folder/", "folder", std::nullopt, "/a"},    {"/", "", std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        File f(c.path);
        EXPECT_EQ(f.name(), c.name);
        EXPECT_EQ(f.extension(), c.extension);
        auto parent = f.parent();
        if (c.parent) {
            ASSERT_TRUE(parent);
            EXPECT_EQ(parent->nativePath(), c.parent);
        } else {
            EXPECT_FALSE(parent);
        }
    }
}

TEST_F(FileTest, ResolveAndRelativePaths) {
    File base("/data/korvel");
    EXPECT_EQ(base.resolvePath("korvelUser/logs")->nativePath(), "/data/korvel/korvelUser/logs");
    // The dots are folded and the closing slash goes, while an absolute argument, as in the next
    // check, replaces the base altogether.
    EXPECT_EQ(base.resolvePath("a/../b/")->nativePath(), "/data/korvel/b");
    EXPECT_EQ(base.resolvePath("/etc/hosts")->nativePath(), "/etc/hosts");

    struct Case {
        const char* other;
        std::optional<std::string> relative;
    };
    // Containment goes by whole path parts, so "/data/korvelOther/x" is outside although its text
    // begins like the base. The base itself has no relative path, and "/data/korvel/../etc" is
    // judged as "/data/etc".
    const Case cases[] = {
        {"/data/korvel/korvelUser/a.zelq", "korvelUser/a.zelq"},
        {"/data/korvel/x", "x"},
        {"/data/korvel", std::nullopt},
        {"/data/korvelOther/x", std::nullopt},
        {"/data/korvel/../etc", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.other);
        EXPECT_EQ(base.getRelativePath(File(c.other)), c.relative);
    }
}

TEST_F(FileTest, StorageFolderFollowsXdgDataHomeAndIsPrivate) {
    // The fixture has set a storage folder, which must be cleared for the environment to decide.
    files().setStorageFolder(std::nullopt);
    const char* oldData = std::getenv("XDG_DATA_HOME");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = oldData ? oldData : "";
    ::setenv("XDG_DATA_HOME", path("xdg").c_str(), 1);
    auto storage = File::applicationStorageDirectory();
    EXPECT_EQ(storage->nativePath(), path("xdg/korvel"));
    EXPECT_TRUE(storage->isDirectory());
    EXPECT_EQ(modeOf(path("xdg/korvel")), 0700u);
    EXPECT_EQ(modeOf(path("xdg")), 0700u);
    // A relative value is ignored, as the XDG base directory rules require.
    ::setenv("XDG_DATA_HOME", "relative/dir", 1);
    // Only the path is asked for here. applicationStorageDirectory(), used above, also leaves the
    // folder on disk, which in this case would be in the real home. HOME must be set, as a null
    // pointer cannot become a string.
    EXPECT_EQ(File::applicationStorageDirectoryPath(), std::string(std::getenv("HOME")) + "/.local/share/korvel");
    // A variable that was absent is removed again rather than set to an empty text, so that later
    // tests see the environment as it was.
    if (oldData) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

TEST_F(FileTest, FoldersAreCreatedPrivateAndListedByName) {
    auto folder = File::create(path("a/b/c"));
    folder->createDirectory();
    folder->createDirectory();  // existing: left as it is
    EXPECT_EQ(modeOf(path("a")), 0700u);
    EXPECT_EQ(modeOf(path("a/b/c")), 0700u);
    writeText(path("a/b/c/z.txt"), "zz");
    writeText(path("a/b/c/a.zelq"), "a");
    std::filesystem::create_directory(path("a/b/c/m"));
    std::vector<std::string> names;
    // The entries were made in the order z.txt, a.zelq, m; the listing sorts them by name and
    // mixes folders with files.
    for (const auto& f : folder->getDirectoryListing()) names.push_back(f->name());
    EXPECT_EQ(names, (std::vector<std::string>{"a.zelq", "m", "z.txt"}));
    EXPECT_EQ(folder->resolvePath("z.txt")->size(), 2u);
    EXPECT_FALSE(File(path("a/b/c/z.txt")).isDirectory());
    EXPECT_THROW(File(path("a/b/c/z.txt")).getDirectoryListing(), IOError);
    // A file stands where a parent folder would be needed, so the folder cannot be made.
    EXPECT_THROW(File(path("a/b/c/z.txt/sub")).createDirectory(), IOError);
}

TEST_F(FileTest, CopyMoveAndDeleteHonourOverwrite) {
    writeText(path("src/one.txt"), "one");
    writeText(path("src/deep/two.txt"), "two");
    writeText(path("dst/old.txt"), "old");
    File src(path("src")), dst(path("dst"));

    EXPECT_THROW(src.copyTo(dst), IOError);
    EXPECT_EQ(readText(path("dst/old.txt")), "old") << "a refused copy changes nothing";
    // Overwriting replaces the whole folder instead of merging into it: dst gains deep/two.txt and
    // loses old.txt.
    src.copyTo(dst, true);
    EXPECT_EQ(readText(path("dst/deep/two.txt")), "two");
    EXPECT_FALSE(File(path("dst/old.txt")).exists());
    // A folder cannot be copied to a place inside itself, where the copy would become part of its
    // own source.
    EXPECT_THROW(src.copyTo(File(path("src/inner"))), IOError);

    // The folder "moved" does not exist yet, so the move has to make it.
    File(path("dst/one.txt")).moveTo(File(path("moved/one.txt")));
    EXPECT_EQ(readText(path("moved/one.txt")), "one");
    EXPECT_FALSE(File(path("dst/one.txt")).exists());
    EXPECT_THROW(File(path("src/one.txt")).moveTo(File(path("moved/one.txt"))), IOError);
    File(path("src/one.txt")).moveTo(File(path("moved/one.txt")), true);
    EXPECT_FALSE(File(path("src/one.txt")).exists());

    // deleteFile() refuses a folder, and deleteDirectory() refuses a full one unless it is told to
    // delete recursively.
    EXPECT_THROW(File(path("src")).deleteFile(), IOError);
    EXPECT_THROW(File(path("src")).deleteDirectory(), IOError) << "not empty";
    File(path("src")).deleteDirectory(true);
    EXPECT_FALSE(File(path("src")).exists());
    // The message is needed as well as the type, hence the try block; FAIL() ends the test if
    // nothing was thrown.
    try {
        File(path("missing.txt")).deleteFile();
        FAIL();
    } catch (const IOError& e) {
        EXPECT_NE(std::string(e.what()).find("missing.txt"), std::string::npos) << "the message names the path";
    }
}

TEST_F(FileTest, CanonicalizeModesAndDates) {
    writeText(path("x/f.txt"), "f");
    std::filesystem::create_symlink(path("x"), path("link"));
    // The link and its target share a parent, so ".." leads to the same folder whether it is
    // folded as text or followed through the link.
    File f(path("link/../x/./f.txt"));
    f.canonicalize();
    // The expected path is made canonical too, because the temporary folder may itself be reached
    // through a link.
    EXPECT_EQ(f.nativePath(), std::filesystem::canonical(path("x/f.txt")).string());
    f.setPermissions(0640);
    EXPECT_EQ(f.permissions(), 0640u);
    auto now = std::chrono::system_clock::now();
    EXPECT_LT(std::chrono::abs(f.modificationDate() - now), std::chrono::minutes(5));
    EXPECT_LE(f.creationDate(), f.modificationDate() + std::chrono::seconds(1));
    // A path with nothing behind it is an IOError, whereas a File that was given no path at all is
    // a wrong call.
    EXPECT_THROW(File(path("nothing")).size(), IOError);
    EXPECT_THROW(File().size(), IllegalOperationError);
}

TEST_F(FileTest, AsynchronousOperationsReportOnTheMainThread) {
    writeText(path("tree/a/b.txt"), "b");
    writeText(path("tree/c.txt"), "c");
    // Declared before the files, so the list outlives the listeners that hold a reference to it.
    std::vector<std::string> events;
    auto record = [&](const File::Ptr& f) {
        f->addEventListener(Event::COMPLETE,
                            [&events](Event& e) { events.push_back("complete " + e.targetAs<File>()->name()); });
        f->addEventListener(IOErrorEvent::IO_ERROR, [&events](Event& e) {
            events.push_back("ioError " + static_cast<IOErrorEvent&>(e).text());
        });
    };
    auto tree = File::create(path("tree"));
    record(tree);
    std::vector<std::string> listed;
    tree->addEventListener(FileListEvent::DIRECTORY_LISTING, [&](FileListEvent& e) {
        for (const auto& f : e.files()) listed.push_back(f->name());
    });
    tree->getDirectoryListingAsync();
    auto copy = File::create(path("copy"));
    // The listing and the copy are queued together, and one settle() covers both. Nothing is
    // recorded for the copy's File, so an event raised on it would not show.
    tree->copyToAsync(copy);
    EXPECT_TRUE(events.empty() && listed.empty()) << "nothing arrives before a frame";
    settle();
    EXPECT_EQ(listed, (std::vector<std::string>{"a", "c.txt"}));
    EXPECT_EQ(readText(path("copy/a/b.txt")), "b");

    tree->deleteDirectoryAsync(true);
    auto missing = File::create(path("missing"));
    record(missing);
    missing->deleteDirectoryAsync(true);
    settle();
    // Three operations on tree leave only two complete events. The failed deletion is queued last
    // and reports last.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], "complete tree");
    EXPECT_EQ(events[1], "complete tree");
    EXPECT_EQ(events[2].rfind("ioError Cannot delete " + path("missing"), 0), 0u) << events[2];
    EXPECT_FALSE(File(path("tree")).exists());

    File onStack(path("copy"));
    EXPECT_THROW(onStack.deleteDirectoryAsync(true), IllegalOperationError);
}

}  // namespace

#include "platform/fs/AtomicFile.hpp"

namespace {

// A write stopped just before its rename leaves a temporary file beside the target, and a later
// sweep must find it without touching anything that merely looks similar.
TEST(AtomicFile, AWriteACrashInterruptedLeavesATemporaryFileThatTheNextStartRemoves) {
    // The second folder lies outside the swept one and is reached only through a link.
    korvel::testing::TempDir dir, outside;
    namespace stdfs = std::filesystem;
    const auto write = [](const stdfs::path& p, const std::string& text) {
        stdfs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    };
    const auto list = dir / "korvelUser" / "office.zelq";
    AtomicFile::replace(list.string(), "old");
    // The fault applies to one commit: the new text is already in the temporary file, but the
    // rename that would put it in place does not happen.
    AtomicFile::failNextCommitBeforeRenameForTests();
    EXPECT_THROW(AtomicFile::replace(list.string(), "new"), IOError);

    struct Kept {
        const char* story;
        stdfs::path path;
    };
    // A temporary name is a dot, the target's name, ".tmp-" and six characters, as mkostemp fills
    // them in. Each entry misses on one point, for instance "12345" with five characters, or fits
    // but lies behind the link.
    const std::vector<Kept> kept = {
        {"the program's own file", dir / "notes.txt"},
        {"a hidden file of another name", dir / ".hidden"},
        {"a suffix that mkostemp never makes", dir / ".a.tmp-12345"},
        {"a name without the leading dot", dir / "b.tmp-ABCDEF"},
        {"a file behind a link to another folder", outside / ".c.tmp-ABCDEF"},
    };
    for (const auto& k : kept) write(k.path, "x");
    stdfs::create_symlink(outside.path(), dir / "link");
    stdfs::create_directories(dir / ".d.tmp-ABCDEF");
    // This one fits the pattern and lies in a subfolder, so it shows that the sweep goes down into
    // real folders.
    write(dir / "logs" / ".current.txt.tmp-Zz09aB", "partial");

    EXPECT_EQ(AtomicFile::removeStaleTemporaries(dir.path().string()).removed, 2u)
        << "the interrupted write's and the one in logs";
    // A second sweep finds nothing, so the first one really deleted what it counted.
    EXPECT_EQ(AtomicFile::removeStaleTemporaries(dir.path().string()).removed, 0u);
    for (const auto& k : kept) EXPECT_TRUE(stdfs::exists(k.path)) << k.story;
    EXPECT_TRUE(stdfs::is_directory(dir / ".d.tmp-ABCDEF")) << "a folder is never removed";
    std::ifstream in(list);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "old") << "the target kept its old content";
    std::vector<std::string> left;
    for (const auto& e : stdfs::directory_iterator(list.parent_path())) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"office.zelq"});
}

}  // namespace
