/*
 * Checks the synchronous side of FileUtil: reading, writing and copying files, its text and path
 * helpers, and the browse dialogs. File tests compare what is on disk with the exact bytes
 * expected, including after a refused or failed write. Dialog tests install a fake service that
 * records each request and is then answered by the test, so no window opens. The dialogs share one
 * static file, pathCheckingFile(), which carries the last chosen path from one call to the next,
 * so the order of dialog calls matters.
 */
#include "shared/qorxScripts/utils/FileUtil.hpp"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/fs/AtomicFile.hpp"
#include "platform/fs/FakeFileDialogService.hpp"
#include "platform/fs/IOError.hpp"
#include "platform/runtime/Xml.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "UtilsTestSupport.hpp"

namespace {

namespace fs = std::filesystem;
using platform::fs::File;
using platform::runtime::Value;
using shared::qorxScripts::utils::FileUtil;
using shared::qorxScripts::utils::ReadDataFormat;
using shared::qorxScripts::valueObjects::ConstantsCoreVO;

class FileUtilTest : public korvel::testing::UtilsTest {};

TEST_F(FileUtilTest, ReadsWholeFilesAsTextOrBytes) {
    writeText(path("empty"), "");
    // The accented letter is two bytes in UTF-8 and the line ends in CR LF, so any re-encoding or
    // newline conversion on the way in would change the result. Text and byte reads must both
    // return the data as stored.
    writeText(path("text"), "h\xC3\xA9llo\r\n");
    EXPECT_EQ(FileUtil::readFromFile(File(path("empty"))).text, "");
    EXPECT_EQ(FileUtil::readFromFile(File(path("empty")), ReadDataFormat::DATA_FORMAT_BYTEARRAY).bytes.length(), 0u);
    auto text = FileUtil::readFromFile(File(path("text")));
    EXPECT_EQ(text.format, ReadDataFormat::DATA_FORMAT_STRING);
    EXPECT_EQ(text.text, "h\xC3\xA9llo\r\n");
    auto bytes = FileUtil::readFromFile(File(path("text")), ReadDataFormat::DATA_FORMAT_BYTEARRAY);
    EXPECT_EQ(bytes.bytes.toString(), "h\xC3\xA9llo\r\n");
    EXPECT_THROW(FileUtil::readFromFile(File(path("missing"))), platform::fs::IOError);
}

TEST_F(FileUtilTest, WritesTextAndCompactXmlCreatingFolders) {
    FileUtil::writeToFile(File(path("a/b/list.zelq")), "caf\xC3\xA9");
    EXPECT_EQ(readText(path("a/b/list.zelq")), "caf\xC3\xA9");
    // The line breaks and indentation parsed from this text must survive the round trip. The
    // document built in code below has no such whitespace, and it is written on one line, so the
    // writer adds no formatting of its own.
    auto doc = platform::runtime::xml::parse("<root>\n  <item id=\"1\">x</item>\n</root>");
    FileUtil::writeToFile(File(path("doc.xml")), platform::runtime::XmlRef(doc, *doc));
    EXPECT_EQ(readText(path("doc.xml")), "<root>\n  <item id=\"1\">x</item>\n</root>");
    auto built = std::make_shared<pugi::xml_document>();
    built->append_child("prefs").append_child("a").text().set("1");
    FileUtil::writeToFile(File(path("built.xml")), platform::runtime::XmlRef(built, *built));
    EXPECT_EQ(readText(path("built.xml")), "<prefs><a>1</a></prefs>");
}

// A number and an empty Value are both refused without an exception. The message goes to standard
// output, which is why the output is captured around the calls. An existing file keeps its
// content, and no file is created for a new path.
TEST_F(FileUtilTest, UnsupportedDataLeavesTheFileAsItWas) {
    writeText(path("prefs.zelu"), "<stored/>");
    testing::internal::CaptureStdout();
    FileUtil::writeToFile(File(path("prefs.zelu")), Value(42));
    FileUtil::writeToFile(File(path("new.zelu")), Value());
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Error::Unknown data type on write."), std::string::npos);
    EXPECT_EQ(readText(path("prefs.zelu")), "<stored/>");
    EXPECT_FALSE(fs::exists(path("new.zelu")));
}

// The synchronous write reports a failed commit by throwing IOError, where the asynchronous one
// uses its error callback. In both cases the old content stays complete.
TEST_F(FileUtilTest, FailedWriteLeavesTheOldFileWhole) {
    writeText(path("userData.zelu"), "<login>old</login>");
    platform::fs::AtomicFile::failNextCommitBeforeRenameForTests();
    EXPECT_THROW(FileUtil::writeToFile(File(path("userData.zelu")), "<login>new</login>"), platform::fs::IOError);
    EXPECT_EQ(readText(path("userData.zelu")), "<login>old</login>");
}

TEST_F(FileUtilTest, CopiesFiles) {
    writeText(path("src.txt"), "one\ntwo");
    // The destination folder "out" does not exist yet, so the copy has to create it.
    FileUtil::copyTextFile(File(path("src.txt")), File(path("out/copy.txt")));
    EXPECT_EQ(readText(path("out/copy.txt")), "one\ntwo");
    FileUtil::copyFile(File::create(path("src.txt")), File::create(path("copy2.txt")));
    EXPECT_EQ(readText(path("copy2.txt")), "one\ntwo");
    // The immediate copy refuses an existing destination; the background retry fails as well
    // and is only logged: the destination keeps its content.
    writeText(path("taken.txt"), "keep");
    FileUtil::copyFile(File::create(path("src.txt")), File::create(path("taken.txt")), false);
    // The background retry has to run before the check, or the test would pass without having
    // tried it.
    settle();
    EXPECT_EQ(readText(path("taken.txt")), "keep");
}

// Characters from 0x09 to 0x0D are white space and do not count. The cases 0x08 and 0x0E sit just
// outside that range, and 0x1F is the last control character before the space. DEL (0x7F) is also
// treated as text, and so is an empty string.
TEST(FileUtilText, IsBinaryCountsControlCharactersOtherThanWhiteSpace) {
    const std::pair<std::string, bool> cases[] = {
        {"plain text", false}, {"tab\tcr\rlf\n", false}, {"vt\x0B ff\x0C", false}, {"del\x7F", false},
        {"esc\x1B", true},     {std::string("nul\0", 4), true}, {"\x08", true},   {"\x0E", true},
        {"\x1F", true},        {"", false},
    };
    for (const auto& [text, binary] : cases) EXPECT_EQ(FileUtil::isBinary(text), binary) << testing::PrintToString(text);
}

TEST(FileUtilText, PathHelpers) {
    EXPECT_EQ(FileUtil::normalizePath("C:\\\\Users\\me"), "C://Users/me");
    EXPECT_EQ(FileUtil::normalizePath("/home/me"), "/home/me");
    EXPECT_EQ(FileUtil::getFileNameWithoutExtension(File("/x/list.zelq")), "list");
    // Just the part from the last dot is removed, so "a.b.zelq" keeps "a.b". By the same rule, a
    // name that begins with its only dot, such as ".zelq", gives an empty result.
    EXPECT_EQ(FileUtil::getFileNameWithoutExtension(File("/x/a.b.zelq")), "a.b");
    EXPECT_EQ(FileUtil::getFileNameWithoutExtension(File("/x/README")), "README");
    EXPECT_EQ(FileUtil::getFileNameWithoutExtension(File("/x/.zelq")), "");
    EXPECT_TRUE(FileUtil::isRelativePath("logs/a.txt"));
    EXPECT_FALSE(FileUtil::isRelativePath("/var/log"));
    // A path with a drive letter counts as absolute too, even though it does not start with a
    // slash.
    EXPECT_FALSE(FileUtil::isRelativePath("C:\\x"));
    // A relative path is joined to the given base folder, while the absolute one in the next check
    // ignores the base.
    EXPECT_EQ(FileUtil::convertIfRelativeToAbsolute("b/c", File::create("/a"))->nativePath(), "/a/b/c");
    EXPECT_EQ(FileUtil::convertIfRelativeToAbsolute("/b", File::create("/a"))->nativePath(), "/b");
    EXPECT_THROW(FileUtil::convertToFile(""), std::invalid_argument);
    try {
        // The length of 3 keeps the NUL between the letters. With a plain literal the path would
        // be just "a", and the check for embedded NULs would not be reached.
        FileUtil::convertToFile(std::string("a\0b", 3));
        FAIL();
    } catch (const std::invalid_argument& e) {
        // Finding the text at position 0 makes this a prefix check, so the rest of the message is
        // left open.
        EXPECT_EQ(std::string(e.what()).rfind("Unable to validate as file path: ", 0), 0u);
    }
}

// Replaces the dialog service with a fake for the length of one test. The fake is built with the
// fixture object, so it already exists when SetUp installs it.
class FileUtilDialogTest : public korvel::testing::UtilsTest {
protected:
    void SetUp() override {
        UtilsTest::SetUp();
        platform::fs::FileDialogService::install(dialogs);
    }
    void TearDown() override {
        // The installed service is static, so it is taken out before the base fixture shuts down
        // and later tests do not reach this fake.
        platform::fs::FileDialogService::install(nullptr);
        UtilsTest::TearDown();
    }
    std::shared_ptr<platform::fs::FakeFileDialogService> dialogs = std::make_shared<platform::fs::FakeFileDialogService>();
    std::vector<std::string> calls;
};

// Choosing a file calls the cancel callback first and then select, so a caller must not take
// cancel to mean that nothing was chosen. The start file itself becomes pathCheckingFile(), not a
// copy of it.
TEST_F(FileUtilDialogTest, OpenDialogCancelRunsBeforeSelectAndListenersGoAfterOneAnswer) {
    auto start = File::create(path("lists"));
    FileUtil::browseForOpen("Open File", [&](const File::Ptr& f) { calls.push_back("select " + f->nativePath()); },
                            [&] { calls.push_back("cancel"); }, start, std::vector<std::string>{"*.zelq"});
    ASSERT_EQ(dialogs->requests().size(), 1u);
    const auto& request = dialogs->requests()[0];
    EXPECT_EQ(request.title, "Open File");
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters[0].description, "Open");
    EXPECT_EQ(request.filters[0].extension, "*.zelq");
    EXPECT_EQ(FileUtil::pathCheckingFile(), start);
    dialogs->answer(path("lists/a.zelq"));
    EXPECT_EQ(calls, (std::vector<std::string>{"cancel", "select " + path("lists/a.zelq")}));
    // A later event on the same file object reaches no listener of the finished dialog.
    start->dispatchEvent(platform::runtime::Event::SELECT);
    // The count stays at 2 because the first answer removed both listeners. If they stayed, a
    // later dialog on the same file object would also call the callbacks of this one.
    start->dispatchEvent(platform::runtime::Event::CANCEL);
    EXPECT_EQ(calls.size(), 2u);
}

