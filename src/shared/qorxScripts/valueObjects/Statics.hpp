#pragma once

namespace shared::qorxScripts::valueObjects {

// Puts the start values of the configuration, endpoints and run-time flags back into the live
// shared context, in the order they depend on each other (the constants before the endpoint
// table, whose derived endpoints read BUILD_VERSION). A part makes them on first use anyway; main
// calls this first so that a refused KORVEL_BASE_URL is reported before anything else runs.
void initialiseStatics();

// Back to the start values, with record ids counting from 0 again, in the live part; for tests
// that do not hold a fresh SharedContext.
void resetStaticsForTests();

}  // namespace shared::qorxScripts::valueObjects
