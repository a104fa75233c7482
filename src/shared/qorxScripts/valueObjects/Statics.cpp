/*
 * Resets shared start values by calling each class's own initialise in a fixed order. The test
 * variant runs the same sequence and then restarts the connection ids.
 */
#include "shared/qorxScripts/valueObjects/Statics.hpp"

#include "shared/qorxScripts/valueObjects/ApplicationDescriptorVO.hpp"
#include "shared/qorxScripts/valueObjects/ConnectionVO.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsSharedQorx.hpp"
#include "shared/qorxScripts/valueObjects/URLDescriptorVO.hpp"
#include "shared/qorxScripts/valueObjects/URLsModeVO.hpp"

namespace shared::qorxScripts::valueObjects {

void initialiseStatics() {
    ConstantsCoreVO::initialise();
    // Drops the endpoint table and builds a new one, which reads KORVEL_BASE_URL again.
    URLDescriptorVO::initialise();
    URLsModeVO::initialise();
    ConstantsSharedQorx::initialise();
    ApplicationDescriptorVO::initialise();
}

void resetStaticsForTests() {
    initialiseStatics();
    ConnectionVO::resetIdsForTests();
}

}  // namespace shared::qorxScripts::valueObjects