// A null start file and absent filters are both accepted, and the request then carries an empty
// filter list. Dismissing the dialog runs cancel a single time, so its early call when a file is
// chosen is not repeated here.
TEST_F(FileUtilDialogTest, DismissedDialogCallsCancelOnceAndNeverSelect) {
    FileUtil::browseForOpen("Open File", [&](const File::Ptr&) { calls.push_back("select"); },
                            [&] { calls.push_back("cancel"); }, nullptr, std::nullopt);
    EXPECT_TRUE(dialogs->requests()[0].filters.empty());
    dialogs->answer(std::nullopt);
    EXPECT_EQ(calls, std::vector<std::string>{"cancel"});
}

// The start folder must keep its path after the user chooses another, because the caller may still
// be using that object. Here "old" stays "old" while the callback receives "chosen".
TEST_F(FileUtilDialogTest, FolderDialogWorksOnACopyOfTheStartFolder) {
    auto start = File::create(path("old"));
    FileUtil::browseForDirectory("Select Cookie Folder", [&](const File::Ptr& f) { calls.push_back(f->nativePath()); },
                                 nullptr, start);
    EXPECT_EQ(dialogs->requests()[0].kind, platform::fs::FileDialogKind::ChooseFolder);
    EXPECT_EQ(dialogs->requests()[0].startPath, path("old"));
    dialogs->answer(path("chosen"));
    EXPECT_EQ(calls, std::vector<std::string>{path("chosen")});
    EXPECT_EQ(start->nativePath(), path("old"));
    // Without a start folder the previous dialog file is used again.
    FileUtil::browseForDirectory("Again", [&](const File::Ptr& f) { calls.push_back(f->nativePath()); }, nullptr, nullptr);
    // With no start folder given, the second request begins at "chosen", the answer to the first
    // one, which shows that the shared dialog file keeps its path between calls.
    EXPECT_EQ(dialogs->requests()[1].startPath, path("chosen"));
}

