// The self-updater against servers that never stop: an endless descriptor or package, and a
// package that drips a byte at a time. Real HTTPS over loopback; the time-outs on the virtual
// clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/logging/Logger.hpp"
#include "shared/qorxScripts/updater/ApplicationUpdateEvent.hpp"
#include "shared/qorxScripts/updater/ApplicationUpdater.hpp"
#include "support/TempDir.hpp"
#include "support/VirtualTime.hpp"
#include "support/net/HttpsTestServer.hpp"
#include "support/net/PumpUntil.hpp"
#include "support/net/TestPki.hpp"

namespace shared::qorxScripts::updater {
namespace {

namespace stdfs = std::filesystem;
using E = ApplicationUpdateEvent;
using korvel::testing::pumpUntil;

// Runs the real updater against a local HTTPS server. The certificates and the server are made
// once for the suite, while the updater, its folder and the journal are new for each test.
// Outcomes go to the journal as "type" or "type:value"; progress is only counted.
class ApplicationUpdaterBoundsTest : public korvel::testing::VirtualTimeTest {
protected:
    static void SetUpTestSuite() {
        pkiDir_ = new korvel::testing::TempDir();
        pki_ = new korvel::testing::TestPki(pkiDir_->path());
        auto cert = pki_->issue("updates", korvel::testing::CertificateNames{"Korvel Test Updates", {"127.0.0.1"}, {}});
        server_ = new korvel::testing::HttpsTestServer({true, cert.certFile, cert.keyFile});
        server_->start();
    }
    static void TearDownTestSuite() {
        // Reverse order of creation: the server goes before the folder that holds its certificate
        // and key files.
        delete server_;
        delete pki_;
        delete pkiDir_;
    }
    void SetUp() override {
        VirtualTimeTest::SetUp();
        core::logging::Logger::init(6);
        updater = std::make_shared<ApplicationUpdater>();
        updater->currentVersion = "3.6.0";
        for (const std::string& type :
             std::initializer_list<std::string>{E::UPDATE_STATUS_AVAILABLE, E::UPDATE_ERROR, E::DOWNLOAD_ERROR,
                                                E::INSTALLER_READY, E::INSTALLER_SHOWN, E::DOWNLOAD_PROGRESS}) {
            updater->addEventListener(type, [this](platform::runtime::Event& e) {
                // The cast gives null for an event that is not an ApplicationUpdateEvent; such an
                // event is written with its type alone.
                const auto* u = dynamic_cast<const E*>(&e);
                if (e.type() == E::DOWNLOAD_PROGRESS) {
                    // Kept out of the journal, because settle() and the drip loop take any new
                    // journal entry as the end of an operation.
                    ++progressEvents;
                    return;
                }
                journal.push_back(u && !u->value.isNull() ? e.type() + ":" + u->value.toString() : e.type());
            });
        }
    }
    void TearDown() override {
        updater.reset();
        core::logging::Logger::resetForTests();
        VirtualTimeTest::TearDown();
    }
    void settle() {
        // The size is taken on entry, so call this right after starting something: an outcome that
        // came before the call would not be counted.
        const auto before = journal.size();
        ASSERT_TRUE(pumpUntil([&] { return journal.size() > before; })) << "no outcome arrived";
    }
    // Every file in the download folders, temporary ones included.
    std::vector<stdfs::path> downloadedFiles() const {
        // TMPDIR points at this folder, so whatever the updater writes lands below it, and the
        // recursive walk also reaches into its download folders.
        std::vector<stdfs::path> out;
        for (const auto& entry : stdfs::recursive_directory_iterator(temp.path()))
            if (entry.is_regular_file()) out.push_back(entry.path());
        return out;
    }

    static korvel::testing::TempDir* pkiDir_;
    static korvel::testing::TestPki* pki_;
    static korvel::testing::HttpsTestServer* server_;
    korvel::testing::TempDir temp;
    korvel::testing::ScopedEnv tmpdir{"TMPDIR", temp.path().string()};
    korvel::testing::ScopedEnv noProxy{"no_proxy", "127.0.0.1,localhost"};
    // Makes the client accept certificates issued by the test authority. Like TMPDIR it must be
    // set before the first request, which holds because members are built before SetUp.
    korvel::testing::ScopedEnv trust{"SSL_CERT_FILE", pki_->ca().certFile.string()};
    std::shared_ptr<ApplicationUpdater> updater;
    std::vector<std::string> journal;
    int progressEvents = 0;
};
korvel::testing::TempDir* ApplicationUpdaterBoundsTest::pkiDir_ = nullptr;
korvel::testing::TestPki* ApplicationUpdaterBoundsTest::pki_ = nullptr;
korvel::testing::HttpsTestServer* ApplicationUpdaterBoundsTest::server_ = nullptr;

TEST_F(ApplicationUpdaterBoundsTest, EndlessAnswersEndAtTheLimitOfWhatTheyCarry) {
    updater->updateCheckURL = server_->url("/endless");
    updater->check();
    settle();
    EXPECT_EQ(journal.back(), "update-check-error") << "a descriptor is a few lines of XML, not an endless stream";

    // Lowered to 1048576 bytes so that the limit is met quickly; the message gives the same number
    // as 1 MB.
    updater->maxPackageBytes = 1 << 20;
    updater->updateInfo = UpdateInfo{server_->url("/endless"), "", "3.7.0"};
    updater->downloadUpdate();
    settle();
    EXPECT_EQ(journal.back(), "download-file-error:Error downloading update file: Answer too large: more than 1 MB");
    EXPECT_FALSE(updater->downloadedFile);
    EXPECT_TRUE(downloadedFiles().empty()) << "what was written of the package goes";
}

TEST_F(ApplicationUpdaterBoundsTest, ADrippingPackageIsWrittenAsItArrivesAndEndsAtTheOverallTimeOut) {
    updater->updateInfo = UpdateInfo{server_->url("/drip"), "", "3.7.0"};
    updater->downloadUpdate();
    // New bytes before every step of virtual time keep the stall watch quiet for as long as the
    // drip goes on; only the download's own time-out can end it.
    const double step = 50000;
    const double timeout = static_cast<double>(updater->downloadTimeout.count());
    double elapsed = 0;
    while (journal.empty()) {
        // Checked before each further step, so if no outcome came with the step that reached the
        // time-out, the test fails here and does not loop on.
        ASSERT_LT(elapsed, timeout) << "the drip outlasted the download's time-out";
        const int before = progressEvents;
        // Waits for bytes in real time while the virtual clock stands still; the clock moves only
        // after new data has been seen.
        ASSERT_TRUE(pumpUntil([&] { return progressEvents > before; })) << "the drip goes on";
        if (elapsed == 0) {
            // One look in the first round is enough: at this point the download is under way and
            // far from complete, so a file with content proves that data is not held back in
            // memory.
            const auto files = downloadedFiles();
            ASSERT_EQ(files.size(), 1u) << "the package's temporary file";
            EXPECT_GT(stdfs::file_size(files[0]), 0u) << "written as it arrives, not when complete";
        }
        advance(step);
        elapsed += step;
    }
    EXPECT_GE(elapsed, timeout) << "not before the time-out";
    EXPECT_EQ(journal,
              std::vector<std::string>{"download-file-error:Error downloading update file: Request timed out: 1800 s"});
    EXPECT_TRUE(downloadedFiles().empty());
}

}  // namespace
}  // namespace shared::qorxScripts::updater
