/*
 * Checks that settings saved through SOControllerGlobal outlive a restart and that a store which
 * cannot be read is moved aside instead of being lost. The tests work on genConfigSO.json in a
 * temporary storage directory. They simulate a new run with restart(), which drops what is held in
 * memory and initializes again, so a value found afterwards has come from the disk. Log lines are
 * collected as well, because the fallback to defaults is reported there.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/logging/Logger.hpp"
#include "platform/fs/File.hpp"
#include "platform/fs/SharedObject.hpp"
#include "shared/qorxScripts/FrameworkFixture.hpp"
#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/controllers/SOControllerGlobal.hpp"
#include "support/TempDir.hpp"

namespace shared::qorxScripts::controllers {
namespace {

namespace fs = std::filesystem;
using platform::runtime::Value;

class SOControllerGlobalTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The redirect has to come before restart(), since initialization already looks for the
        // stored file below this directory.
        platform::fs::File::setApplicationStorageDirectoryForTests(storage.path().string());
        restart();
        core::logging::Logger::init(6);
        core::logging::Logger::addTarget(log);
    }
    void TearDown() override {
        core::logging::Logger::resetForTests();
        platform::fs::SharedObject::resetForTests();
        platform::fs::File::setApplicationStorageDirectoryForTests(std::nullopt);
    }
    // What a new run of the program sees: nothing in memory, the stored file as it is.
    static void restart() {
        // Both layers that hold values in memory are cleared before initialize(). If either kept
        // its state, a value that never reached the file could still seem to have survived.
        SOControllerGlobal::resetForTests();
        platform::fs::SharedObject::resetForTests();
        SOControllerGlobal::initialize();
    }
    fs::path file() const { return storage.path() / "sharedObjects" / "genConfigSO.json"; }
    static std::string read(const fs::path& path) {
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    shared::qorxScripts::SharedContext part;
    korvel::testing::TempDir storage;
    std::shared_ptr<korvel::testing::LogLines> log = std::make_shared<korvel::testing::LogLines>();
};

TEST_F(SOControllerGlobalTest, TheRememberedAddressSurvivesARestartInOnePrivateFile) {
    EXPECT_FALSE(SOControllerGlobal::hasProperty(SOControllerGlobal::REMEMBER_ME)) << "a fresh installation";
    EXPECT_TRUE(SOControllerGlobal::getProperty(SOControllerGlobal::REMEMBER_ME).isNull());
    SOControllerGlobal::saveProperty(SOControllerGlobal::REMEMBER_ME, "alice@example.com");
    restart();
    EXPECT_TRUE(SOControllerGlobal::hasProperty(SOControllerGlobal::REMEMBER_ME));
    EXPECT_EQ(SOControllerGlobal::getProperty(SOControllerGlobal::REMEMBER_ME), Value("alice@example.com"));

    struct stat info {};
    ASSERT_EQ(::stat(file().c_str(), &info), 0);
    // The mask drops the file type bits, leaving the permissions: 0600 lets the owner read and
    // write, and gives group and others nothing.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(file().parent_path())) ++files;
    EXPECT_EQ(files, 1u) << "one file, no temporary left behind";

    // The second key keeps the store from becoming empty when the address is removed, so removing
    // one key is tested apart from clearing the store. Removing an unknown key must leave the
    // others alone.
    SOControllerGlobal::saveProperty("other", 1);
    SOControllerGlobal::removeProperty("missing");
    SOControllerGlobal::removeProperty(SOControllerGlobal::REMEMBER_ME);
    restart();
    EXPECT_FALSE(SOControllerGlobal::hasProperty(SOControllerGlobal::REMEMBER_ME));
    EXPECT_TRUE(SOControllerGlobal::hasProperty("other"));
    SOControllerGlobal::removeProperty("other");
    EXPECT_FALSE(fs::exists(file())) << "the last key gone, the store is cleared with its file";
}

TEST_F(SOControllerGlobalTest, AnUnreadableStoreIsSetAsideNeverOverwrittenAndTheRunStartsWithDefaults) {
    fs::create_directories(file().parent_path());
    // The JSON breaks off inside a string, so it cannot be parsed. The stream is a temporary that
    // closes at the end of this statement, which puts the text on disk before restart() reads it.
    std::ofstream(file()) << "{\"rememberOnEmail\": \"ali";
    restart();
    EXPECT_FALSE(SOControllerGlobal::hasProperty(SOControllerGlobal::REMEMBER_ME));
    const auto lines = log->lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("The global settings start with defaults"), std::string::npos) << lines.back();
    const fs::path aside = file().string() + ".bad";
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(read(aside), "{\"rememberOnEmail\": \"ali") << "kept as it was";
    SOControllerGlobal::saveProperty(SOControllerGlobal::REMEMBER_ME, "bob@example.com");
    EXPECT_EQ(read(aside), "{\"rememberOnEmail\": \"ali") << "a new store never writes over the old one";
    restart();
    EXPECT_EQ(SOControllerGlobal::getProperty(SOControllerGlobal::REMEMBER_ME), Value("bob@example.com"));
}

}  // namespace
}  // namespace shared::qorxScripts::controllers
