// The start-up glue in this process: an error that escapes the run ends it with the crash status,
// never 0, and leaves the start marker for the next start's crash notice.
#include "app/ApplicationMain.hpp"
#include "app/ShellFixture.hpp"
#include "shared/qorxScripts/business/FrontlineServicesWithQorxHTTPService.hpp"

namespace app {
namespace {

using shared::qorxScripts::crashreport::ExceptionListener;
using shared::qorxScripts::crashreport::RunMarkers;

class ApplicationMainTest : public korvel::testing::ShellTest {};

TEST_F(ApplicationMainTest, AnErrorThatEscapesTheRunEndsItWithTheCrashStatusAndKeepsTheMarker) {
    RunMarkers::writeStartFile();  // as a run that got past its start-up checks left it
    // A second service locator cannot be made: the main object's construction throws.
    auto locator = frontline::business::ServiceLocator::create<
        shared::qorxScripts::business::FrontlineServicesWithQorxHTTPService>();
    int told = 0;
    ExceptionListener::onException().push_back([&](const std::exception_ptr&) { ++told; });

    ::testing::internal::CaptureStderr();
    const int code = ApplicationMain::run({}, {.headless = true});
    const std::string said = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(code, ExceptionListener::EXIT_CODE_AFTER_CRASH) << "never 0 after a crash";
    EXPECT_NE(code, 0);
    EXPECT_EQ(told, 1) << "the crash log's writer hears of it";
    EXPECT_TRUE(RunMarkers::startFileExists()) << "the next start offers the crash report";
    EXPECT_NE(said.find("Korvel stopped after an error: "), std::string::npos) << said;
}

}  // namespace
}  // namespace app
