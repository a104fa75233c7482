#include <gtest/gtest.h>

#include "shared/qorxScripts/utils/SharedQorxUtils.hpp"

namespace {
using shared::qorxScripts::utils::SharedQorxUtils;
TEST(SharedQorxUtils, Placeholder) { EXPECT_FALSE(SharedQorxUtils::isNewerVersion("1.2.3", "1.2.3")); }
}  // namespace
