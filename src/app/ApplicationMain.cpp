#include "app/ApplicationMain.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "app/InstanceLock.hpp"
#include "app/KorvelMaster.hpp"
#include "app/TestFatalSwitch.hpp"
#include "core/logging/Logger.hpp"
#include "core/logging/LoggerImpl.hpp"
#include "core/logging/targets/SysPrintTarget.hpp"
#include "platform/fs/AtomicFile.hpp"
#include "platform/fs/File.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "platform/sys/ApplicationInfo.hpp"
#include "platform/sys/NativeApplication.hpp"
#include "platform/ui/utils/ScreenProbe.hpp"
#include "platform/window/HeadlessWindow.hpp"
#include "platform/window/SdlWindow.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"
#include "shared/omniTracer/OmniTracer.hpp"
#include "shared/qorxScripts/crashreport/ExceptionListener.hpp"
#include "shared/qorxScripts/utils/SharedQorxUtils.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "shared/qorxScripts/valueObjects/Statics.hpp"
#include "shared/qorxScripts/valueObjects/URLDescriptorVO.hpp"

namespace app {

using ::core::logging::Logger;

void ApplicationMain::initialiseStatics() {
    using shared::qorxScripts::valueObjects::ConstantsCoreVO;
    shared::qorxScripts::valueObjects::initialiseStatics();
    qorxScripts::valueObjects::ConstantsKorvelVO::initialise();
    shared::qorxScripts::utils::SharedQorxUtils::installPathCheck();
    shared::omniTracer::OmniTracer::setDebugModeProvider([] { return ConstantsCoreVO::IS_DEBUG_MODE(); });
}

void ApplicationMain::closeLogs() {
    Logger::flush();
    if (auto logger = Logger::global()) {
        for (const auto& target : logger->targets()) Logger::removeTarget(target);
    }
}

int ApplicationMain::main(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
    return run(arguments, {});
}

int ApplicationMain::run(const std::vector<std::string>& arguments, const Options& options) {
    // Read by the font library when it starts, so before anything draws text.
    applyStemDarkening();
    initialiseStatics();

    // Before the start marker and the logs are touched: a second start leaves the first's alone.
    auto lock = InstanceLock::acquire(platform::fs::File::applicationStorageDirectory()->nativePath());
    if (!lock) {
        std::printf("%s\n", InstanceLock::ALREADY_RUNNING.c_str());
        return 0;
    }

    // The console until the start-up checks install the three targets.
    Logger::init(5);
    Logger::addTarget(std::make_shared<::core::logging::targets::SysPrintTarget>(5));
    if (const auto& error = shared::qorxScripts::valueObjects::URLDescriptorVO::baseUrlSettingError())
        Logger::warning(*error);
    // Copies of small files (a list's enciphered passwords among them) that a crash or a kill left
    // in the middle of their write. Only while this run holds the lock: another run's write in
    // progress looks the same.
    if (lock->held()) {
        const auto sweep = platform::fs::AtomicFile::removeStaleTemporaries(
            platform::fs::File::applicationStorageDirectory()->nativePath());
        if (sweep.removed > 0)
            Logger::info("Removed " + std::to_string(sweep.removed) +
                         " temporary file(s) that interrupted writes left");
        for (const auto& problem : sweep.problems) Logger::warning(problem);
    }

    auto& loop = platform::runtime::FrameLoop::instance();
    platform::window::WindowOptions windowOptions;
    windowOptions.title = platform::sys::ApplicationInfo::name();
    windowOptions.frameRate = 30;
    // The close request goes through the exit confirmation; the window never closes by itself.
    windowOptions.stopLoopOnClose = false;
    loop.setFrameRate(windowOptions.frameRate);
    std::shared_ptr<platform::window::NativeWindow> window;
    if (!options.headless) {
        try {
            window = platform::window::SdlWindow::create(windowOptions);
        } catch (const std::exception& e) {
            Logger::warning(std::string("No window: ") + e.what() + ". Korvel runs on without one.");
        }
    }
    if (!window) window = platform::window::HeadlessWindow::create(windowOptions);
    window->attachToFrameLoop();

    auto native = platform::sys::NativeApplication::getInstance();
    // SIGTERM and SIGHUP end the run without asking; SIGINT asks, as closing the window does.
    native->installSignalHandlers();
    // Only the window tests set the variable; a user's run installs nothing for it.
    const auto probe = platform::ui::ScreenProbe::fromEnvironment(window->stage(), TEST_PROBE_VARIABLE);
    const auto fatalSwitch = TestFatalSwitch::fromEnvironment();
    native->start(arguments);

    int code = 0;
    try {
        auto master = std::make_shared<KorvelMaster>(window);
        window->stage()->addChild(master);
        code = loop.run();
    } catch (...) {
        const auto error = std::current_exception();
        // Before the start-up checks nothing else would say it: the crash log is not open yet.
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Korvel stopped after an error: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "Korvel stopped after an error of an unknown kind\n");
        }
        code = shared::qorxScripts::crashreport::ExceptionListener::reportEscapedException(error);
    }
    closeLogs();
    return code;
}

}  // namespace app
