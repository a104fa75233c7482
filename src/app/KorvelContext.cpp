/*
 * Builds the process-wide context by moving each option into the part that uses it.
 */
#include "app/KorvelContext.hpp"

#include <utility>

namespace app {

// Parts not named here are default-made at their declared place: core_ and net_, for example, come
// between sys_ and ui_.
KorvelContext::KorvelContext(Options options)
    : runtime_(platform::runtime::RuntimeContext::Options{.clock = std::move(options.clock)}),
      files_(platform::fs::FsContext::Options{.storageFolder = std::move(options.storageFolder)}),
      sys_(std::move(options.system)),
      ui_(platform::ui::UiContext::Options{.textLayoutEngine = std::move(options.textLayoutEngine)}),
      system_(korvel::system::SystemContext::Options{.pinger = std::move(options.pinger)}),
      engine_(qorxScripts::EngineContext::Options{.randomSeed = options.randomSeed}) {}

KorvelContext::KorvelContext() : KorvelContext(Options{}) {}

}  // namespace app
