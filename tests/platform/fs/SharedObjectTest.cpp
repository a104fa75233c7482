/*
 * Checks that data put into a shared object and flushed comes back from disk under the same name,
 * with files and folders closed to other users. A test gets an object by name, changes it or
 * damages its file, and then calls reopen(), which empties the registry so that the next lookup
 * has to load again. An object the test still holds stays usable after that, so the old and the
 * fresh copy can be compared. The failure tests cut a flush short or plant broken content, then
 * look at which bytes are left on disk.
 */
#include <gtest/gtest.h>

#include "FsTestSupport.hpp"
#include "platform/fs/AtomicFile.hpp"
#include "platform/fs/IOError.hpp"
#include "platform/fs/SharedObject.hpp"

using namespace platform::fs;
using platform::runtime::Value;

namespace {

class SharedObjectTest : public korvel::testing::FsTest {
protected:
    // As after a restart of the program: the next getLocal reads from disk.
    std::shared_ptr<SharedObject> reopen(const std::string& name) {
        // While the registry holds a name, getLocal returns that same object, so without this the
        // call below would show memory and not the file.
        files().sharedObjects().clear();
        return SharedObject::getLocal(name);
    }
};

TEST_F(SharedObjectTest, DataSurvivesARestartAndEachNameIsOneObject) {
    auto so = SharedObject::getLocal("korvelSO");
    EXPECT_EQ(so, SharedObject::getLocal("korvelSO"));
    EXPECT_NE(so, SharedObject::getLocal("genConfigSO"));
    EXPECT_TRUE(so->data().empty());
    so->data()["isCookieCopyProcessedFromKRV2to3"] = true;
    so->data()["zelq-cookie-bookmark-keyword"] = Value::map({{"Site-03-07-2024.zelq", true}, {"Mine.zelq", false}});
    so->data()["count"] = 1.5;
    EXPECT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
    // The mode is read after the flush: owner read and write only, in a folder only the owner can
    // enter.
    EXPECT_EQ(modeOf(so->filePath()), 0600u);
    EXPECT_EQ(modeOf(std::filesystem::path(so->filePath()).parent_path().string()), 0700u);

    auto again = reopen("korvelSO");
    EXPECT_NE(again, so);
    EXPECT_EQ(Value(again->data()), Value(so->data()));
    EXPECT_TRUE(again->data().at("isCookieCopyProcessedFromKRV2to3").asBool());

    again->clear();
    EXPECT_FALSE(File(again->filePath()).exists());
    EXPECT_TRUE(reopen("korvelSO")->data().empty());
}

TEST_F(SharedObjectTest, NamesThatCouldLeaveTheFolderAreRefused) {
    // Empty, path-like, hidden, spaced and control-character names all throw; dots, underscores
    // and hyphens inside a name are fine, as the last line shows.
    for (const char* bad : {"", "../escape", "a/b", ".hidden", "with space", "semi;colon", "nul\x01"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(SharedObject::getLocal(bad), std::invalid_argument);
    }
    EXPECT_NO_THROW(SharedObject::getLocal("gen.Config_SO-2"));
}

TEST_F(SharedObjectTest, ACrashBetweenWriteAndRenameLeavesTheOldContentWhole) {
    auto so = SharedObject::getLocal("genConfigSO");
    so->data()["rememberOnEmail"] = "old@korvel.example";
    so->flush();
    const std::string stored = readText(so->filePath());

    so->data()["rememberOnEmail"] = "new@korvel.example";
    so->data()["extra"] = Value::list({1, 2, 3});
    // Armed after the first flush, which has to succeed, since it is the next commit that fails.
    AtomicFile::failNextCommitBeforeRenameForTests();
    EXPECT_THROW(so->flush(), IOError);
    EXPECT_EQ(readText(so->filePath()), stored) << "the stored copy is untouched";

    // The crash left its temporary file behind; the next run reads the old content and can
    // flush again over it.
    auto folder = std::filesystem::path(so->filePath()).parent_path();
    // Two entries: the stored file and the temporary one that was never renamed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);
    auto restarted = reopen("genConfigSO");
    EXPECT_EQ(restarted->data().at("rememberOnEmail").asString(), "old@korvel.example");
    EXPECT_FALSE(restarted->data().contains("extra"));
    restarted->data()["rememberOnEmail"] = "third@korvel.example";
    restarted->flush();
    EXPECT_EQ(reopen("genConfigSO")->data().at("rememberOnEmail").asString(), "third@korvel.example");
}

TEST_F(SharedObjectTest, AnUnreadableStoreIsSetAsideNotOverwritten) {
    auto probe = SharedObject::getLocal("korvelSO");
    const std::string file = probe->filePath();
    // Cut-off JSON, valid JSON that is no map, and an empty file all load as empty data with an
    // error.
    for (const char* content : {"{\"a\": tru", "[1, 2]", ""}) {
        SCOPED_TRACE(content);
        // From the second round on, a .bad file from the round before exists already and has to
        // give way to the new content.
        writeText(file, content);
        auto so = reopen("korvelSO");
        EXPECT_TRUE(so->data().empty());
        ASSERT_TRUE(so->loadError());
        EXPECT_EQ(readText(file + ".bad"), content) << "what was stored is kept";
        so->data()["k"] = 1;
        so->flush();
        EXPECT_EQ(readText(file + ".bad"), content);
    }
}

}  // namespace
