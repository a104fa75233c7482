#include "shared/qorxScripts/valueObjects/Statics.hpp"

#include "shared/qorxScripts/valueObjects/ApplicationDescriptorVO.hpp"
#include "shared/qorxScripts/valueObjects/ConnectionVO.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsCoreVO.hpp"
#include "shared/qorxScripts/valueObjects/ConstantsSharedQorx.hpp"
#include "shared/qorxScripts/valueObjects/HostVO.hpp"
#include "shared/qorxScripts/valueObjects/InstallerConstants.hpp"
#include "shared/qorxScripts/valueObjects/URLDescriptorVO.hpp"
#include "shared/qorxScripts/valueObjects/URLsModeVO.hpp"
#include "shared/qorxScripts/valueObjects/ViewTypes.hpp"

namespace shared::qorxScripts::valueObjects {

void initialiseStatics() {
    ConstantsCoreVO::initialise();
    URLDescriptorVO::initialise();
    URLsModeVO::initialise();
    ViewTypes::initialise();
    ConstantsSharedQorx::initialise();
    InstallerConstants::initialise();
    ApplicationDescriptorVO::initialise();
    HostVO::TYPE_HOST = "Host";
    HostVO::TYPE_PARTITION = "Partition";
    HostVO::TYPE_VMS = "VirtualMachine";
}

void resetStaticsForTests() {
    initialiseStatics();
    ConnectionVO::resetIdsForTests();
}

}  // namespace shared::qorxScripts::valueObjects
