/*
 * Checks both ends of a file dialog: what a File asks for and what it does with the answer. The
 * first test uses the fake service installed by the fixture, where the test reads the recorded
 * request and then answers it. The last test puts the zenity service over a recording launcher and
 * hands in exit codes and output instead. Both write SELECT and CANCEL into one shared list of
 * strings, so order and count are checked together.
 */
#include <gtest/gtest.h>

#include "FsTestSupport.hpp"
#include "platform/fs/FakeFileDialogService.hpp"
#include "platform/fs/IOError.hpp"
#include "platform/fs/ZenityFileDialogService.hpp"
#include "platform/sys/RecordingProcessLauncher.hpp"

using namespace platform::fs;
using platform::runtime::Event;
using platform::sys::ProcessLauncher;
using platform::sys::ProcessResult;
using platform::sys::RecordingProcessLauncher;

namespace {

class FileDialogTest : public korvel::testing::FsTest {
protected:
    void SetUp() override {
        FsTest::SetUp();
        // This follows the base SetUp because the file part made there holds the dialog service;
        // installed earlier, the fake would not belong to that part.
        FileDialogService::install(dialogs);
    }
    void TearDown() override {
        // Not every test installs a launcher, but clearing it here keeps one test's launcher from
        // reaching the next.
        ProcessLauncher::install(nullptr);
        FsTest::TearDown();
    }
    void record(File& f) {
        f.addEventListener(Event::SELECT, [this](Event& e) { events.push_back("select " + e.targetAs<File>()->nativePath()); });
        f.addEventListener(Event::CANCEL, [this](Event&) { events.push_back("cancel"); });
    }

    std::shared_ptr<FakeFileDialogService> dialogs = std::make_shared<FakeFileDialogService>();
    std::vector<std::string> events;
};

TEST_F(FileDialogTest, ChoiceSetsThePathAndRaisesSelectDismissalRaisesCancel) {
    auto file = File::create(path("start"));
    record(*file);
    file->browseForOpen("Open File", {{"Open", "*.zelq"}});
    ASSERT_EQ(dialogs->requests().size(), 1u);
    const auto& request = dialogs->requests()[0];
    EXPECT_EQ(request.kind, FileDialogKind::OpenFile);
    EXPECT_EQ(request.title, "Open File");
    EXPECT_EQ(request.startPath, path("start"));
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters[0].extension, "*.zelq");
    EXPECT_THROW(file->browseForDirectory("again"), IllegalOperationError) << "one dialog at a time";

    dialogs->answer(path("chosen.zelq"));
    EXPECT_EQ(file->nativePath(), path("chosen.zelq"));
    file->browseForDirectory("Select Cookie Folder");
    EXPECT_EQ(dialogs->requests()[1].kind, FileDialogKind::ChooseFolder);
    // An empty optional stands for a dismissal, and the earlier choice must survive it.
    dialogs->answer(std::nullopt);
    EXPECT_EQ(file->nativePath(), path("chosen.zelq")) << "a dismissal keeps the path";
    EXPECT_EQ(events, (std::vector<std::string>{"select " + path("chosen.zelq"), "cancel"}));
    EXPECT_FALSE(file->isDialogOpen());
}

TEST_F(FileDialogTest, ZenityArgumentsKeepEveryValueInsideItsOwnArgument) {
    std::filesystem::create_directories(path("folder"));
    struct Case {
        FileDialogRequest request;
        std::vector<std::string> expected;
    };
    // The bar separates a filter's name from its patterns, so "Lists | XML" becomes "Lists / XML",
    // and "*.xml;*.zelq" becomes "*.xml *.zelq". The title "--help" stays behind "--title=" and so
    // cannot act as an option. An empty start path yields no "--filename", and a start folder gets
    // a closing slash.
    const Case cases[] = {
        {{FileDialogKind::OpenFile, "Open File", "", {{"Open", "*.zelq"}, {"Lists | XML", "*.xml;*.zelq"}}},
         {"zenity", "--file-selection", "--title=Open File", "--file-filter=Open | *.zelq",
          "--file-filter=Lists / XML | *.xml *.zelq"}},
        {{FileDialogKind::SaveFile, "--help", path("out.zelq"), {}},
         {"zenity", "--file-selection", "--title=--help", "--save", "--confirm-overwrite", "--filename=" + path("out.zelq")}},
        {{FileDialogKind::ChooseFolder, "Pick", path("folder"), {}},
         {"zenity", "--file-selection", "--title=Pick", "--directory", "--filename=" + path("folder") + "/"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request.title);
        EXPECT_EQ(ZenityFileDialogService::arguments(c.request), c.expected);
    }
}

TEST_F(FileDialogTest, ZenityOutcomesBecomeSelectOrCancel) {
    auto launcher = std::make_shared<RecordingProcessLauncher>();
    ProcessLauncher::install(launcher);
    FileDialogService::install(std::make_shared<ZenityFileDialogService>());
    auto file = File::create(path("x"));
    record(*file);

    file->browseForOpen("Open File");
    // Exit code 0 with output is a choice: the final newline is cut off, while the space inside
    // the name stays.
    launcher->finishRun(ProcessResult{0, path("my list.zelq") + "\n"});
    file->browseForOpen("Open File");
    launcher->finishRun(ProcessResult{1, ""});  // the user cancelled
    file->browseForOpen("Open File");
    launcher->finishRun(ProcessResult{0, ""});  // nothing chosen
    EXPECT_EQ(events, (std::vector<std::string>{"select " + path("my list.zelq"), "cancel", "cancel"}));

    // The failure comes out of the browse call itself rather than as an event, and the open state
    // must be undone on that path.
    launcher->failNextLaunch("zenity: not found");
    EXPECT_THROW(file->browseForSave("Save"), platform::sys::ProcessError);
    EXPECT_FALSE(file->isDialogOpen()) << "a dialog that never opened does not block the next";
}

}  // namespace
