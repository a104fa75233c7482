#pragma once

#include <optional>

#include "platform/net/NetContext.hpp"
#include "support/VirtualTime.hpp"

namespace korvel::testing {

// A network test on the virtual clock with a network part of its own: the HTTP engine, the TLS
// threads, the roots and the watched sockets are the test's, and go (the threads joined) before
// its frame loop does, after the members of derived fixtures.
class NetTest : public VirtualTimeTest {
protected:
    void SetUp() override {
        VirtualTimeTest::SetUp();
        net_.emplace();
    }

private:
    std::optional<platform::net::NetContext> net_;
};

}  // namespace korvel::testing
