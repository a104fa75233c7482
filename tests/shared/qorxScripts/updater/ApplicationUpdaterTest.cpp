// The self-updater: the descriptor's rules, and checks and downloads against the local stand-in
// of the service (real HTTPS over loopback; the stall watch on the virtual clock).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/logging/Logger.hpp"
#include "platform/sys/NativeApplication.hpp"
#include "platform/sys/RecordingProcessLauncher.hpp"
#include "shared/qorxScripts/updater/ApplicationUpdateEvent.hpp"
#include "shared/qorxScripts/updater/ApplicationUpdater.hpp"
#include "sim/testing/SimProcess.hpp"
#include "support/Observed.hpp"
#include "support/TempDir.hpp"
#include "support/VirtualTime.hpp"
#include "support/net/PumpUntil.hpp"
#include "support/net/TestPki.hpp"

namespace shared::qorxScripts::updater {
namespace {

namespace stdfs = std::filesystem;
using E = ApplicationUpdateEvent;

// A descriptor is taken whole or not at all: version, url and description must each be present as
// plain text, otherwise the result is nullopt and no part of it is used.
TEST(UpdateDescriptorTest, ReadsOnlyWhatIsPlainlyText) {
    struct Row {
        const char* story;
        const char* xml;
        std::optional<UpdateInfo> expected;
    };
    // Two pairs of rows mark the borders. White space around a CDATA block is dropped, while
    // spaces in ordinary text are kept. A second pkg is ignored, even with the higher version
    // 9.0.0, while a flaw inside the first one rejects the whole descriptor.
    const std::vector<Row> rows{
        {"plain",
         "<update><pkg><version>3.7.0</version><url>https://h/K.pkg</url><description>Notes</description></pkg></"
         "update>",
         UpdateInfo{"https://h/K.pkg", "Notes", "3.7.0"}},
        {"first pkg only",
         "<update><pkg><version>3.7.0</version><url>https://h/a</url><description>a</description></pkg>"
         "<pkg><version>9.0.0</version><url>https://h/b</url><description>b</description></pkg></update>",
         UpdateInfo{"https://h/a", "a", "3.7.0"}},
        {"CDATA with line breaks around it",
         "<update><pkg><version>3.7.0</version><url>https://h/a</url><description>\n  <![CDATA[Line 1\nLine 2]]>\n"
         "</description></pkg></update>",
         UpdateInfo{"https://h/a", "Line 1\nLine 2", "3.7.0"}},
        {"plain text is not trimmed",
         "<update><pkg><version>3.7.0</version><url>https://h/a</url><description> spaced "
         "</description></pkg></update>",
         UpdateInfo{"https://h/a", " spaced ", "3.7.0"}},
        {"empty description",
         "<update><pkg><version>3.7.0</version><url>https://h/a</url><description/></pkg></update>", std::nullopt},
        {"element inside a text",
         "<update><pkg><version>3.7.0</version><url>https://h/a</url><description>a<b/>c</description></pkg></update>",
         std::nullopt},
        {"url missing", "<update><pkg><version>3.7.0</version><description>a</description></pkg></update>",
         std::nullopt},
        {"version of two numbers",
         "<update><pkg><version>3.7</version><url>https://h/a</url><description>a</description></pkg></update>",
         std::nullopt},
        {"wrong root", "<updates><pkg><version>3.7.0</version><url>u</url><description>a</description></pkg></updates>",
         std::nullopt},
        {"not XML", "<update><pkg>", std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ApplicationUpdater::parseDescriptor(row.xml), row.expected) << row.story;
    }
}

TEST(UpdateDescriptorTest, InstallerNameIsTheLastSegmentWithoutQueryOrFragment) {
    // Query and fragment have to be cut before the last slash is sought: in "?token=a/b#part" the
    // last slash lies inside the query and would give "b". What remains must name a file, so an
    // empty segment, "." and ".." give nothing; the last two would point at a folder.
    const std::vector<std::pair<const char*, std::optional<std::string>>> rows{
        {"https://h/dl/Korvel-3.7.0.pkg", "Korvel-3.7.0.pkg"},
        {"https://h/dl/Korvel-3.7.0.pkg?token=a/b#part", "Korvel-3.7.0.pkg"},
        {"https://h/dl/", std::nullopt},
        {"https://h/dl/..", std::nullopt},
        {"https://h/dl/.?x=1", std::nullopt},
        {"https://h/dl/#..", std::nullopt},
    };
    for (const auto& [url, name] : rows) EXPECT_EQ(ApplicationUpdater::installerFileName(url), name) << url;
}

// Runs the real updater against a simulated service, with a launcher that records programs instead
// of starting them. A test calls startSim() first, then drives the updater and reads the journal.
// Questions to xdg-mime and calls of xdg-open stay pending until answer() finishes them, so the
// test decides each output, exit code and moment.
class ApplicationUpdaterTest : public korvel::testing::VirtualTimeTest {
protected:
    void SetUp() override {
        VirtualTimeTest::SetUp();
        core::logging::Logger::init(6);
        // From here on every program start goes to the recorder, so no test opens anything on the
        // desktop.
        platform::sys::ProcessLauncher::install(launcher);
    }
    void TearDown() override {
        platform::sys::ProcessLauncher::install(nullptr);
        updater.reset();
        core::logging::Logger::resetForTests();
        VirtualTimeTest::TearDown();
    }
    void startSim(nlohmann::json scenario) {
        // The order matters: the simulator must run before it can tell its certificate bundle and
        // address, and the bundle must be trusted before the updater sends its first request.
        sim = std::make_unique<tools::sim::testing::SimProcess>(scenario);
        trust = std::make_unique<korvel::testing::ScopedEnv>("SSL_CERT_FILE", sim->caBundle().string());
        updater = std::make_shared<ApplicationUpdater>();
        updater->updateCheckURL = sim->baseUrl() + "qorx/Korvel3/updater.xml";
        for (const std::string& type :
             std::initializer_list<std::string>{E::UPDATE_STATUS_AVAILABLE, E::UPDATE_ERROR, E::DOWNLOAD_ERROR,
                                                E::INSTALLER_READY, E::INSTALLER_SHOWN, E::DOWNLOAD_PROGRESS}) {
            updater->addEventListener(type, [this](platform::runtime::Event& e) {
                const auto* u = dynamic_cast<const E*>(&e);
                if (e.type() == E::DOWNLOAD_PROGRESS) {
                    // Uses the cast result unchecked, so progress has to arrive as an
                    // ApplicationUpdateEvent with a number as its value.
                    progress.push_back(u->value.toNumber());
                    return;
                }
                std::string line = e.type();
                if (u && !u->value.isNull()) line += ":" + u->value.toString();
                // Marks events without the updater's own type, so a test can tell which class was
                // dispatched and not just which name.
                if (!u) line += " (plain event)";
                journal.push_back(line);
            });
        }
    }
    // Checks as version 3.6.0 and downloads what the sim offers, to the stored file.
    void downloadTheOffer() {
        // Two outcomes are awaited, the status of the check and then the end of the download. A
        // failed ASSERT leaves only this function, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        updater->currentVersion = "3.6.0";
        updater->check();
        settle();
        updater->downloadUpdate();
        settle();
        ASSERT_TRUE(updater->downloadedFile);
    }
    // Waits until the updater has said something more.
    void settle() {
        // Progress is not written to the journal, so only a real outcome ends the wait. Outcomes
        // that arrive during the call that starts an operation need no settle(), and one placed
        // after them would wait in vain.
        const auto before = journal.size();
        ASSERT_TRUE(korvel::testing::pumpUntil([&] { return journal.size() > before; })) << "no outcome arrived";
    }
    std::vector<stdfs::path> downloadFolders() const {
        std::vector<stdfs::path> out;
        for (const auto& entry : stdfs::directory_iterator(temp.path()))
            if (entry.path().filename().string().rfind(ApplicationUpdater::DOWNLOAD_FOLDER_PREFIX, 0) == 0)
                out.push_back(entry.path());
        return out;
    }

