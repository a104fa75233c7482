#include <cstdio>
#include <exception>
#include <memory>

#include "core/logging/Logger.hpp"
#include "core/logging/targets/SysPrintTarget.hpp"
#include "platform/runtime/FrameLoop.hpp"
#include "platform/runtime/MainThread.hpp"
#include "platform/sys/NativeApplication.hpp"
#include "qorxScripts/valueObjects/ConstantsKorvelVO.hpp"
#include "shared/omniTracer/OmniTracer.hpp"
#include "shared/qorxScripts/utils/SharedQorxUtils.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "shared/qorxScripts/valueObjects/Statics.hpp"
#include "shared/qorxScripts/valueObjects/URLDescriptorVO.hpp"

namespace {

// Process-wide state gets its start values here, in dependency order, before anything reads it.
void initialiseProgram() {
    using shared::qorxScripts::valueObjects::ConstantsCoreVO;
    shared::qorxScripts::valueObjects::initialiseStatics();
    qorxScripts::valueObjects::ConstantsKorvelVO::initialise();
    shared::qorxScripts::utils::SharedQorxUtils::installPathCheck();
    shared::omniTracer::OmniTracer::setDebugModeProvider([] { return ConstantsCoreVO::IS_DEBUG_MODE; });
}

}  // namespace

int main(int argc, char** argv) {
    platform::runtime::setMainThread();
    try {
        initialiseProgram();
        core::logging::Logger::init(5);
        core::logging::Logger::addTarget(std::make_shared<core::logging::targets::SysPrintTarget>(5));

        auto& loop = platform::runtime::FrameLoop::instance();
        auto app = platform::sys::NativeApplication::getInstance();
        // SIGTERM and SIGHUP end the run cleanly; SIGINT asks to exit, which nothing refuses yet.
        app->installSignalHandlers();
        app->start(argc, argv);
        core::logging::Logger::info("Korvel started: headless frame loop at " +
                                    platform::runtime::numberToString(loop.frameRate()) + " fps; end it with Ctrl-C.");
        if (const auto& error = shared::qorxScripts::valueObjects::URLDescriptorVO::baseUrlSettingError())
            core::logging::Logger::warning(*error);
        const int code = loop.run();
        core::logging::Logger::flush();
        return code;
    } catch (const std::exception& e) {
        std::printf("Error : %s\n", e.what());
        return -1;
    }
}
