#include <gtest/gtest.h>
#include "system/network/PingPacket.hpp"
using namespace korvel::system::network;
TEST(PingPacket, Placeholder) { EXPECT_EQ(PingPacket::kReceiveSize, 84u); }
