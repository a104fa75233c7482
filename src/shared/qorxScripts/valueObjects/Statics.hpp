#pragma once

namespace shared::qorxScripts::valueObjects {

// Gives every process-wide holder of configuration, endpoints and constants its start values,
// in the order they depend on each other (the constants before the endpoint table, which reads
// BUILD_VERSION). Called first in main, before anything reads these statics, and by tests.
void initialiseStatics();

// Back to the start values, with record ids counting from 0 again; for tests.
void resetStaticsForTests();

}  // namespace shared::qorxScripts::valueObjects