    korvel::testing::TempDir temp;
    korvel::testing::ScopedEnv tmpdir{"TMPDIR", temp.path().string()};
    korvel::testing::ScopedEnv noProxy{"no_proxy", "127.0.0.1,localhost"};
    std::unique_ptr<tools::sim::testing::SimProcess> sim;
    // Both pointers stay empty until startSim(), because the variable's value is known only once
    // the simulator runs. A test that needs no service leaves them and the updater unset.
    std::unique_ptr<korvel::testing::ScopedEnv> trust;
    std::shared_ptr<ApplicationUpdater> updater;
    std::vector<std::string> journal;
    std::vector<double> progress;
    // What was handed to xdg-open, in order.
    std::vector<std::string> opened() const {
        // Keeps only the xdg-open calls and returns their single argument, a file or a folder; the
        // questions to xdg-mime are left out and are read through started().
        std::vector<std::string> out;
        for (const auto& argv : launcher->launched()) {
            if (argv.front() != "xdg-open") continue;
            EXPECT_EQ(argv.size(), 2u);
            out.push_back(argv.back());
        }
        return out;
    }
    // Every program started, the desktop's MIME database included, by its arguments.
    std::vector<std::vector<std::string>> started() const { return launcher->launched(); }
    // Answers the oldest waiting question to xdg-mime (or xdg-open) with its output.
    void answer(const std::string& output, int exitCode = 0) {
        // finishRun() reports whether a run was waiting, so an answer to a question never asked
        // fails the test. Runs are finished oldest first, so answers must be given in the order of
        // the questions.
        ASSERT_TRUE(launcher->finishRun({.exitCode = exitCode, .output = output, .timedOut = false}));
    }
    std::shared_ptr<platform::sys::RecordingProcessLauncher> launcher =
        std::make_shared<platform::sys::RecordingProcessLauncher>();
    korvel::testing::Alerts alerts;
};

TEST_F(ApplicationUpdaterTest, DescriptorOutcomes) {
    struct Row {
        const char* story;
        const char* running;
        const char* outcome;
        const char* why;
    };
    // The order of the rows is tied to the faults below, which count requests: a row added before
    // "malformed" would shift both faults to the wrong story.
    const std::vector<Row> rows{
        {"newer", "3.6.0", "update-status-available:true", "3.7.0 is offered to 3.6.0"},
        {"numbers, not text", "3.10.0", "update-status-available:false", "3.10 is above 3.7"},
        {"same", "3.7.0", "update-status-available:false", "the running version is no update"},
        {"older", "3.9.3", "update-status-available:false", "an older offer is no error either"},
        {"malformed", "3.6.0", "update-check-error", "a cut descriptor offers nothing"},
        {"server error page", "3.6.0", "update-check-error", "an HTTP 500 page offers nothing"},
    };
    // Each check sends one request for the descriptor. The first four are answered normally, the
    // fifth is cut short (skip 4, count 1) and the sixth gets the status 500 page (skip 5, count
    // 1).
    startSim(
        {{"update", {{"version", "3.7.0"}, {"fileName", "Korvel-3.7.0.pkg"}, {"packageSize", 1000}}},
         {"faults",
          {{{"path", "qorx/Korvel3/updater.xml"}, {"kind", "malformed"}, {"skip", 4}, {"count", 1}},
           {{"path", "qorx/Korvel3/updater.xml"}, {"kind", "html"}, {"status", 500}, {"skip", 5}, {"count", 1}}}}});
    for (const auto& row : rows) {
        updater->currentVersion = row.running;
        updater->check();
        settle();
        EXPECT_EQ(journal.back(), row.outcome) << row.story << ": " << row.why;
    }
    // The last two checks failed, so this value dates from the fourth row. The updater replaces
    // its offer only after a descriptor has been read in full.
    EXPECT_EQ(updater->updateInfo->version, "3.7.0") << "a failed read keeps the offer read before";
}

TEST_F(ApplicationUpdaterTest, PlainHttpIsRefusedBeforeAnyRequest) {
    // The simulator is started although no request is expected: its records are the proof that
    // none was sent.
    startSim({{"update", {{"version", "3.7.0"}}}});
    updater->updateCheckURL = "http://127.0.0.1:9/qorx/Korvel3/updater.xml";
    updater->check();
    // No settle() here: the refusal is dispatched inside check() itself, before it returns.
    ASSERT_FALSE(journal.empty()) << "refused at once";
    EXPECT_EQ(journal.back(), "update-check-error");

    updater->updateInfo = UpdateInfo{"http://127.0.0.1:9/qorx/Korvel3/K.pkg", "", "3.7.0"};
    updater->downloadUpdate();
    EXPECT_EQ(journal.back(), "download-file-error:Error downloading update file: the package address is not https");
    // This address passes the https test, so it reaches the next rule: it ends in a slash and
    // yields no file name.
    updater->updateInfo = UpdateInfo{"https://127.0.0.1:9/qorx/Korvel3/", "", "3.7.0"};
    updater->downloadUpdate();
    EXPECT_EQ(journal.back(), "download-file-error:Error downloading update file: the package address names no file");
    EXPECT_TRUE(downloadFolders().empty()) << "a refused download leaves no folder behind";
    EXPECT_TRUE(sim->records().empty() || tools::sim::testing::SimProcess::ofKind(sim->records(), "http").empty());
}

TEST_F(ApplicationUpdaterTest, DownloadIsStoredUnderItsNameInANewFolderAndOnlyShown) {
    startSim({{"update", {{"version", "3.7.0"}, {"fileName", "Korvel-3.7.0.pkg"}, {"packageSize", 300000}}}});
    updater->currentVersion = "3.6.0";
    updater->check();
    settle();
    updater->downloadUpdate();
    settle();
    EXPECT_EQ(journal.back(), "event-installer-ready (plain event)") << "waits for the user";
    ASSERT_TRUE(updater->downloadedFile);
    const stdfs::path first = *updater->downloadedFile;
    EXPECT_EQ(first.filename(), "Korvel-3.7.0.pkg");
    EXPECT_EQ(stdfs::file_size(first), 300000u);
    // Only the owner may read, write or enter the folder. The mask leaves out special bits, so
    // just the nine permission bits are compared.
    EXPECT_EQ((stdfs::status(first.parent_path()).permissions() & stdfs::perms::all), stdfs::perms::owner_all);
    ASSERT_FALSE(progress.empty());
    EXPECT_DOUBLE_EQ(progress.back(), 100.0);
    EXPECT_TRUE(opened().empty()) << "nothing is shown before the user asks";

    updater->startInstall();
    // The type of the stored file is asked before anything is opened; the answer decides between
    // the package's installer and the plain showing of its folder.
    EXPECT_EQ(started().back(), (std::vector<std::string>{"xdg-mime", "query", "filetype", first.string()}));
    answer("application/octet-stream\n");
    EXPECT_EQ(opened(), std::vector<std::string>{first.parent_path().string()})
        << "a file that is no system package is not opened: its folder is shown";
    EXPECT_EQ(journal.back(), "event-installer-shown:" + first.parent_path().string());
    // Finishes the xdg-open of the folder, whose exit code 0 means it was shown. It also empties
    // the queue, so the next answer meets the question of the second download.
    ASSERT_TRUE(launcher->finishRun({.exitCode = 0, .output = {}, .timedOut = false}));
    EXPECT_TRUE(alerts.shown().empty()) << "a folder that was shown needs no alert";

    updater->installOnceDownload = true;
    updater->downloadUpdate();
    // settle() would not fit here, since this wait is for the type question that follows the
    // storing, not for a journal entry.
    ASSERT_TRUE(korvel::testing::pumpUntil([&] { return launcher->pendingRuns() > 0; }))
        << "once stored, the package's type is asked at once";
    answer("application/octet-stream\n");
    ASSERT_EQ(opened().size(), 2u) << "with installOnceDownload the folder is shown at once";
    const std::string second = opened()[1];
    EXPECT_NE(stdfs::path(second), first.parent_path()) << "every download gets a new folder";
    EXPECT_EQ(downloadFolders().size(), 2u);

    // xdg-open cannot be started, or it starts but finds nothing to show the folder with (the
    // outcome may come once the updater is gone): each time an alert names the folder.
    updater->startInstall();  // its type question waits behind the showing of the second folder
    // Armed now but used later: the next answer only finishes a running xdg-open and starts
    // nothing, so the failure hits the launch that follows the type answer after it.
    launcher->failNextLaunch("xdg-open is not there");
    answer("application/octet-stream\n", 3);  // the second folder: xdg-open found nothing to show it with
    ASSERT_EQ(alerts.shown().size(), 1u) << "a failed xdg-open is an alert";
    EXPECT_NE(alerts.shown()[0].find(second), std::string::npos) << "the alert names the folder";
    answer("application/octet-stream\n");  // the type: the folder again, and xdg-open cannot start
    ASSERT_EQ(alerts.shown().size(), 2u);
    EXPECT_NE(alerts.shown()[1].find(second), std::string::npos);
    updater->startInstall();
    answer("application/octet-stream\n");
    // The xdg-open of the folder is still pending at this point. Its outcome must therefore be
    // handled without the updater, including the folder's path for the alert.
    updater.reset();
    answer("", 3);
    ASSERT_EQ(alerts.shown().size(), 3u) << "also when the outcome comes once the updater is gone";
    EXPECT_NE(alerts.shown()[2].find(second), std::string::npos);

    EXPECT_EQ(ApplicationUpdater::removeOldDownloadFolders(), 2) << "the next start removes both";
    EXPECT_TRUE(downloadFolders().empty());
}

TEST_F(ApplicationUpdaterTest, ASystemPackageGoesToItsInstallerAndTheProgramEnds) {
    startSim({{"update", {{"version", "3.7.0"}, {"fileName", "korvel_3.7.0_amd64.deb"}, {"packageSize", 4000}}}});
    std::optional<int> exitCode;
    // The application object is shared by the process and this listener holds a reference to a
    // local variable, so resetForTests() has to run before the test ends.
    platform::sys::NativeApplication::getInstance()->addEventListener(
        platform::sys::NativeApplication::EXIT, [&](platform::runtime::Event& e) {
            exitCode = static_cast<int>(dynamic_cast<platform::runtime::DataEvent&>(e).data().toInt());
        });
    ASSERT_NO_FATAL_FAILURE(downloadTheOffer());
    const std::string file = *updater->downloadedFile;
    const std::string deb = "application/vnd.debian.binary-package";
    updater->startInstall();
    answer(deb + "\n");
    // The type is passed on without the line break that xdg-mime printed after it; with the break
    // the question would name no known type.
    EXPECT_EQ(started().back(), (std::vector<std::string>{"xdg-mime", "query", "default", deb}));
    // Any handler named here is enough for the package to be opened; a blank answer would lead to
    // the folder instead, as the next test shows.
    answer("package-installer.desktop\n");
    EXPECT_EQ(opened(), std::vector<std::string>{file}) << "the package itself goes to its installer";
    EXPECT_FALSE(exitCode) << "not before xdg-open has handed it on";
    // Exit code 0 of xdg-open is the signal to end. The program must outlive that call, since a
    // failure would still have to be met by showing the folder.
    answer("");
    EXPECT_EQ(exitCode, 0) << "then the program ends, so that the installer can replace it";
    EXPECT_NE(journal.back(), "event-installer-shown:" + stdfs::path(file).parent_path().string());
    platform::sys::NativeApplication::resetForTests();

    // The installer may still be reading the package, or waiting for the user's password, when
    // the program is started again: its folder stays for a day.
    const stdfs::path folder = stdfs::path(file).parent_path();
    EXPECT_EQ(ApplicationUpdater::removeOldDownloadFolders(), 0) << "a start soon after keeps the package";
    EXPECT_TRUE(stdfs::exists(file));
    const auto dayAndAHalfAgo = stdfs::file_time_type::clock::now() - std::chrono::hours(36);
    // The age is read from the marker file left in the folder at the hand-over. Set back by 36
    // hours it is past the limit of a day, so the same call that kept the folder now removes it.
    stdfs::last_write_time(folder / ApplicationUpdater::HANDED_TO_INSTALLER_MARKER, dayAndAHalfAgo);
    EXPECT_EQ(ApplicationUpdater::removeOldDownloadFolders(), 1) << "a day later it goes like any other";
    EXPECT_FALSE(stdfs::exists(folder));
}

TEST_F(ApplicationUpdaterTest, AnythingButAnOpenedSystemPackageShowsItsFolderAndTheProgramStays) {
    struct Case {
        const char* story;
        // Pairs of output and exit code, given in the order of the questions: file type, then
        // default program, then the opening itself. A row ends where the updater gives up on the
        // installer, so its length shows how far the package got.
        std::vector<std::pair<std::string, int>> answers;  // what xdg-mime, then xdg-open, say
    };
    // The second row fails through its exit code, the third through a blank default program
    // despite code 0. In the last row the package is handed to xdg-open, which ends with 4, and
    // only then is the folder shown.
    const std::vector<Case> cases = {
        {"a shell script is never opened", {{"application/x-shellscript\n", 0}}},
        {"the database cannot tell", {{"", 1}}},
        {"no installer for the package type", {{"application/x-rpm\n", 0}, {"\n", 0}}},
        {"the installer cannot be opened", {{"application/x-rpm\n", 0}, {"rpm-installer.desktop\n", 0}, {"", 4}}},
    };
    startSim({{"update", {{"version", "3.7.0"}, {"fileName", "korvel-3.7.0.rpm"}, {"packageSize", 4000}}}});
    bool ended = false;
    platform::sys::NativeApplication::getInstance()->addEventListener(platform::sys::NativeApplication::EXIT,
                                                                      [&](platform::runtime::Event&) { ended = true; });
    // One download serves all four rows, because showing the folder leaves the stored file and the
    // updater ready for another startInstall().
    ASSERT_NO_FATAL_FAILURE(downloadTheOffer());
    const std::string folder = stdfs::path(*updater->downloadedFile).parent_path().string();
    for (const auto& c : cases) {
        // Cleared so that the event found below belongs to this row; all rows end with the same
        // text.
        journal.clear();
        updater->startInstall();
        for (const auto& [output, code] : c.answers) answer(output, code);
        ASSERT_FALSE(journal.empty()) << c.story;
        EXPECT_EQ(journal.back(), "event-installer-shown:" + folder) << c.story;
        EXPECT_EQ(opened().back(), folder) << c.story << ": its folder is shown";
        // Must be answered before the next row starts, or that row's first answer would finish
        // this xdg-open and not its type question.
        answer("");  // the folder's xdg-open
        EXPECT_FALSE(ended) << c.story;
    }
    // The exit listener refers to the local flag above, so it must be gone before the test
    // returns.
    platform::sys::NativeApplication::resetForTests();
}

TEST_F(ApplicationUpdaterTest, AStoredPackageThatIsNoLongerTheDownloadIsNeverOpened) {
    startSim({{"update", {{"version", "3.7.0"}, {"fileName", "korvel_3.7.0_amd64.deb"}, {"packageSize", 4000}}}});
    // The check runs once and its offer is kept; each case then downloads a new package, because
    // the one before it has been spoilt.
    updater->currentVersion = "3.6.0";
    updater->check();
    settle();
    struct Case {
        const char* story;
        std::function<void(const stdfs::path& file)> tamper;
    };
    // Each case breaks one property of the stored package: being a regular file, its exact size in
    // both directions (4000 bytes become 100 or 4010), and a folder closed to everyone but the
    // owner.
    const std::vector<Case> cases = {
        {"a link in its place",
         [](const stdfs::path& f) {
             // The file has to go first, since a link cannot be created under a name that exists.
             stdfs::remove(f);
             stdfs::create_symlink("/bin/sh", f);
         }},
        {"cut short", [](const stdfs::path& f) { stdfs::resize_file(f, 100); }},
        {"grown", [](const stdfs::path& f) { std::ofstream(f, std::ios::app) << "#!/bin/sh\n"; }},
        {"its folder opened to others",
         [](const stdfs::path& f) {
             stdfs::permissions(f.parent_path(), stdfs::perms::group_read, stdfs::perm_options::add);
         }},
    };
    for (const auto& c : cases) {
        updater->downloadUpdate();
        settle();
        ASSERT_TRUE(updater->downloadedFile) << c.story;
        c.tamper(*updater->downloadedFile);
        // Counted after the tampering and just before the install, so even a question to xdg-mime
        // about the changed file would show as a difference.
        const auto before = started().size();
        updater->startInstall();
        EXPECT_EQ(started().size(), before) << c.story << ": nothing is asked or opened";
        EXPECT_EQ(
            journal.back().rfind(
                "download-file-error:Error downloading update file: the stored package is not the downloaded one: ", 0),
            0u)
            << c.story << ": " << journal.back();
    }
}

TEST_F(ApplicationUpdaterTest, StalledDownloadFailsAfterTheStallTimeNotBefore) {
    startSim({{"update", {{"version", "3.7.0"}, {"fileName", "K.pkg"}}},
              {"faults", {{{"path", "qorx/Korvel3/K.pkg"}, {"kind", "slow"}, {"delayMs", 600000}}}}});
    updater->updateInfo = UpdateInfo{sim->baseUrl() + "qorx/Korvel3/K.pkg", "", "3.7.0"};
    updater->downloadUpdate();
    // The clock may move only once the request has reached the service; otherwise the time would
    // run out on a download that had not yet got that far.
    ASSERT_TRUE(korvel::testing::pumpUntil(
        [&] { return !tools::sim::testing::SimProcess::ofKind(sim->records(), "http").empty(); }));
    advance(59000);
    EXPECT_TRUE(journal.empty()) << "59 s without data is still a download";
    // 59000 + 1000 ms is exactly the limit of 60 s, so the watch must fire at the limit and not
    // one check later.
    advance(1000);
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal.back(), "download-file-error:Error downloading update file: no data arrived for 60 s");
}

TEST_F(ApplicationUpdaterTest, OldFoldersGoButNothingElseInTheTemporaryFolder) {
    // The nested folder and file make sure that a download folder is removed with all its content
    // and not only when empty.
    stdfs::create_directories(temp / "korvel-update-old1" / "inner");
    std::ofstream(temp / "korvel-update-old1" / "inner" / "K.pkg") << "x";
    stdfs::create_directories(temp / "elsewhere");
    std::ofstream(temp / "elsewhere" / "keep.txt") << "x";
    // The link and the plain file below both carry the prefix, so the name alone must not decide:
    // only a real folder may go. Following the link would delete keep.txt, which lies outside any
    // download folder.
    stdfs::create_directory_symlink(temp / "elsewhere", temp / "korvel-update-link");
    std::ofstream(temp / "korvel-update-file") << "a file of that name";
    stdfs::create_directories(temp / "korvel-XYZ");

    // The temporary folder is found through TMPDIR, which the fixture points at temp. No updater
    // or simulator is needed, as the function is static.
    EXPECT_EQ(ApplicationUpdater::removeOldDownloadFolders(), 1);
    EXPECT_FALSE(stdfs::exists(temp / "korvel-update-old1"));
    EXPECT_TRUE(stdfs::exists(temp / "elsewhere" / "keep.txt")) << "a link is never followed";
    EXPECT_TRUE(stdfs::is_symlink(temp / "korvel-update-link"));
    EXPECT_TRUE(stdfs::exists(temp / "korvel-update-file"));
    EXPECT_TRUE(stdfs::exists(temp / "korvel-XYZ")) << "other temporary folders of the program stay";
}

}  // namespace
}  // namespace shared::qorxScripts::updater