// With both flags set, browseForOpen returns without sending a request to the service, so neither
// callback can be expected to run.
TEST_F(FileUtilDialogTest, AppStoreBuildOnMacOSOpensNoDialog) {
    ConstantsCoreVO::IS_MACOS() = true;
    ConstantsCoreVO::IS_APP_STORE_BUILD() = true;
    FileUtil::browseForOpen("Open File", [](const File::Ptr&) {}, nullptr, nullptr, std::nullopt);
    EXPECT_TRUE(dialogs->requests().empty());
}

// Unlike the open dialog, the save dialog leaves its listeners on the shared file. The answer
// gives the first select and the event dispatched by hand gives the second, hence 2.
TEST_F(FileUtilDialogTest, SaveDialogKeepsItsListeners) {
    int selects = 0;
    // The save callbacks receive the event rather than a File, so the chosen path is read from
    // pathCheckingFile().
    FileUtil::browseForSave([&](platform::runtime::Event&) { ++selects; }, nullptr, "Save", nullptr);
    EXPECT_EQ(dialogs->requests()[0].kind, platform::fs::FileDialogKind::SaveFile);
    dialogs->answer(path("saved.zelq"));
    FileUtil::pathCheckingFile()->dispatchEvent(platform::runtime::Event::SELECT);
    EXPECT_EQ(selects, 2);
    EXPECT_EQ(FileUtil::pathCheckingFile()->nativePath(), path("saved.zelq"));
}

}  // namespace
