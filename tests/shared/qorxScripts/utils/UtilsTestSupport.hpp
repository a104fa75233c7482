#pragma once

#include "platform/fs/FsTestSupport.hpp"
#include "shared/qorxScripts/valueObjects/Statics.hpp"

namespace korvel::testing {

// A file-layer test (virtual time, a temporary folder standing in for the storage folder) with
// the configuration statics at their start values.
class UtilsTest : public FsTest {
protected:
    void SetUp() override {
        FsTest::SetUp();
        shared::qorxScripts::valueObjects::resetStaticsForTests();
    }
    void TearDown() override {
        shared::qorxScripts::valueObjects::resetStaticsForTests();
        FsTest::TearDown();
    }
};

}  // namespace korvel::testing
