// The template settings, the exception listener and the two files that tell a start how the
// previous run ended.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/fs/AtomicFile.hpp"
#include "platform/fs/File.hpp"
#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/crashreport/AppTemplateConfiguration.hpp"
#include "shared/qorxScripts/crashreport/ExceptionListener.hpp"
#include "shared/qorxScripts/crashreport/RunMarkers.hpp"
#include "support/TempDir.hpp"

namespace shared::qorxScripts::crashreport {
namespace {

// Each test runs against a storage directory of its own, so a marker written by one test cannot be
// found by the next. TearDown drops the override before the members are destroyed, so the storage
// path does not outlive the directory it points to.
class RunMarkersTest : public ::testing::Test {
protected:
    void SetUp() override { platform::fs::File::setApplicationStorageDirectoryForTests(storage.path().string()); }
    void TearDown() override { platform::fs::File::setApplicationStorageDirectoryForTests(std::nullopt); }
    // Built before SetUp and destroyed after TearDown, so it is alive whenever a test body asks
    // for an instance or a listener list.
    shared::qorxScripts::SharedContext part;
    // A file that cannot be opened reads as an empty string, so a test that needs the file asserts
    // its existence first.
    static std::string read(const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    korvel::testing::TempDir storage;
};

TEST_F(RunMarkersTest, ConfigurationStartsWithUpdateChecksOnAndIsOneInstance) {
    auto config = AppTemplateConfiguration::getInstance();
    EXPECT_EQ(config, AppTemplateConfiguration::getInstance());
    EXPECT_TRUE(config->checkForUpdates);
    EXPECT_FALSE(config->showWhatsNew);
    EXPECT_FALSE(config->updateCheckURL);
    EXPECT_FALSE(config->crashReportSubmissionURL);
}

TEST_F(RunMarkersTest, EscapedExceptionReachesEveryListenerInOrderAndEndsNonZero) {
    // The listeners hold these locals by reference, so they must not be called once the test body
    // has returned.
    std::vector<std::string> calls;
    std::exception_ptr seen;
    ExceptionListener::onException().push_back([&](const std::exception_ptr& e) {
        calls.push_back("first");
        seen = e;
    });
    ExceptionListener::onException().push_back([&](const std::exception_ptr&) {
        calls.push_back("second");
        // The third listener runs only if reportEscapedException catches what each listener throws
        // by itself; one catch around the whole loop would end the list here.
        throw std::runtime_error("a listener that fails");
    });
    ExceptionListener::onException().push_back([&](const std::exception_ptr& e) {
        calls.push_back("third");
        EXPECT_EQ(e, seen) << "every listener gets the same exception object";
    });
    const auto error = std::make_exception_ptr(std::logic_error("boom"));
    // The exit code is returned and the process is not ended here, so the test can check it.
    const int code = ExceptionListener::reportEscapedException(error);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third"})) << "a failing listener stops nobody";
    EXPECT_NE(code, 0) << "a crash never ends the process with 0";
}

TEST_F(RunMarkersTest, StartMarkerIsWrittenPrivatelyAndRemovedAgain) {
    EXPECT_FALSE(RunMarkers::startFileExists());
    EXPECT_TRUE(RunMarkers::deleteStartFile()) << "nothing to remove is no failure";
    RunMarkers::writeStartFile();
    ASSERT_TRUE(RunMarkers::startFileExists());
    EXPECT_EQ(read(RunMarkers::startFilePath()), "start");
    struct stat st {};
    ASSERT_EQ(::stat(RunMarkers::startFilePath().c_str(), &st), 0);
    // The mask strips the file type bits from st_mode. The comparison is exact: 0600 lets only the
    // owner read and write, and 0644 would fail.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(RunMarkers::deleteStartFile());
    EXPECT_FALSE(RunMarkers::startFileExists());
}

TEST_F(RunMarkersTest, DuplicateInstanceUsesLogsOfItsOwn) {
    EXPECT_EQ(RunMarkers::crashLogFile(), "logs/crash.txt");
    EXPECT_EQ(RunMarkers::appLogFile(), "logs/current.txt");
    // The switch changes names that were already asked for, so callers must not keep an earlier
    // result. The suffix goes before the extension: "crash.txt" becomes "crash-dupnatinst.txt".
    // The File names are relative, while crashLogPath puts the same name under the storage
    // directory.
    RunMarkers::useDuplicateInstanceNames();
    EXPECT_EQ(RunMarkers::crashLogFile(), "logs/crash-dupnatinst.txt");
    EXPECT_EQ(RunMarkers::appLogFile(), "logs/current-dupnatinst.txt");
    EXPECT_EQ(RunMarkers::crashLogPath(), (storage / "logs/crash-dupnatinst.txt").string());
}

TEST_F(RunMarkersTest, FailedMarkerWriteThrows) {
    // Set directly before the one write it is meant to hit. The failure comes before the rename,
    // so the marker's final name never appears and the next start cannot mistake it for a run that
    // began.
    platform::fs::AtomicFile::failNextCommitBeforeRenameForTests();
    EXPECT_ANY_THROW(RunMarkers::writeStartFile());
    EXPECT_FALSE(RunMarkers::startFileExists()) << "no half-written marker";
}

}  // namespace
}  // namespace shared::qorxScripts::crashreport
