/*
 * Drives the dialog that merges an older data folder into the current user folder. The fixture
 * writes a small older tree and installs a fake folder chooser, so a test presses Locate, answers
 * the waiting request by hand and lets the file work finish with settleFiles before it looks at
 * the disk. The outcome is read from the files in the user folder, the stored "processed" flag and
 * whether the dialog is still on the stage. The symbolic link test goes round the dialog and calls
 * the static copy function directly.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/fs/FakeFileDialogService.hpp"
#include "platform/fs/FileDialogService.hpp"
#include "platform/ui/core/ControlEvent.hpp"
#include "qorxScripts/managers/SOController.hpp"
#include "qorxScripts/managers/ZELQUpdater.hpp"
#include "qorxScripts/valueObjects/SharedObjectConstants.hpp"
#include "views/ViewsFixture.hpp"
#include "views/popups/PopupCookieCopyingMac.hpp"

namespace {

using platform::runtime::Value;
using qorxScripts::managers::SOController;
using qorxScripts::managers::ZELQUpdater;
using qorxScripts::valueObjects::SharedObjectConstants;
using views::popups::PopupCookieCopyingMac;
namespace stdfs = std::filesystem;

// An ofstream does not create folders, so the parents are made first. The stream is a temporary:
// the text is flushed and the file closed by the end of the statement.
void write(const stdfs::path& path, const std::string& text) {
    stdfs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}
// A file that cannot be opened reads as an empty string, so a missing file shows up as a mismatch
// with the expected text.
std::string read(const stdfs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class MigrationDialogTest : public korvel::testing::ViewsFixture {
protected:
    void SetUp() override {
        ViewsFixture::SetUp();
        dialogs = std::make_shared<platform::fs::FakeFileDialogService>();
        platform::fs::FileDialogService::install(dialogs);
        old = older.path() / "korvelUser";
        write(old / "preferences.zelu", "old preferences");
        write(old / "lists" / "site.zelq", "old list");
    }
    void TearDown() override {
        // The installed service is shared by the whole process; without this, later tests would
        // still reach this test's fake.
        platform::fs::FileDialogService::install(nullptr);
        ViewsFixture::TearDown();
    }
    void open() {
        dialog = std::make_shared<PopupCookieCopyingMac>();
        dialog->setSourceFile(old.string());
        dialog->setSize(560, 230);
        platform::ui::PopUpManager::addPopUp(dialog, app, true, true);
        frame();
    }
    void locate() {
        dialog->btnLocate->dispatchEvent(std::make_shared<platform::ui::TriggerEvent>());
        frame();
    }
    stdfs::path mine() const { return ZELQUpdater::userFolder()->nativePath(); }

    korvel::testing::TempDir older;
    stdfs::path old;
    std::shared_ptr<platform::fs::FakeFileDialogService> dialogs;
    std::shared_ptr<PopupCookieCopyingMac> dialog;
};

TEST_F(MigrationDialogTest, ConfirmingAFolderMergesTheOlderDataAndCloses) {
    write(mine() / "preferences.zelu", "new preferences");
    write(mine() / "only-mine.zelq", "mine");
    open();
    locate();
    locate();
    EXPECT_EQ(dialogs->pendingCount(), 1u) << "a second press while the dialog is up opens none";
    // The answer deliberately differs from the folder passed to setSourceFile. The contents
    // expected below exist only in that source folder, so they show which of the two paths the
    // copy reads.
    ASSERT_TRUE(dialogs->answer(std::string("/somewhere/else")));
    frame();
    locate();
    EXPECT_EQ(dialogs->pendingCount(), 0u) << "Locate does nothing while the copy runs";
    settleFiles();

    EXPECT_EQ(read(mine() / "preferences.zelu"), "old preferences") << "the copy starts from the folder given";
    EXPECT_EQ(read(mine() / "lists" / "site.zelq"), "old list");
    EXPECT_EQ(read(mine() / "only-mine.zelq"), "mine") << "a merge: files only here stay";
    // Masking with perms::all leaves out the set-id and sticky bits. The copied file must have
    // exactly owner read and write (0600), with nothing for group or others.
    EXPECT_EQ(stdfs::status(mine() / "lists" / "site.zelq").permissions() & stdfs::perms::all,
              stdfs::perms::owner_read | stdfs::perms::owner_write);
    EXPECT_TRUE(SOController::getProperty(SharedObjectConstants::IS_COOKIE_COPY_PROCESSED_FROM_KORVEL_2_TO_3).toBool());
    EXPECT_FALSE(dialog->stage()) << "done: the dialog closes";
}

TEST_F(MigrationDialogTest, CancellingCopiesNothingAndLocateWorksAgain) {
    open();
    locate();
    // An empty optional is how the fake reports a cancelled choice.
    ASSERT_TRUE(dialogs->answer(std::nullopt));
    frame();
    settleFiles();
    // SetUp creates "lists" in the older tree alone, so its absence here means nothing was copied.
    EXPECT_FALSE(stdfs::exists(mine() / "lists"));
    // hasProperty is stricter than reading false: the key must not have been written at all.
    EXPECT_FALSE(SOController::hasProperty(SharedObjectConstants::IS_COOKIE_COPY_PROCESSED_FROM_KORVEL_2_TO_3));
    locate();
    EXPECT_EQ(dialogs->pendingCount(), 1u);
}

TEST_F(MigrationDialogTest, AFailedCopyIsReportedAndTheDialogStays) {
    // With the source gone the copy has nothing to read, which forces the failure path.
    stdfs::remove_all(old);
    open();
    locate();
    ASSERT_TRUE(dialogs->answer(old.string()));
    settleFiles();
    const auto shown = alertTexts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Error!: ", 0), 0u) << shown[0];
    EXPECT_TRUE(dialog->stage()) << "the user can try again";
    EXPECT_FALSE(SOController::hasProperty(SharedObjectConstants::IS_COOKIE_COPY_PROCESSED_FROM_KORVEL_2_TO_3));
    closeAllAlerts();
    locate();
    EXPECT_EQ(dialogs->pendingCount(), 1u) << "Locate is usable again";
}

TEST_F(MigrationDialogTest, SymbolicLinksAreNeitherFollowedNorCopied) {
    korvel::testing::TempDir outside;
    write(outside.path() / "secret.txt", "outside the tree");
    write(outside.path() / "folder" / "deep.txt", "outside too");
    stdfs::create_symlink(outside.path() / "secret.txt", old / "link-to-file");
    stdfs::create_directory_symlink(outside.path() / "folder", old / "link-to-folder");
    // The two files are preferences.zelu and lists/site.zelq; deep.txt behind the linked folder
    // must not raise the count.
    const auto result = PopupCookieCopyingMac::copyFolderMerging(old.string(), mine().string());
    EXPECT_EQ(result.files, 2u);
    EXPECT_EQ(result.linksSkipped, 2u);
    // symlink_status looks at the link itself. A plain exists on the path would follow it and miss
    // a copied link whose target is gone.
    EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(mine() / "link-to-file")));
    EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(mine() / "link-to-folder")));

    EXPECT_THROW(PopupCookieCopyingMac::copyFolderMerging(old.string(), (old / "inside").string()), std::runtime_error)
        << "a folder copied into itself would never end";
}

TEST_F(MigrationDialogTest, TheCheckBoxStoresItsStateAtEveryChange) {
    open();
    dialog->cbDoNotShow->setSelected(true);
    // No save step comes between the click and this check, so the change of the box itself must
    // store the value.
    EXPECT_EQ(SOController::getProperty(SharedObjectConstants::DNS_COOKIE_COPY_MESSAGE), Value(true));
    dialog->cbDoNotShow->setSelected(false);
    EXPECT_EQ(SOController::getProperty(SharedObjectConstants::DNS_COOKIE_COPY_MESSAGE), Value(false));
    EXPECT_TRUE(dialog->stage()) << "the dialog does not close by itself";
    dialog->dispatchEvent(platform::runtime::Event::CLOSE);
    frame();
    EXPECT_FALSE(dialog->stage());
}

}  // namespace
